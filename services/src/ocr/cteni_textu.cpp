// The recogniser of one job: a Tesseract instance for one language.
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <mutex>

#include "services/ocr_casti.h"

namespace services::ocr {

// Completing the nested type here is what lets the destructor below destroy tess_.
struct CteniTextu::Tess {
  tesseract::TessBaseAPI api;
};

namespace {

// Tesseract's diagnostics go to a process-wide file; set once, before any job can print.
void ztlum_hlaseni_tesseractu() {
  // Jobs may start at the same time; call_once makes the others wait until the setting is in
  // place.
  static std::once_flag jednou;
  std::call_once(jednou, [] {
    tesseract::TessBaseAPI api;
    api.SetVariable("debug_file", "/dev/null");
  });
}

// Null means the language data did not load, and the caller decides whether another language is
// worth trying.
std::unique_ptr<CteniTextu::Tess> spust(const std::filesystem::path& slozka, const std::string& jazyk) {
  auto tess = std::make_unique<CteniTextu::Tess>();
  if (tess->api.Init(slozka.c_str(), jazyk.c_str(), tesseract::OEM_DEFAULT) != 0) return nullptr;
  tess->api.SetPageSegMode(tesseract::PSM_AUTO);
  return tess;
}

}  // namespace

CteniTextu::CteniTextu(std::unique_ptr<Tess> tess, std::string jazyk)
    : tess_(std::move(tess)), jazyk_(std::move(jazyk)) {}

// End releases the language data and the recogniser's results.
CteniTextu::~CteniTextu() {
  if (tess_) tess_->api.End();
}

// Tries the user's languages, then the first installed one. An error comes back when the folder
// cannot be listed, holds no language, or the fallback does not load.
framework::Result<std::unique_ptr<CteniTextu>> priprav_cteni_textu() {
  ztlum_hlaseni_tesseractu();
  const auto slozka = slozka_jazyku();
  auto nainstalovane = jazyky_ve_slozce(slozka);

  // The user's own language first, when its data is installed; a failure here just falls
  // back to the first installed language, as the user's languages are only a preference.
  if (nainstalovane.ok()) {
    // With deu and eng installed and a profile of ces, eng, this picks eng. The first match gets
    // one attempt; if it does not load, the loop ends and the fallback below takes over.
    for (const auto& kod : jazyky_profilu()) {
      if (std::find(nainstalovane->begin(), nainstalovane->end(), kod) == nainstalovane->end()) continue;
      if (auto tess = spust(slozka, kod))
        return std::unique_ptr<CteniTextu>(new CteniTextu(std::move(tess), kod));
      break;
    }
  }

  if (!nainstalovane.ok()) return framework::error(nainstalovane.error());
  if (nainstalovane->empty())
    return framework::error("Windows nemají nainstalovanou žádnou jazykovou sadu pro čtení textu z obrázku.");
  // The list is sorted, so the fallback is the same on each run: with ces and eng installed it is
  // ces.
  const auto& prvni = nainstalovane->front();
  auto tess = spust(slozka, prvni);
  if (!tess)
    return framework::error("čtení textu se nepodařilo připravit: jazyková data " + prvni + " ve složce " +
                            slozka.string() + " nejdou načíst");
  return std::unique_ptr<CteniTextu>(new CteniTextu(std::move(tess), prvni));
}

// Gives one string per non-empty text line, in the iterator's order. An image without area is a
// success with no lines and never reaches Tesseract.
framework::Result<std::vector<std::string>> CteniTextu::rozpoznej(const SedyObrazek& obrazek, int dpi) {
  std::vector<std::string> radky;
  if (obrazek.sirka == 0 || obrazek.vyska == 0) return radky;
  auto& api = tess_->api;
  // One byte per pixel and a row stride equal to the width: pixely must hold sirka × vyska bytes
  // without row padding.
  api.SetImage(obrazek.pixely.data(), static_cast<int>(obrazek.sirka), static_cast<int>(obrazek.vyska), 1,
               static_cast<int>(obrazek.sirka));
  // Has to follow SetImage, as the resolution belongs to the current image. Zero or less leaves it
  // to Tesseract.
  if (dpi > 0) api.SetSourceResolution(dpi);
  if (api.Recognize(nullptr) != 0) {
    api.Clear();
    return framework::error("rozpoznávání textu selhalo");
  }
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (it) {
    do {
      if (it->Empty(tesseract::RIL_TEXTLINE)) continue;
      // Tesseract allocates the text with new[], hence the array form of unique_ptr.
      std::unique_ptr<char[]> radek(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
      if (radek) radky.emplace_back(radek.get());
    } while (it->Next(tesseract::RIL_TEXTLINE));
  }
  // The iterator points into the results that Clear frees, so it must go first.
  it.reset();
  api.Clear();
  return radky;
}

// Zero active levels make OpenMP's parallel regions run on a single thread while this object
// lives; the destructor restores the previous limit.
JedenVlaknovyTym::JedenVlaknovyTym() : predtim_(omp_get_max_active_levels()) { omp_set_max_active_levels(0); }
JedenVlaknovyTym::~JedenVlaknovyTym() { omp_set_max_active_levels(predtim_); }

}  // namespace services::ocr
