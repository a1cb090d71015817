/*
 * Carries the process from its arguments to its exit code. vstup_programu chooses between the
 * cleanup hook and run, which registers plugins, shared state and callbacks, has the configuration
 * made on a separate thread, then builds the application and enters its event loop. From there the
 * framework calls back for setup, page loads, a second launch and the exit. Work owned by other
 * subsystems is reached through the hooks in vstupy(), which must be filled before vstup_programu
 * is called; an empty hook is skipped.
 */
#include "shell/start.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "engine_supervision/klic_a_port.h"
#include "engine_supervision/start_motoru.h"
#include "framework/plugins.h"
#include "shell/odkazy.h"
#include "shell/okno.h"
#include "shell/poloha.h"
#include "shell/prikazy.h"
#include "common/protokol.h"
#include "common/stav_aplikace.h"
#include "ui_config/konfigurace.h"

namespace app_lib {
using framework::App;

Vstupy& vstupy() {
  static Vstupy v;
  return v;
}

bool je_prepinac_uklidu(int argc, const char* const* argv) {
  for (int i = 0; i < argc; ++i)
    if (argv[i] && std::strcmp(argv[i], kPrepinacUklidu) == 0) return true;
  return false;
}

int vstup_programu(int argc, const char* const* argv) {
  // Cleanup mode returns before any window, state or event loop exists. Without the hook it does
  // nothing and returns 0.
  if (je_prepinac_uklidu(argc, argv)) return vstupy().uklid_instalace_z_webu ? vstupy().uklid_instalace_z_webu() : 0;
  return run();
}

namespace {

// The configuration is built on a thread of its own with an 8 MiB stack.
constexpr std::size_t kZasobnikKontextu = 8 * 1024 * 1024;

// Lives on the stack of run, which joins the thread before reading it, so no lock is needed. An
// empty chyba means the configuration was made.
struct VlaknoKontextu {
  framework::Context kontext;
  std::string chyba;
};

void* vytvor_kontext_ve_vlakne(void* data) {
  auto* v = static_cast<VlaknoKontextu*>(data);
  // An exception that left a thread's start function would end the process, so its text is handed
  // back for run to print.
  try {
    v->kontext = ui_config::vytvor_kontext();
  } catch (const std::exception& e) {
    v->chyba = e.what();
  }
  return nullptr;
}

// Guards the set of labels below. A label is not taken out again, so it counts as served until the
// process ends.
std::mutex zamek_stitku;
std::set<std::string> obslouzene_stitky;

// Lets every navigation through: the guard that decides sits on each web view.
framework::Plugin hlidac_odkazu() {
  framework::Plugin p;
  p.name = "hlidac-odkazu";
  p.on_navigation = [](const framework::NavigationRequest&) { return framework::NavigationDecision::Allow; };
  return p;
}

}  // namespace

int run() {
  if (vstupy().oprav_kurzory_po_padu) vstupy().oprav_kurzory_po_padu();

  framework::Builder builder;
  builder.single_instance(obsluz_druhe_spusteni)
      .plugin(framework::plugins::updater())
      .plugin(framework::plugins::process())
      .plugin(framework::plugins::child_process())
      .plugin(framework::plugins::opener(true))
      .plugin(framework::plugins::notification())
      .plugin(framework::plugins::dialog())
      .plugin(hlidac_odkazu());

  auto klic = vytvor_klic();
  if (!klic) {
    std::fprintf(stderr, "%s\n", klic.error().c_str());
    return 101;
  }
  // The state has to be registered before setup runs, because nastav_aplikaci already stores the
  // port in EnginePort. The key is moved out here, so klic must not be read afterwards.
  try {
    builder.manage<EngineChild>()
        .manage<EnginePort>()
        .manage<KlicMotoru>(std::move(*klic))
        .manage<ShuttingDown>()
        .manage<EngineSkoncil>()
        .manage<EngineRestarts>()
        .manage<StavStehovani>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 101;
  }
  builder.invoke_handler(obsluz_prikaz);
  builder.on_page_load(napoj_webview);
  // Every web view is guarded from its creation on, its first navigation included.
  builder.on_webview_created(nastav_hlidani_odkazu);
  builder.setup(nastav_aplikaci);

  // std::thread offers no way to set the stack size, hence the direct use of pthreads.
  VlaknoKontextu vlakno;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kZasobnikKontextu);
  pthread_t id;
  int rc = pthread_create(&id, &attr, vytvor_kontext_ve_vlakne, &vlakno);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // pthread_create returns its error code and does not set errno, so the text is made from rc.
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(rc));
    return 101;
  }
  // Linux allows 15 characters plus the terminating zero, and this name has exactly 15. A longer
  // one would be refused and the thread left without it.
  pthread_setname_np(id, "vytvari kontext");
  pthread_join(id, nullptr);
  if (!vlakno.chyba.empty()) {
    std::fprintf(stderr, "the generated context failed during its creation: %s\n", vlakno.chyba.c_str());
    return 101;
  }

  auto app = builder.build(std::move(vlakno.kontext));
  if (!app) {
    std::fprintf(stderr, "error while building the application: %s\n", app.error().c_str());
    return 101;
  }
  return framework::run(*app, obsluz_ukonceni);
}

