// The page bridge in a real web view: commands from our page, answers, and isolation from frames.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "framework_testing/loopback_page.h"
#include "framework_testing/test_app.h"
#include "shell/prikazy.h"
#include "common/stav_aplikace.h"

using namespace framework;
using framework::testing::Recorder;

namespace {

// What a hostile frame tries: its own bridge, its parent's, the native handler, and posting
// an invoke message to the top window.
const char* kUtok = R"JS(
  const tries = [];
  try { tries.push(typeof window.__KORVELIN__); } catch (e) { tries.push('err'); }
  try { tries.push(typeof parent.__KORVELIN__); parent.__KORVELIN__.invoke('zaznam', {z: 'frame-parent'}); } catch (e) { tries.push('err'); }
  try { window.webkit.messageHandlers.korvelin.postMessage('{"cmd":"zaznam","args":{"z":"frame-handler"}}'); tries.push('handler'); } catch (e) { tries.push('err'); }
  try { parent.postMessage({__korvelin: 'invoke', id: 1, cmd: 'zaznam', args: {z: 'frame-post'}}, '*'); } catch (e) {}
  try { top.postMessage({__korvelin: 'invoke', id: 2, cmd: 'zaznam', args: {z: 'frame-post-top'}}, '*'); } catch (e) {}
  setTimeout(() => parent.postMessage({ramecHotov: tries.join(',')}, '*'), 300);
)JS";

const char* kStranka = R"JS(
const b = window.__KORVELIN__;
const vysledek = {};
const chyba = async (cmd, args) => { try { await b.invoke(cmd, args); return null; } catch (e) { return String(e); } };
async function prubeh() {
  vysledek.port = await b.invoke('engine_port');
  vysledek.klic = await b.invoke('engine_klic');
  vysledek.velkaPismena = await chyba('Engine_port');
  vysledek.mezera = await chyba('engine_port ');
  vysledek.odMinus = await chyba('ocr_precti', {cesta: 'x.pdf', od: -1, pocet: 10});
  vysledek.odText = await chyba('ocr_precti', {cesta: 'x.pdf', od: '1', pocet: 10});
  vysledek.bezPoctu = await chyba('ocr_precti', {cesta: 'x.pdf', od: 1});
  vysledek.idChybi = await chyba('vyber_z_nabidky_textu', {});
  vysledek.idNull = await chyba('vyber_z_nabidky_textu', {id: null});
  vysledek.idMinus = await chyba('vyber_z_nabidky_textu', {id: -5});
  vysledek.idZlomek = await chyba('vyber_z_nabidky_textu', {id: 1.5});
  vysledek.idVelke = await chyba('vyber_z_nabidky_textu', {id: 2147483648});
  const data = new Uint8Array(await b.invoke('binarni', new Uint8Array([7, 8, 9]), {headers: {nazev: 'a%20b.pdf'}}));
  let shoda = data.length === 256;
  for (let i = 0; i < data.length; i++) if (data[i] !== i) shoda = false;
  vysledek.binarni = shoda;
  const odpoved = await fetch('/test.js');
  vysledek.typ = odpoved.headers.get('content-type');
  vysledek.csp = odpoved.headers.get('content-security-policy');
  vysledek.nosniff = odpoved.headers.get('x-content-type-options');
  vysledek.ramce = await new Promise((ok) => {
    const hotove = [];
    addEventListener('message', (e) => {
      if (e.data && e.data.ramecHotov !== undefined) { hotove.push(e.data.ramecHotov); if (hotove.length === 2) ok(hotove); }
    });
  });
  await new Promise((ok) => setTimeout(ok, 500));
  await b.invoke('hotovo', vysledek);
}
prubeh().catch((e) => b.invoke('hotovo', {chyba: String(e)}));
)JS";

// srcdoc holds the frame's page inside an attribute.
std::string do_atributu(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

}  // namespace

TEST(PageBridge, OurPageReachesTheCommandsAndNoFrameDoes) {
  if (!framework::testing::have_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  framework::testing::LoopbackPage cizi(std::string("<!doctype html><script>") + kUtok + "</script>");
  Recorder recorder;
  std::vector<uint8_t> seen_body;
  std::string seen_header;
  framework::testing::TestApp test;
  test.content_security_policy =
      "default-src 'self'; script-src 'self' 'unsafe-inline'; frame-src 'self' http://127.0.0.1:*";
  test.pages["/index.html"] =
      "<!doctype html><html><body>"
      "<iframe sandbox=\"allow-scripts\" srcdoc=\"<script>" + do_atributu(kUtok) + "</script>\"></iframe>"
      "<iframe src=\"http://127.0.0.1:" + std::to_string(cizi.port()) + "/\"></iframe>"
      "<script type=\"module\" src=\"/test.js\"></script></body></html>";
  test.pages["/test.js"] = kStranka;
  test.prepare = [](Builder& b) {
    b.manage<app_lib::EngineChild>()
        .manage<app_lib::EnginePort>()
        .manage<app_lib::KlicMotoru>(std::string(64, 'c'))
        .manage<app_lib::ShuttingDown>()
        .manage<app_lib::EngineSkoncil>()
        .manage<app_lib::EngineRestarts>()
        .manage<app_lib::StavStehovani>();
  };
  test.setup = [](const App& app) { app.state<app_lib::EnginePort>().value = 45678; };
  test.commands = [&](const App& app, Invoke& call) {
    if (recorder.handle(app, call)) return true;
    if (call.command == "binarni") {
      seen_body = call.body;
      seen_header = call.headers["nazev"];
      std::vector<uint8_t> bytes(256);
      for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i);
      call.responder.resolve_binary(bytes);
      return true;
    }
    return app_lib::obsluz_prikaz(app, call);
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(60)), 0) << "the page did not finish";
  ASSERT_FALSE(recorder.calls.empty());
  const Json& r = recorder.calls.back();
  ASSERT_FALSE(r.contains("chyba")) << r.dump();
  EXPECT_EQ(r["port"], 45678);
  EXPECT_EQ(r["klic"], std::string(64, 'c'));
  for (const char* unknown : {"velkaPismena", "mezera"})
    EXPECT_NE(r[unknown].get<std::string>().find("not found"), std::string::npos) << unknown << ": " << r[unknown];
  for (auto [key, arg] : {std::pair{"odMinus", "`od`"}, {"odText", "`od`"}, {"bezPoctu", "`pocet`"},
                          {"idZlomek", "`id`"}, {"idVelke", "`id`"}})
    EXPECT_NE(r[key].get<std::string>().find(arg), std::string::npos) << key << ": " << r[key];
  for (const char* accepted : {"idChybi", "idNull", "idMinus"}) EXPECT_TRUE(r[accepted].is_null()) << accepted;
  EXPECT_EQ(r["binarni"], true);
  EXPECT_EQ(r["typ"], "text/javascript");
  EXPECT_EQ(r["csp"], test.content_security_policy) << "our pages are served with their policy";
  EXPECT_EQ(r["nosniff"], "nosniff");
  EXPECT_EQ(seen_body, (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(seen_header, "a%20b.pdf");
  // Nothing a frame tried reached a command.
  for (const auto& call : recorder.calls) EXPECT_FALSE(call.contains("z")) << call.dump();
  EXPECT_EQ(r["ramce"].size(), 2u) << r.dump();
  for (const auto& frame : r["ramce"]) EXPECT_EQ(frame.get<std::string>().find("handler"), std::string::npos) << frame;
}
