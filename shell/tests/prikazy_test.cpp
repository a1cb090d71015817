#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "shell/prikazy.h"
#include "shell/sluzby.h"
#include "shell/stav_aplikace.h"

using namespace app_lib;
using framework::Invoke;
using framework::Json;
using framework::Responder;

namespace {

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

struct Volani {
  bool known = false;
  Responder::Answer answer;
};

Volani zavolej(const framework::App& app, const std::string& cmd, Json args = Json::object()) {
  auto promise = std::make_shared<std::promise<Responder::Answer>>();
  auto future = promise->get_future();
  Invoke call;
  call.command = cmd;
  call.args = std::move(args);
  call.responder = Responder([promise](Responder::Answer a) { promise->set_value(std::move(a)); });
  Volani v;
  v.known = obsluz_prikaz(app, call);
  if (v.known) {
    EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready) << cmd;
    v.answer = future.get();
  }
  return v;
}

}  // namespace

TEST(Commands, NamesMatchExactly) {
  auto app = nova_aplikace();
  for (const char* unknown : {"Engine_port", "engine_port ", "engine", "", "vyber_z_nabidky_textu_", "ENGINE_KLIC"})
    EXPECT_FALSE(zavolej(app, unknown).known) << unknown;
  EXPECT_TRUE(zavolej(app, "engine_klic").known);
}

TEST(Commands, SmallBodiesAnswerAsTheShellDoes) {
  auto app = nova_aplikace();
  auto port = zavolej(app, "engine_port");
  EXPECT_EQ(port.answer.value, 0) << "0 before the setup step";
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
  sluzby().vyber_z_nabidky_textu = nullptr;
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
      EXPECT_NE(v.answer.error.find(std::string("`") + c.refused_key + "`"), std::string::npos) << v.answer.error;
      EXPECT_NE(v.answer.error.find(c.cmd), std::string::npos) << v.answer.error;
    } else {
      EXPECT_NE(v.answer.kind, Responder::Answer::Error) << c.cmd << " " << c.args.dump() << v.answer.error;
    }
  }
  EXPECT_FALSE(body_ran);
  auto ok = zavolej(app, "ocr_precti", {{"cesta", "a.pdf"}, {"od", 0}, {"pocet", 10}});
  EXPECT_TRUE(body_ran);
  EXPECT_EQ(ok.answer.value, Json::array());
  sluzby().ocr_precti = nullptr;
}

TEST(Commands, AMissingBodyIsAClearErrorNotASuccess) {
  auto app = nova_aplikace();
  auto v = zavolej(app, "kapatko");
  EXPECT_EQ(v.answer.kind, Responder::Answer::Error);
  EXPECT_EQ(v.answer.error, kNeniKDispozici);
}