void nastav_aplikaci(const App& app) {
  // The port is stored before the start thread is launched, and both get the same number.
  uint16_t port = vyber_port();
  app.state<EnginePort>().value.store(port, std::memory_order_relaxed);
  spust_vlakno_startu(app, port);

  // Without a local data folder the start goes on, and the cells for the log and the placement are
  // not set here.
  if (auto local = app.path().app_local_data_dir()) {
    std::error_code ec;
    std::filesystem::create_directories(*local, ec);
    // Replaces the whole mode with owner-only access, which removes any group and other rights. A
    // failure is ignored and the start continues.
    std::filesystem::permissions(*local, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    CESTA_PROTOKOLU.nastav(*local / "engine.log");
    CESTA_OKNA.nastav(*local / "okno.json");
  }
  if (auto roaming = app.path().app_data_dir()) CESTA_OKNA_STARA.nastav(*roaming / "okno.json");

  // Copies the paths out of the cells, so it must come after they are set and before obnov reads
  // the files.
  ukladani_polohy().mistni_soubor = CESTA_OKNA.cti();
  ukladani_polohy().roamingovy_soubor = CESTA_OKNA_STARA.cti();

  if (auto okno = app.get_window("main")) {
    // The saved placement is applied first and then fitted, because it may not suit the monitor
    // present now. The listener is attached after both.
    ukladani_polohy().obnov(*okno);
    zapis_radek_okna("srovnávám při startu (okno je ještě skryté)");
    srovnej_okno(*okno);
    // The window keeps its listener, so a shared_ptr captured here would make the window keep
    // itself alive.
    std::weak_ptr<framework::Window> slabe = okno;
    okno->on_window_event([slabe](const framework::WindowEvent& e) {
      if (auto o = slabe.lock()) ukladani_polohy().obsluz_udalost(*o, e);
    });
    nastav_ikony_okna(*okno, ui_config::ikony_okna());
    // Detached because it waits before acting and setup must not. The thread's own shared_ptr
    // keeps the window alive meanwhile.
    std::thread(pojisti_ukazani_okna, okno).detach();
  }
  if (auto okno = app.get_window("main"))
    (void)okno->with_webview([](framework::NativeWebView& w) { w.set_browser_accelerator_keys_enabled(false); });
}

// Other events pass through untouched. The flag is raised before the kill, so the shutdown is
// already recorded when the engine dies. The child is taken out under its mutex, and its kill
// result no longer matters.
void obsluz_ukonceni(const App& app, const framework::RunEvent& event) {
  if (event.kind != framework::RunEventKind::Exit) return;
  if (vstupy().uklid_kapatko_pri_konci) vstupy().uklid_kapatko_pri_konci();
  app.state<ShuttingDown>().value.store(true, std::memory_order_relaxed);
  auto& engine = app.state<EngineChild>();
  std::lock_guard lock(engine.mutex);
  if (auto child = std::move(engine.child)) (void)child->kill();
}

// Runs in the process that was already there. A window still hidden, as it is during start, is
// left hidden; the request does not force it into view early.
void obsluz_druhe_spusteni(const App& app, std::vector<std::string>, std::string) {
  zapis_radek_okna("druhé spuštění appky — nový proces končí, ukazuji běžící okno");
  auto okno = app.get_window("main");
  if (!okno) return;
  auto viditelne = okno->is_visible();
  if (!viditelne.ok() || !*viditelne) return;
  (void)okno->unminimize();
  vytahni_okno(*okno);
}

// Page loads repeat for the same window, so the result of insert lets just the first one for a
// label through. The hook runs with the lock held and must not lead back here on the same thread,
// which would deadlock.
void napoj_webview(const App& app, std::shared_ptr<framework::Window> okno, framework::PageLoadEvent) {
  std::lock_guard lock(zamek_stitku);
  if (!obslouzene_stitky.insert(okno->label()).second) return;
  if (vstupy().zapoj_nabidku_textu) vstupy().zapoj_nabidku_textu(app, okno);
}

}  // namespace app_lib
