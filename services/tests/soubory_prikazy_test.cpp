// The phone-only commands as this build answers them: arguments type-checked first, then
// "jen Android" without touching anything.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "shell/prikazy.h"

using framework::Invoke;
using framework::Json;
using framework::Responder;

namespace {

// Turns the callback-style answer into a return value. The promise is held by a shared_ptr because
// it cannot be copied, and the responder's callback then keeps it alive for as long as the
// callback itself exists.
Responder::Answer zavolej(const framework::App& app, const std::string& prikaz, const Json& argumenty) {
  auto slib = std::make_shared<std::promise<Responder::Answer>>();
  auto odpoved = slib->get_future();
  Invoke volani;
  volani.command = prikaz;
  volani.args = argumenty;
  volani.responder = Responder([slib](Responder::Answer a) { slib->set_value(std::move(a)); });
  // True says only that the name is known. The answer comes separately through the responder,
  // hence the wait on the future.
  EXPECT_TRUE(app_lib::obsluz_prikaz(app, volani)) << prikaz;
  EXPECT_EQ(odpoved.wait_for(std::chrono::seconds(10)), std::future_status::ready) << prikaz;
  return odpoved.get();
}

}  // namespace

TEST(PrikazyTelefonu, ArgumentsAreCheckedThenTheAnswerIsJenAndroid) {
  framework::Context kontext;
  kontext.identifier = "cz.lumeka.korvelin";
  auto app = framework::App::headless(kontext);

  struct Pripad {
    const char* prikaz;
    Json argumenty;
    const char* chybny_klic;  // nullptr: the call is well-formed and answers "jen Android"
  };
  // No such file exists, so getting "jen Android" for it also shows that the path is not looked up
  // first.
  const Json kNeexistujici = "/nikde/neni/soubor.pdf";
  // Types are not converted: neither "true" nor 1 passes as a boolean. "jmeno" may be missing or
  // null, but a number is refused. With both arguments wrong, "cesta" is the one reported. A key
  // the command does not know, such as "cokoli", is ignored.
  const Pripad pripady[] = {
      {"vyber_soubory", {{"vice", true}}, nullptr},
      {"vyber_soubory", {{"vice", false}}, nullptr},
      {"vyber_soubory", Json::object(), "vice"},
      {"vyber_soubory", {{"vice", "true"}}, "vice"},
      {"vyber_soubory", {{"vice", 1}}, "vice"},
      {"otevri_soubor", {{"cesta", kNeexistujici}}, nullptr},
      {"otevri_soubor", Json::object(), "cesta"},
      {"otevri_soubor", {{"cesta", 5}}, "cesta"},
      {"otevri_soubor", {{"cesta", nullptr}}, "cesta"},
      {"sdilej_soubor", {{"cesta", kNeexistujici}}, nullptr},
      {"sdilej_soubor", Json::object(), "cesta"},
      {"sdilej_soubor", {{"cesta", Json::array({"a"})}}, "cesta"},
      {"uloz_do_stazenych", {{"cesta", "/tmp/a.pdf"}, {"jmeno", "a.pdf"}}, nullptr},
      {"uloz_do_stazenych", {{"cesta", "/tmp/a.pdf"}, {"jmeno", nullptr}}, nullptr},
      {"uloz_do_stazenych", {{"cesta", "/tmp/a.pdf"}}, nullptr},
      {"uloz_do_stazenych", {{"jmeno", "a.pdf"}}, "cesta"},
      {"uloz_do_stazenych", {{"cesta", "/tmp/a.pdf"}, {"jmeno", 7}}, "jmeno"},
      {"uloz_do_stazenych", {{"cesta", false}, {"jmeno", 7}}, "cesta"},
      {"mezisklad", Json::object(), nullptr},
      {"mezisklad", {{"cokoli", 1}}, nullptr},
      {"zavri_okno_telefonu", Json::object(), nullptr},
  };
  for (const auto& p : pripady) {
    auto odpoved = zavolej(app, p.prikaz, p.argumenty);
    std::string kde = std::string(p.prikaz) + " " + p.argumenty.dump();
    // Later checks read the error text, which means something only for an answer of this kind, so
    // the test stops here otherwise.
    ASSERT_EQ(odpoved.kind, Responder::Answer::Error) << kde;
    if (!p.chybny_klic) {
      EXPECT_EQ(odpoved.error, "jen Android") << kde;
    } else {
      EXPECT_NE(odpoved.error, "jen Android") << kde;
      // The key is searched for with its backticks, so the same word elsewhere in the message does
      // not count as naming the argument.
      EXPECT_NE(odpoved.error.find(std::string("`") + p.chybny_klic + "`"), std::string::npos)
          << kde << ": " << odpoved.error;
      EXPECT_NE(odpoved.error.find(p.prikaz), std::string::npos) << kde << ": " << odpoved.error;
    }
  }
}
