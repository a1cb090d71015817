#include "framework/opener.h"
#include "framework/text.h"
#include "shell/odkazy.h"
#include "common/stav_aplikace.h"

namespace app_lib {
namespace {

// The hosts our framework serves itself (the embedded pages).
constexpr std::string_view kVnitrniHostitele[] = {"app.localhost"};

bool zacina(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::optional<uint16_t> port_z_textu(std::string_view t) {
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  uint32_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint32_t>(c - '0');
    if (v > 65535) return std::nullopt;
  }
  return static_cast<uint16_t>(v);
}

std::string_view bez_tecek(std::string_view h) {
  while (!h.empty() && h.back() == '.') h.remove_suffix(1);
  return h;
}

}  // namespace

RozhodnutiOdkazu posud_odkaz(std::string_view u, uint16_t port_motoru) {
  std::string_view t = framework::trim_white_space(u);
  std::string l(t);
  for (char& c : l)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (t.size() < 5) return Pustit{};
  if (zacina(l, "file:")) return Zakazat{};
  if (zacina(l, "javascript:") || zacina(l, "vbscript:") || zacina(l, "mailto:")) return Zakazat{};
  // Besides the web, a view goes only to our own pages, a document a page made itself (a frame's
  // own text, a blob) and the empty page; a data: page or any other scheme is refused, so a mail's
  // frame cannot be sent to a page of the sender's making.
  if (zacina(l, "blob:") || zacina(l, "about:")) return Pustit{};
  for (auto vnitrni : kVnitrniHostitele)
    if (zacina(l, std::string("korvelin://") + std::string(vnitrni) + "/")) return Pustit{};
  std::string_view zbytek;
  if (zacina(l, "http://")) zbytek = std::string_view(l).substr(7);
  else if (zacina(l, "https://")) zbytek = std::string_view(l).substr(8);
  else return Zakazat{};
  std::string_view autorita = zbytek.substr(0, zbytek.find_first_of("/?#"));
  auto zavinac = autorita.rfind('@');
  std::string_view hostport = zavinac == std::string_view::npos ? autorita : autorita.substr(zavinac + 1);
  if (hostport.empty()) return Zakazat{};
  std::string_view host;
  std::optional<std::string_view> port_text;
  if (auto zavorka = hostport.find(']'); zavorka != std::string_view::npos) {
    host = hostport.substr(0, zavorka + 1);
    if (zavorka + 1 < hostport.size() && hostport[zavorka + 1] == ':') port_text = hostport.substr(zavorka + 2);
  } else if (auto dvojtecka = hostport.rfind(':'); dvojtecka != std::string_view::npos) {
    host = hostport.substr(0, dvojtecka);
    port_text = hostport.substr(dvojtecka + 1);
  } else {
    host = hostport;
  }
  std::optional<uint16_t> port = port_text ? port_z_textu(*port_text) : std::nullopt;
  std::string_view h = bez_tecek(host);
  if (!port)
    for (auto vnitrni : kVnitrniHostitele)
      if (h == vnitrni) return Pustit{};
  bool smycka = h == "::1" || h == "[::1]" || h == "localhost" || h == "127.0.0.1" ||
                (h.size() > 9 && h.substr(h.size() - 10) == ".localhost");
  if (smycka && port && port_motoru != 0 && *port == port_motoru) return Pustit{};
  return Otevrit{std::string(t)};
}

framework::NavigationDecision obsluz_navigaci(const framework::App& app, const framework::NavigationRequest& request,
                                              const std::function<void(const std::string&)>& otevri) {
  uint16_t port = app.state<EnginePort>().value.load(std::memory_order_relaxed);
  auto verdikt = posud_odkaz(request.url, port);
  if (std::holds_alternative<Pustit>(verdikt)) return framework::NavigationDecision::Allow;
  // Only a navigation the user started opens the browser: a redirect, a meta refresh or a
  // script in a mail is refused instead.
  if (auto* o = std::get_if<Otevrit>(&verdikt); o && request.user_gesture) otevri(o->adresa);
  return framework::NavigationDecision::Cancel;
}

void obsluz_nove_okno(const framework::App& app, const framework::NavigationRequest& request,
                      const std::function<void(const std::string&)>& otevri) {
  uint16_t port = app.state<EnginePort>().value.load(std::memory_order_relaxed);
  auto verdikt = posud_odkaz(request.url, port);
  // A script's window.open, in a mail or anywhere else, opens nothing.
  if (auto* o = std::get_if<Otevrit>(&verdikt); o && request.user_gesture) otevri(o->adresa);
}

void nastav_hlidani_odkazu(const framework::App& app, framework::NativeWebView& webview) {
  auto otevri = [](const std::string& adresa) { (void)framework::open_url(adresa); };
  webview.on_navigation_starting(
      [app, otevri](const framework::NavigationRequest& r) { return obsluz_navigaci(app, r, otevri); });
  webview.on_new_window_requested(
      [app, otevri](const framework::NavigationRequest& r) { obsluz_nove_okno(app, r, otevri); });
}

}  // namespace app_lib
