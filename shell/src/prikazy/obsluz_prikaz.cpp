/*
 * Answers the commands a page sends: the name is looked up in constant tables, and the body found
 * there runs at once, as a runtime task or on the blocking pool, depending on how long it may
 * take. Most of the real work sits behind the function slots of one shared Sluzby object, and
 * bodies test a slot before calling it. Arguments are read first where a body has any, and a
 * failed reader has already answered. Whatever a body throws becomes a rejection, so the page is
 * not left waiting.
 */
#include <filesystem>

#include "argumenty.h"
#include "shell/okno.h"
#include "shell/prikazy.h"
#include "common/protokol.h"
#include "shell/sluzby.h"
#include "common/stav_aplikace.h"
#include "engine_supervision/start_motoru.h"
#include "installation/prikazy_stehovani.h"
#include "framework/opener.h"

namespace app_lib {
namespace a = argumenty;
using framework::App;
using framework::Invoke;

// One instance for the whole process, created on first use. The slots are read from several
// threads without a lock, so they have to be filled before commands start to arrive.
Sluzby& sluzby() {
  static Sluzby s;
  return s;
}

// Only builds the path; neither the folder nor the log has to exist. The error is a finished
// message that callers pass to the page unchanged.
framework::Result<std::filesystem::path> urci_cestu_protokolu(const App& app) {
  auto slozka = framework::PathResolver::local_data_dir();
  if (!slozka) return framework::error("datová složka appky se nenašla: " + std::string(framework::kUnknownPath));
  return *slozka / app.path().identifier() / "engine.log";
}

namespace {

constexpr const char* kJenAndroid = "jen Android";
constexpr const char* kChybaPrikazu = "příkaz se nepodařilo provést: ";

// T must be convertible to Json; the error goes out as it is, without a prefix.
template <class T>
void odpovez(const Invoke& call, const framework::Result<T>& r) {
  if (r.ok()) call.responder.resolve(Json(r.value()));
  else call.responder.reject(r.error());
}

// Runs a body and turns anything it throws into its failure text, so that the call is still
// answered (a later answer is ignored) and the thread it ran on lives on.
void proved(const Invoke& call, const std::string& predpona, const std::function<void()>& telo) {
  try {
    telo();
  } catch (const std::exception& e) {
    call.responder.reject(predpona + e.what());
  } catch (...) {
    call.responder.reject(predpona + "neznámá chyba");
  }
}

// An async body: started on the runtime, answered when it ends; the dispatcher does not wait.
void asynchronne(const App& app, Invoke& call, const char* chyba,
                 std::function<void(const App&, Invoke&)> telo) {
  std::string predpona = chyba;
  // The app and the call are captured as copies, because the dispatcher returns before the task
  // runs and its references may be gone by then.
  app.runtime().spawn([app, call, telo = std::move(telo), predpona]() mutable {
    proved(call, predpona, [&] { telo(app, call); });
  });
}

// The same for bodies whose work belongs on the blocking pool.
void blokujici(const App& app, Invoke& call, const char* chyba_spusteni,
               std::function<void(const App&, Invoke&)> telo) {
  std::string predpona = chyba_spusteni;
  app.runtime().spawn([app, call, telo = std::move(telo), predpona]() mutable {
    // Two guards for two threads: this one answers if handing the work to the pool throws, the
    // inner one if the body throws there, since an exception on the pool thread cannot reach this
    // one.
    proved(call, predpona, [&] {
      app.runtime().spawn_blocking([app, call, telo, predpona]() mutable {
        proved(call, predpona, [&] { telo(app, call); });
      });
    });
  });
}

// Relaxed order is enough, as the number stands alone and no other data is read on the strength of
// it. The page gets the value of this moment.
void engine_port(const App& app, Invoke& call) {
  call.responder.resolve(app.state<EnginePort>().value.load(std::memory_order_relaxed));
}

void engine_klic(const App& app, Invoke& call) { call.responder.resolve(app.state<KlicMotoru>().value); }

// The path is reported even when no log has been written yet.
void cesta_protokolu(const App& app, Invoke& call) {
  auto cesta = urci_cestu_protokolu(app);
  if (!cesta) return call.responder.reject(cesta.error());
  call.responder.resolve(preved_cestu_na_text(*cesta));
}

// With no log yet, the folder is opened whatever slozku says. With a log, true shows it in its
// folder and false opens the log itself.
void otevri_protokol(const App& app, Invoke& call) {
  bool slozku = false;
  if (!a::logicka(call, "slozku", slozku)) return;
  auto cesta = urci_cestu_protokolu(app);
  if (!cesta) return call.responder.reject(cesta.error());
  auto slozka = cesta->has_parent_path() ? cesta->parent_path() : *cesta;
  std::error_code ec;
  // Created first, so that there is a folder to open before the first log is written. A failure
  // here is not reported by itself; the opening that follows gives the answer.
  std::filesystem::create_directories(slozka, ec);
  if (!std::filesystem::exists(*cesta, ec)) {
    auto r = framework::open_path(preved_cestu_na_text(slozka));
    if (!r) return call.responder.reject("složku s protokolem se nepodařilo otevřít: " + r.error());
  } else if (slozku) {
    auto r = framework::reveal_item_in_dir(cesta->string());
    if (!r) return call.responder.reject("složku s protokolem se nepodařilo otevřít: " + r.error());
  } else {
    auto r = framework::open_path(preved_cestu_na_text(*cesta));
    if (!r) return call.responder.reject("protokol se nepodařilo otevřít: " + r.error());
  }
  call.responder.resolve(nullptr);
}

// Runs on the dispatcher's thread. A call that came without a window is still resolved, since
// there is nothing to align.
void app_ready(const App& app, Invoke& call) {
  if (call.window) app_pripravena(app, call.window);
  call.responder.resolve(nullptr);
}

void stav_stehovani(const App& app, Invoke& call) {
  // Looked up with try_get, so a state that was never registered becomes a rejection the page can
  // show.
  auto* stav = app.states().try_get<StavStehovani>();
  if (!stav) return call.responder.reject("state not managed for field `stav` on command `stav_stehovani`");
  call.responder.resolve(installation::zprava_jako_json(installation::stav_stehovani(*stav)));
}

// The callback starts the startup thread with the port as it stands when the callback runs, not
// when the command came in. The null answer carries no outcome; the page learns that through
// stav_stehovani.
void zkus_stehovani_znovu(const App& app, Invoke& call) {
  installation::zkus_stehovani_znovu(app.state<StavStehovani>(), [&app] {
    spust_vlakno_startu(app, app.state<EnginePort>().value.load(std::memory_order_relaxed));
  });
  call.responder.resolve(nullptr);
}

void jen_android(const App&, Invoke& call) { call.responder.reject(kJenAndroid); }

// Unlike the other services, an empty slot here is no error: the page gets the substitute, for
// example false for muze_spravovat, and needs no failure branch.
template <class F>
void z_instalace(const F& telo, Invoke& call, Json nahradni) {
  call.responder.resolve(telo ? telo() : std::move(nahradni));
}

// Stopping goes to the blocking pool, so a slow stop does not hold up the dispatcher or the
// runtime's tasks.
void prikaz_zastav_motor(const App& app, Invoke& call) {
  blokujici(app, call, "motor se nepodařilo zastavit: ", [](const App& app, Invoke& call) {
    if (!sluzby().zastav_motor) return call.responder.reject(kNeniKDispozici);
    odpovez(call, sluzby().zastav_motor(app));
  });
}

// Called directly on the dispatcher's thread, which waits for as long as the slot's function
// takes.
void prikaz_spust_motor_znovu(const App& app, Invoke& call) {
  if (!sluzby().spust_motor_znovu) return call.responder.reject(kNeniKDispozici);
  odpovez(call, sluzby().spust_motor_znovu(app));
}

void prikaz_ulozit_pdf(const App& app, Invoke& call) {
  // Arguments are read inside the task, as the framework does for async commands.
  asynchronne(app, call, "uložení do PDF se nepodařilo spustit: ", [](const App& app, Invoke& call) {
    std::string url, cesta;
    if (!a::text(call, "url", url) || !a::text(call, "cesta", cesta)) return;
    if (!sluzby().ulozit_pdf) return call.responder.reject(kNeniKDispozici);
    // The service answers through a callback that may come after this body has returned and its
    // call is gone, so the callback holds its own copy of the responder. What it throws that late
    // is outside the guard in proved.
    auto responder = call.responder;
    sluzby().ulozit_pdf(app, url, cesta, [responder](framework::Result<std::string> r) {
      if (r) responder.resolve(*r);
      else responder.reject(r.error());
    });
  });
}

// The whole call is handed over and no argument is read here, so checking the arguments is up to
// the service.
void prikaz_tiskni_pdf(const App& app, Invoke& call) {
  asynchronne(app, call, "tisk PDF se nepodařilo spustit: ", [](const App& app, Invoke& call) {
    if (!sluzby().tiskni_pdf) return call.responder.reject(kNeniKDispozici);
    auto responder = call.responder;
    sluzby().tiskni_pdf(app, call, [responder](framework::Result<Json> r) {
      if (r) responder.resolve(*r);
      else responder.reject(r.error());
    });
  });
}

void prikaz_tiskni_list(const App& app, Invoke& call) {
  asynchronne(app, call, "tisk se nepodařilo spustit: ", [](const App& app, Invoke& call) {
    std::string url, nazev;
    if (!a::text(call, "url", url) || !a::text(call, "nazev", nazev)) return;
    if (!sluzby().tiskni_list) return call.responder.reject(kNeniKDispozici);
    auto responder = call.responder;
    // The label tells the service which window asked; it is empty when the call has none.
    sluzby().tiskni_list(app, url, nazev, call.window ? call.window->label() : std::string(),
                         [responder](framework::Result<Json> r) {
                           if (r) responder.resolve(*r);
                           else responder.reject(r.error());
                         });
  });
}

void prikaz_obrazek_ze_schranky(const App& app, Invoke& call) {
  asynchronne(app, call, "schránku se nepodařilo přečíst: ", [](const App& app, Invoke& call) {
    // An empty slot gives zero bytes instead of a rejection.
    if (!sluzby().obrazek_ze_schranky) return call.responder.resolve_binary({});
    auto responder = call.responder;
    sluzby().obrazek_ze_schranky(app, [responder](framework::Result<std::vector<uint8_t>> r) {
      if (!r) return responder.reject(r.error());
      // The bytes are moved, as an image can be large and the result is not used again.
      responder.resolve_binary(std::move(*r));
    });
  });
}

void prikaz_ocr_jazyky(const App&, Invoke& call) {
  if (!sluzby().ocr_jazyky) return call.responder.reject(kNeniKDispozici);
  odpovez(call, sluzby().ocr_jazyky());
}

void prikaz_ocr_pocet_stran(const App& app, Invoke& call) {
  std::string cesta;
  // Read before the hand-over, so a bad path is refused at once and takes no pool thread.
  if (!a::text(call, "cesta", cesta)) return;
  // Opening a large PDF takes a while: never on the main thread, which every window needs.
  app.runtime().spawn_blocking([call, cesta] {
    proved(call, "počet stran se nepodařilo zjistit: ", [&] {
      if (!sluzby().ocr_pocet_stran) return call.responder.reject(kNeniKDispozici);
      odpovez(call, sluzby().ocr_pocet_stran(cesta));
    });
  });
}

// Here the arguments are read on the pool thread, in the order cesta, od, pocet; the first bad one
// ends the body with its own error.
void prikaz_ocr_precti(const App& app, Invoke& call) {
  blokujici(app, call, "čtení textu se nepodařilo spustit: ", [](const App& app, Invoke& call) {
    std::string cesta;
    uint32_t od = 0, pocet = 0;
    if (!a::text(call, "cesta", cesta) || !a::u32(call, "od", od) || !a::u32(call, "pocet", pocet)) return;
    if (!sluzby().ocr_precti) return call.responder.reject(kNeniKDispozici);
    odpovez(call, sluzby().ocr_precti(app, call.window ? call.window->label() : "", cesta, od, pocet));
  });
}

void prikaz_kapatko(const App& app, Invoke& call) {
  blokujici(app, call, "kapátko se nepodařilo spustit: ", [](const App& app, Invoke& call) {
    if (!sluzby().kapatko) return call.responder.reject(kNeniKDispozici);
    odpovez(call, sluzby().kapatko(app));
  });
}

// A missing or null id is passed on as an empty optional and is not refused. With no slot or no
// window nothing is called, yet the page still gets its null answer.
void prikaz_vyber_z_nabidky_textu(const App& app, Invoke& call) {
  std::optional<int32_t> id;
  if (!a::volitelne_i32(call, "id", id)) return;
  if (sluzby().vyber_z_nabidky_textu && call.window) sluzby().vyber_z_nabidky_textu(app, call.window->label(), id);
  call.responder.resolve(nullptr);
}

// The argument is checked although the command is refused here anyway, so a malformed call gets
// the argument error and a correct one the refusal.
void prikaz_vyber_soubory(const App& app, Invoke& call) {
  asynchronne(app, call, kChybaPrikazu, [](const App&, Invoke& call) {
    bool vice = false;
    if (!a::logicka(call, "vice", vice)) return;
    call.responder.reject(kJenAndroid);
  });
}

// Shared by sdilej_soubor and otevri_soubor, which take the same single argument.
void prikaz_s_cestou_jen_android(const App& app, Invoke& call) {
  asynchronne(app, call, kChybaPrikazu, [](const App&, Invoke& call) {
    std::string cesta;
    if (!a::text(call, "cesta", cesta)) return;
    call.responder.reject(kJenAndroid);
  });
}

void prikaz_uloz_do_stazenych(const App& app, Invoke& call) {
  asynchronne(app, call, kChybaPrikazu, [](const App&, Invoke& call) {
    std::string cesta;
    std::optional<std::string> jmeno;
    if (!a::text(call, "cesta", cesta) || !a::volitelny_text(call, "jmeno", jmeno)) return;
    call.responder.reject(kJenAndroid);
  });
}

using Telo = void (*)(const App&, Invoke&);
// A plain function pointer keeps the tables constexpr, so lambdas placed in them must not capture
// anything.
struct Prikaz {
  const char* jmeno;
  Telo telo;
};

// Grouped by name length, so a call costs one length test and a few comparisons.
constexpr Prikaz k7[] = {{"kapatko", prikaz_kapatko}};
// A name must stand in the table for its exact length, or it is never found: app_ready has 9
// characters and belongs here.
constexpr Prikaz k9[] = {{"app_ready", app_ready}, {"mezisklad", jen_android}};
constexpr Prikaz k10[] = {{"ulozit_pdf", prikaz_ulozit_pdf},
                          {"tiskni_pdf", prikaz_tiskni_pdf},
                          {"ocr_jazyky", prikaz_ocr_jazyky},
                          {"ocr_precti", prikaz_ocr_precti}};
constexpr Prikaz k11[] = {
    {"engine_port", engine_port}, {"engine_klic", engine_klic}, {"tiskni_list", prikaz_tiskni_list}};
constexpr Prikaz k12[] = {{"zastav_motor", prikaz_zastav_motor}};
constexpr Prikaz k13[] = {{"sdilej_soubor", prikaz_s_cestou_jen_android},
                          {"otevri_soubor", prikaz_s_cestou_jen_android},
                          {"vyber_soubory", prikaz_vyber_soubory}};
// The installation queries differ only in slot and substitute, so short lambdas bind the two;
// vezmi_otevreni always answers null.
constexpr Prikaz k14[] = {{"druh_instalace",
                           [](const App&, Invoke& c) { z_instalace(sluzby().druh_instalace, c, "spravovana"); }},
                          {"tvar_instalace",
                           [](const App&, Invoke& c) { z_instalace(sluzby().tvar_instalace, c, "neznamy"); }},
                          {"muze_spravovat",
                           [](const App&, Invoke& c) { z_instalace(sluzby().muze_spravovat, c, false); }},
                          {"stav_stehovani", stav_stehovani},
                          {"vezmi_otevreni", [](const App&, Invoke& c) { c.responder.resolve(nullptr); }}};
constexpr Prikaz k15[] = {{"cesta_protokolu", cesta_protokolu},
                          {"otevri_protokol", otevri_protokol},
                          {"ocr_pocet_stran", prikaz_ocr_pocet_stran}};
constexpr Prikaz k17[] = {{"spust_motor_znovu", prikaz_spust_motor_znovu},
                          {"uloz_do_stazenych", prikaz_uloz_do_stazenych}};
constexpr Prikaz k19[] = {{"obrazek_ze_schranky", prikaz_obrazek_ze_schranky},
                          {"zavri_okno_telefonu", jen_android}};
constexpr Prikaz k20[] = {{"zkus_stehovani_znovu", zkus_stehovani_znovu}};
constexpr Prikaz k21[] = {{"vyber_z_nabidky_textu", prikaz_vyber_z_nabidky_textu}};

// The table size is deduced from the array, so adding an entry needs no other change.
template <std::size_t N>
Telo najdi(const Prikaz (&skupina)[N], const std::string& jmeno) {
  for (const auto& p : skupina)
    if (jmeno == p.jmeno) return p.telo;
  return nullptr;
}

// A name of a new length needs both a table and a case here. For zastav_motor, size 12 leads to
// k12 and one comparison; size 8 has no case and gives nullptr at once.
Telo najdi_prikaz(const std::string& jmeno) {
  switch (jmeno.size()) {
    case 7: return najdi(k7, jmeno);
    case 9: return najdi(k9, jmeno);
    case 10: return najdi(k10, jmeno);
    case 11: return najdi(k11, jmeno);
    case 12: return najdi(k12, jmeno);
    case 13: return najdi(k13, jmeno);
    case 14: return najdi(k14, jmeno);
    case 15: return najdi(k15, jmeno);
    case 17: return najdi(k17, jmeno);
    case 19: return najdi(k19, jmeno);
    case 20: return najdi(k20, jmeno);
    case 21: return najdi(k21, jmeno);
    default: return nullptr;
  }
}

}  // namespace

// False means that the name is unknown and the call has not been answered, which is left to the
// caller. True means only that the command was taken; for tasks the answer may come after this
// returns.
bool obsluz_prikaz(const App& app, Invoke& call) {
  Telo telo = najdi_prikaz(call.command);
  if (!telo) return false;
  // A synchronous body runs inside a toolkit callback, where an exception would end the program.
  proved(call, kChybaPrikazu, [&] { telo(app, call); });
  return true;
}

}  // namespace app_lib
