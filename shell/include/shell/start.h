#pragma once
// Process entry and start-up.
#include <functional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/builder.h"

namespace app_lib {

inline constexpr const char* kPrepinacUklidu = "--uklid-instalaci-z-webu";

// Whether any whole argument, the program path included, is exactly the cleanup switch.
bool je_prepinac_uklidu(int argc, const char* const* argv);

// What start-up calls in other subsystems (installed by the program's main).
struct Vstupy {
  std::function<int()> uklid_instalace_z_webu;
  std::function<void()> oprav_kurzory_po_padu;
  std::function<void()> uklid_kapatko_pri_konci;
  // Attaches the text menu to a web view (once per label).
  std::function<void(const framework::App&, std::shared_ptr<framework::Window>)> zapoj_nabidku_textu;
};
Vstupy& vstupy();

// The process entry: the cleanup mode or the application; returns the exit code.
int vstup_programu(int argc, const char* const* argv);
int run();
void nastav_aplikaci(const framework::App& app);
void obsluz_ukonceni(const framework::App& app, const framework::RunEvent& event);
void obsluz_druhe_spusteni(const framework::App& app, std::vector<std::string> args, std::string cwd);
void napoj_webview(const framework::App& app, std::shared_ptr<framework::Window> okno, framework::PageLoadEvent);

}  // namespace app_lib
