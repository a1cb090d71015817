#include <gtest/gtest.h>

#include "shell/odkazy.h"
#include "common/stav_aplikace.h"

using namespace app_lib;

namespace {
std::string verdikt(std::string_view u, uint16_t port) {
  auto r = posud_odkaz(u, port);
  if (std::holds_alternative<Pustit>(r)) return "Pustit";
  if (std::holds_alternative<Zakazat>(r)) return "Zakazat";
  return "Otevrit " + std::get<Otevrit>(r).adresa;
}
}  // namespace

TEST(LinkGuard, DecidesEveryKindOfAddress) {
  struct Case {
    const char* url;
    uint16_t port;
    const char* expected;
  } cases[] = {
      {"http://127.0.0.1:3001/api/health", 3001, "Pustit"},
      {"https://[::1]:3001/x", 3001, "Pustit"},
      {"http://127.0.0.1:3002/", 3001, "Otevrit http://127.0.0.1:3002/"},
      {"http://localhost/", 3001, "Otevrit http://localhost/"},
      {"  HTTPS://Example.COM/Cesta  ", 3001, "Otevrit HTTPS://Example.COM/Cesta"},
      {"http://a@b@127.0.0.1:3001/", 3001, "Pustit"},
      {"http://127.0.0.1:3001@example.com/", 3001, "Otevrit http://127.0.0.1:3001@example.com/"},
      {"http:///path", 3001, "Zakazat"},
      {"http://user@/x", 3001, "Zakazat"},
      {"JavaScript:alert(1)", 3001, "Zakazat"},
      {"FILE:///C:/x", 3001, "Zakazat"},
      {"vbscript:x", 3001, "Zakazat"},
      {"mailto:a@b.cz", 3001, "Zakazat"},
      {"about:blank", 3001, "Pustit"},
      {"about:srcdoc", 3001, "Pustit"},
      {"data:text/html,x", 3001, "Zakazat"},
      {" DATA:image/svg+xml,<svg/>", 3001, "Zakazat"},
      {"blob:https://x/123", 3001, "Pustit"},
      {"tel:123", 3001, "Zakazat"},
      {"korvelin://elsewhere/index.html", 3001, "Zakazat"},
      {"ftp://example.com/x", 3001, "Zakazat"},
      {"abc", 3001, "Pustit"},
      {"http://localhost.:3001/", 3001, "Pustit"},
      {"http://app.localhost:3001/", 3001, "Pustit"},
      {"http://app.localhost/", 3001, "Pustit"},
      {"http://app.localhost:80/", 3001, "Otevrit http://app.localhost:80/"},
      {"http://127.0.0.1:+3001/", 3001, "Pustit"},
      {"http://127.0.0.1:-3001/", 3001, "Otevrit http://127.0.0.1:-3001/"},
      {"http://127.0.0.1:99999/", 3001, "Otevrit http://127.0.0.1:99999/"},
      {"http://127.0.0.1:3001/", 0, "Otevrit http://127.0.0.1:3001/"},
      {"http://localhost:0/", 0, "Otevrit http://localhost:0/"},
      {"korvelin://app.localhost/index.html", 3001, "Pustit"},
  };
  for (const auto& c : cases) EXPECT_EQ(verdikt(c.url, c.port), c.expected) << c.url << " at " << c.port;
}

TEST(LinkGuard, OnlyANavigationOrWindowTheUserStartedOpensTheBrowser) {
  framework::Context k;
  k.identifier = "x";
  auto app = framework::App::headless(k);
  app.states().manage<EnginePort>();
  app.state<EnginePort>().value = 3001;
  std::vector<std::string> opened;
  auto otevri = [&](const std::string& a) { opened.push_back(a); };
  using framework::NavigationDecision;
  EXPECT_EQ(obsluz_navigaci(app, {"https://example.com/", true}, otevri), NavigationDecision::Cancel);
  EXPECT_EQ(obsluz_navigaci(app, {"https://example.com/refresh", false}, otevri), NavigationDecision::Cancel);
  EXPECT_EQ(obsluz_navigaci(app, {"http://127.0.0.1:3001/tisk", false}, otevri), NavigationDecision::Allow);
  EXPECT_EQ(obsluz_navigaci(app, {"javascript:alert(1)", true}, otevri), NavigationDecision::Cancel);
  // A new-window request follows the same rule.
  obsluz_nove_okno(app, {"about:blank", true}, otevri);
  obsluz_nove_okno(app, {"https://example.org/", true}, otevri);
  obsluz_nove_okno(app, {"https://example.org/window-open", false}, otevri);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/", "https://example.org/"}));
}
