#pragma once
// The link guard: for every navigation, whether a web view may go there, whether the address
// opens in the user's browser instead, or whether it is refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "framework/app.h"
#include "framework/webview.h"

namespace app_lib {

struct Pustit {
  bool operator==(const Pustit&) const = default;
};
struct Otevrit {
  std::string adresa;  // trimmed, letter case kept
  bool operator==(const Otevrit&) const = default;
};
struct Zakazat {
  bool operator==(const Zakazat&) const = default;
};
using RozhodnutiOdkazu = std::variant<Pustit, Otevrit, Zakazat>;

RozhodnutiOdkazu posud_odkaz(std::string_view adresa, uint16_t port_motoru);

// What a navigation of a web view leads to; the opener is called for Otevrit.
framework::NavigationDecision obsluz_navigaci(const framework::App& app, const framework::NavigationRequest& request,
                                              const std::function<void(const std::string&)>& otevri);
// A request for a new window never creates one; like a navigation, it opens the browser only
// when the user started it.
void obsluz_nove_okno(const framework::App& app, const framework::NavigationRequest& request,
                      const std::function<void(const std::string&)>& otevri);

// Attaches the guard to one web view (main thread).
void nastav_hlidani_odkazu(const framework::App& app, framework::NativeWebView& webview);

}  // namespace app_lib
