/*
 * Drives obsluz_prikaz with hand-made calls and checks whether the name is known and which answer
 * reaches the responder. zavolej turns a call into a blocking one, so bodies that run on other
 * threads can be tested in straight-line code. The bodies sit in the one table that sluzby()
 * returns, which the tests share. A test that installs its own clears them again at its end,
 * because they hold references to its local variables.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "shell/prikazy.h"
#include "shell/sluzby.h"
#include "common/stav_aplikace.h"

using namespace app_lib;
using framework::Invoke;
using framework::Json;
using framework::Responder;

namespace {

// Registers the state the commands look up. Each test builds a new application, so a port or a
// move state set in one test cannot show up in another.
framework::App nova_aplikace() {
  framework::Context k;
  k.identifier = "cz.lumeka.korvelin";
  auto app = framework::App::headless(k);
  app.states().manage<EngineChild>();
  app.states().manage<EnginePort>();
  app.states().manage<KlicMotoru>(std::string(64, 'a'));
  app.states().manage<ShuttingDown>();
  app.states().manage<EngineSkoncil>();
  app.states().manage<EngineRestarts>();
  app.states().manage<StavStehovani>();
  return app;
}

// The answer is filled in only when known is true; for an unknown command it keeps its default
// value.
struct Volani {
  bool known = false;
  Responder::Answer answer;
};

Volani zavolej(const framework::App& app, const std::string& cmd, Json args = Json::object()) {
  // A promise cannot be copied, so the responder's function holds it through a shared pointer. It
  // also takes just one value: a second set_value throws, so a command has to answer exactly once.
  auto promise = std::make_shared<std::promise<Responder::Answer>>();
  auto future = promise->get_future();
  Invoke call;
  call.command = cmd;
  call.args = std::move(args);
  call.responder = Responder([promise](Responder::Answer a) { promise->set_value(std::move(a)); });
  Volani v;
  v.known = obsluz_prikaz(app, call);
  // The test waits only for a known command, since an unknown one is not expected to answer and
  // the wait would run its full ten seconds.
  if (v.known) {
    EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready) << cmd;
    v.answer = future.get();
  }
  return v;
}

}  // namespace

TEST(Commands, NamesMatchExactly) {
  auto app = nova_aplikace();
  // Other letter case, a trailing space, a mere prefix, the empty name and an extra underscore
  // must all be unknown: names are neither trimmed nor case-folded.
  for (const char* unknown : {"Engine_port", "engine_port ", "engine", "", "vyber_z_nabidky_textu_", "ENGINE_KLIC"})
    EXPECT_FALSE(zavolej(app, unknown).known) << unknown;
  EXPECT_TRUE(zavolej(app, "engine_klic").known);
}

TEST(Commands, SmallBodiesAnswerAsTheShellDoes) {
  auto app = nova_aplikace();
  auto port = zavolej(app, "engine_port");
  EXPECT_EQ(port.answer.value, 0) << "0 before the setup step";
  // Changed after the first call to show that the command reads the state on each call and does
  // not keep the earlier 0.
  app.state<EnginePort>().value = 41234;
  EXPECT_EQ(zavolej(app, "engine_port").answer.value, 41234);
  EXPECT_EQ(zavolej(app, "engine_klic").answer.value, std::string(64, 'a'));
  EXPECT_EQ(zavolej(app, "vezmi_otevreni").answer.value, nullptr);
  for (const char* cmd : {"mezisklad", "zavri_okno_telefonu"}) {
    auto v = zavolej(app, cmd);
    EXPECT_EQ(v.answer.kind, Responder::Answer::Error);
    EXPECT_EQ(v.answer.error, "jen Android");
  }
  auto ulozit = zavolej(app, "uloz_do_stazenych", {{"cesta", "/tmp/x"}});
  EXPECT_EQ(ulozit.answer.error, "jen Android") << "jmeno is optional";
  // Comparing the dumped text fixes the order of the keys as well as their values: stav comes
  // before chyba.
  EXPECT_EQ(zavolej(app, "stav_stehovani").answer.value.dump(), R"({"stav":"bezi","chyba":null})");
  app.state<StavStehovani>().nastav(Stehovani::selhalo, "disk je plný");
  EXPECT_EQ(zavolej(app, "stav_stehovani").answer.value.dump(), R"({"stav":"selhalo","chyba":"disk je plný"})");
}

TEST(Commands, ArgumentsAreCheckedBeforeAnyBodyRuns) {
  auto app = nova_aplikace();
  bool body_ran = false;
  sluzby().ocr_precti = [&](const framework::App&, const std::string&, const std::string&, uint32_t,
                            uint32_t) -> framework::Result<Json> {
    body_ran = true;
    return Json::array();
  };
  // With no body installed, the accepted rows for this command must still answer without an error,
  // unlike kapatko in a later test.
  sluzby().vyber_z_nabidky_textu = nullptr;
  // Each refused row has a single fault, so the key named in the error is unambiguous. For id, a
  // missing value, null and -5 pass, while 1.5 is not whole and 2147483648 is one above the signed
  // 32-bit maximum.
  struct Case {
    const char* cmd;
    Json args;
    const char* refused_key;  // nullptr: accepted
  } cases[] = {
      {"ocr_precti", {{"cesta", "a.pdf"}, {"od", -1}, {"pocet", 10}}, "od"},
      {"ocr_precti", {{"cesta", "a.pdf"}, {"od", "1"}, {"pocet", 10}}, "od"},
      {"ocr_precti", {{"cesta", "a.pdf"}, {"od", 1}}, "pocet"},
      {"ocr_precti", {{"od", 1}, {"pocet", 1}}, "cesta"},
      {"vyber_z_nabidky_textu", Json::object(), nullptr},
      {"vyber_z_nabidky_textu", {{"id", nullptr}}, nullptr},
      {"vyber_z_nabidky_textu", {{"id", -5}}, nullptr},
      {"vyber_z_nabidky_textu", {{"id", 1.5}}, "id"},
      {"vyber_z_nabidky_textu", {{"id", 2147483648LL}}, "id"},
      {"otevri_protokol", {{"slozku", "ano"}}, "slozku"},
  };
  for (const auto& c : cases) {
    auto v = zavolej(app, c.cmd, c.args);
    ASSERT_TRUE(v.known);
    if (c.refused_key) {
      EXPECT_EQ(v.answer.kind, Responder::Answer::Error) << c.cmd << " " << c.args.dump();
      // The backquotes are part of the search, so a short key such as od cannot match inside some
      // other word of the message.
      EXPECT_NE(v.answer.error.find(std::string("`") + c.refused_key + "`"), std::string::npos) << v.answer.error;
      EXPECT_NE(v.answer.error.find(c.cmd), std::string::npos) << v.answer.error;
    } else {
      EXPECT_NE(v.answer.kind, Responder::Answer::Error) << c.cmd << " " << c.args.dump() << v.answer.error;
    }
  }
  // Must stand between the refused rows and the valid call. The valid call then sets the flag,
  // which proves that the installed body was reachable all along.
  EXPECT_FALSE(body_ran);
  auto ok = zavolej(app, "ocr_precti", {{"cesta", "a.pdf"}, {"od", 0}, {"pocet", 10}});
  EXPECT_TRUE(body_ran);
  EXPECT_EQ(ok.answer.value, Json::array());
  sluzby().ocr_precti = nullptr;
}

TEST(Commands, AMissingBodyIsAClearErrorNotASuccess) {
  auto app = nova_aplikace();
  // No body is installed for kapatko at this point, so the answer must be the fixed text and not
  // an empty success.
  auto v = zavolej(app, "kapatko");
  EXPECT_EQ(v.answer.kind, Responder::Answer::Error);
  EXPECT_EQ(v.answer.error, kNeniKDispozici);
}

// A body that throws, on any of the threads bodies run on, answers its failure text; the
// threads live on and the next call is served.
TEST(Commands, ABodyThatThrowsAnswersItsFailureText) {
  auto app = nova_aplikace();
  // The returns after hod() are never reached; they only give the lambdas a value of the declared
  // type.
  auto hod = [] { throw std::runtime_error("došla paměť"); };
  auto& s = sluzby();
  s.ocr_jazyky = [&]() -> framework::Result<Json> { hod(); return Json::array(); };
  s.ocr_pocet_stran = [&](const std::string&) -> framework::Result<uint32_t> { hod(); return 1u; };
  s.ocr_precti = [&](const framework::App&, const std::string&, const std::string&, uint32_t,
                     uint32_t) -> framework::Result<Json> { hod(); return Json::array(); };
  s.kapatko = [&](const framework::App&) -> framework::Result<Json> { hod(); return Json(nullptr); };
  s.zastav_motor = [&](const framework::App&) -> framework::Result<bool> { hod(); return true; };
  // This body and the next two receive a callback as their last argument and throw without calling
  // it, so the error answer has to come from the code that called them.
  s.obrazek_ze_schranky = [&](const framework::App&, auto) { hod(); };
  s.ulozit_pdf = [&](const framework::App&, const std::string&, const std::string&, auto) { hod(); };
  s.tiskni_list = [&](const framework::App&, const std::string&, const std::string&, const std::string&, auto) { hod(); };
  // The expected text is a lead-in, mostly one for each command, followed by the exception's own
  // message.
  struct Case {
    const char* cmd;
    Json args;
    const char* text;
  } cases[] = {
      {"ocr_jazyky", Json::object(), "příkaz se nepodařilo provést: došla paměť"},                       // main thread
      {"ocr_pocet_stran", {{"cesta", "a.pdf"}}, "počet stran se nepodařilo zjistit: došla paměť"},       // blocking pool
      {"ocr_precti", {{"cesta", "a.pdf"}, {"od", 1}, {"pocet", 1}}, "čtení textu se nepodařilo spustit: došla paměť"},
      {"kapatko", Json::object(), "kapátko se nepodařilo spustit: došla paměť"},
      {"zastav_motor", Json::object(), "motor se nepodařilo zastavit: došla paměť"},
      {"obrazek_ze_schranky", Json::object(), "schránku se nepodařilo přečíst: došla paměť"},  // short-task pool
      {"ulozit_pdf", {{"url", "http://127.0.0.1/x"}, {"cesta", "/tmp/x.pdf"}},
       "uložení do PDF se nepodařilo spustit: došla paměť"},
      {"tiskni_list", {{"url", "http://127.0.0.1/x"}, {"nazev", "Zpráva"}}, "tisk se nepodařilo spustit: došla paměť"},
  };
  // Twice as many rounds as either pool has threads: a thread lost to a throw would show.
  for (int kolo = 0; kolo < 16; ++kolo)
    for (const auto& c : cases) {
      // Calls run one after another, each waiting for its answer. If every throw cost a thread, a
      // pool would run dry within these rounds and the wait in zavolej would time out.
      auto v = zavolej(app, c.cmd, c.args);
      EXPECT_EQ(v.answer.kind, Responder::Answer::Error) << c.cmd;
      EXPECT_EQ(v.answer.error, c.text) << c.cmd;
    }
  EXPECT_EQ(zavolej(app, "uloz_do_stazenych", {{"cesta", "/tmp/x"}}).answer.error, "jen Android");
  // Assigning an empty table clears all the bodies at once; they refer to hod, which ends with
  // this test.
  s = Sluzby{};
}

// Waiting for the clipboard's owner holds no thread: calls that never get their picture
// leave every worker free for the next command.
TEST(Commands, AClipboardReadThatWaitsHoldsNoWorker) {
  auto app = nova_aplikace();
  // Guards cekajici, which the bodies fill from other threads while the test reads its size.
  std::mutex zamek;
  std::vector<std::function<void(framework::Result<std::vector<uint8_t>>)>> cekajici;
  // Keeps the callback and returns without answering, like a read whose picture has not come yet.
  sluzby().obrazek_ze_schranky = [&](const framework::App&, auto hotovo) {
    std::lock_guard l(zamek);
    cekajici.push_back(std::move(hotovo));
  };
  std::vector<std::future<Responder::Answer>> odpovedi;
  // Twelve waiting calls outnumber the eight threads of a pool, so if each held a worker, none
  // would be left for the command that follows. zavolej cannot be used here because it would block
  // on the first call.
  for (int i = 0; i < 12; ++i) {
    auto promise = std::make_shared<std::promise<Responder::Answer>>();
    odpovedi.push_back(promise->get_future());
    Invoke call;
    call.command = "obrazek_ze_schranky";
    call.responder = Responder([promise](Responder::Answer a) { promise->set_value(std::move(a)); });
    ASSERT_TRUE(obsluz_prikaz(app, call));
  }
  EXPECT_EQ(zavolej(app, "uloz_do_stazenych", {{"cesta", "/tmp/x"}}).answer.error, "jen Android");
  // Waits up to about a second for the bodies to arrive. The lock is released before each sleep,
  // otherwise they could not add their callbacks.
  for (int i = 0; i < 100; ++i) {
    {
      std::lock_guard l(zamek);
      if (cekajici.size() == 12) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::lock_guard l(zamek);
  ASSERT_EQ(cekajici.size(), 12u);
  // The answers are given from the test's own thread, after the bodies have returned, and must
  // still reach the right responders as raw bytes, not as JSON.
  for (auto& h : cekajici) h(std::vector<uint8_t>{1, 2, 3});
  for (auto& f : odpovedi) {
    ASSERT_EQ(f.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    auto a = f.get();
    EXPECT_EQ(a.kind, Responder::Answer::Binary);
    EXPECT_EQ(a.bytes, (std::vector<uint8_t>{1, 2, 3}));
  }
  sluzby().obrazek_ze_schranky = nullptr;
}
