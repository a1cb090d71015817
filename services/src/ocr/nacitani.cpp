// The OCR commands as the program sees them: the module that does the work is opened on the
// first call, from beside the program, and stays open.
#include <gmodule.h>

#include <mutex>
#include <string>

#include "framework/paths.h"
#include "modul.h"

namespace services {

namespace ocr {

// Looks the entry up by name and calls it at once, so what the caller gets is the module's
// function table and not the module handle.
framework::Result<const FunkceModulu*> otevri_modul(const std::filesystem::path& adresar) {
  std::string cesta = (adresar / kJmenoModulu).string();
  GModule* g = g_module_open(cesta.c_str(), G_MODULE_BIND_LOCAL);
  if (!g) return framework::error(std::string("čtení textu nejde načíst: ") + g_module_error());
  gpointer vstup = nullptr;
  if (!g_module_symbol(g, kVstupModulu, &vstup) || !vstup) {
    // The error text is copied before the module is closed, because g_module_close resets GLib's
    // last module error.
    std::string text = std::string("čtení textu nejde načíst: ") + g_module_error();
    g_module_close(g);
    return framework::error(text);
  }
  // The table points into the module's code, so unloading it would leave dangling functions; a
  // resident module ignores later closes.
  g_module_make_resident(g);
  return reinterpret_cast<decltype(&korvelin_ocr_funkce)>(vstup)();
}

}  // namespace ocr

namespace {

// The outcome is kept for the whole process, failure included: after a failed open, later calls
// get the same error without another attempt. call_once makes concurrent first callers wait until
// `m` is set, so reading it afterwards needs no lock.
framework::Result<const ocr::FunkceModulu*> modul() {
  static framework::Result<const ocr::FunkceModulu*> m = framework::error("");
  static std::once_flag jednou;
  std::call_once(jednou, [] {
    auto adresar = framework::PathResolver::executable_dir();
    m = adresar ? ocr::otevri_modul(*adresar) : framework::error("čtení textu nejde načíst: " + adresar.error());
  });
  return m;
}

}  // namespace

framework::Result<nlohmann::json> ocr_jazyky() {
  auto m = modul();
  if (!m) return framework::error(m.error());
  return (*m)->jazyky();
}

framework::Result<uint32_t> ocr_pocet_stran(const std::string& cesta) {
  auto m = modul();
  if (!m) return framework::error(m.error());
  return (*m)->pocet_stran(cesta);
}

framework::Result<nlohmann::json> ocr_precti(const std::string& cesta, uint32_t od, uint32_t pocet,
                                             std::function<void(const nlohmann::json& strana)> emit) {
  auto m = modul();
  if (!m) return framework::error(m.error());
  return (*m)->precti(cesta, od, pocet, std::move(emit));
}

}  // namespace services
