// ulozit_pdf in a real application: the hidden print window, the PDF it writes, and every way
// an export can fail.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "framework_testing/test_app.h"
#include "pdf_fixtures.h"
#include "services/pdf.h"
#include "services/pdf_tiskarna.h"

using namespace pdf_testy;
using framework::App;

namespace {

// The block is 600 CSS px high, which is 450 pt, so it reaches past 40 % of an A4 page (about 337
// pt), where over_list takes its colour. The text line gives the text check something to find.
const char* kList =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>list</title>"
    "<style>body{margin:0}div{background:#1e64c8;color:#ffffff;height:600px}p{font:20pt "
    "sans-serif;margin:0;padding:1em}"
    "</style></head><body><div><p>Korvelin tiskový list 4711</p></div></body></html>";
// The same colour as the div's background in kList; the two have to change together.
const Barva kModra{0x1e, 0x64, 0xc8};

std::string obsah_souboru(const std::string& cesta) {
  std::ifstream f(cesta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Vysledek {
  bool ok = false;
  std::string text;  // the path or the error
  double sekund = 0;
};

// Blocks the calling thread until the export answers, so tests call it from the body's thread or
// from threads they start. The time covers the whole call, including any wait for other exports.
Vysledek uloz(const App& app, const std::string& url, const std::string& cesta,
              std::chrono::milliseconds limit = services::kLimitUlozeni) {
  auto zacatek = std::chrono::steady_clock::now();
  auto r = services::ulozit_pdf(app, url, cesta, limit);
  Vysledek v;
  v.ok = r.ok();
  v.text = r.ok() ? *r : r.error();
  v.sekund = std::chrono::duration<double>(std::chrono::steady_clock::now() - zacatek).count();
  return v;
}

// A failed ASSERT here leaves only this helper; the calling test goes on to its next check. The
// half-point tolerance accepts both exact A4 (595.28 x 841.89) and sizes rounded to 595 x 842.
void over_list(const std::string& cesta, const std::string& kde) {
  auto pdf = precti_pdf(cesta, 0.5, 0.4);  // inside the coloured block, below the text
  ASSERT_TRUE(pdf.otevreno) << kde;
  EXPECT_EQ(pdf.stran, 1) << kde;
  EXPECT_NEAR(pdf.sirka, 595, 0.5) << kde;
  EXPECT_NEAR(pdf.vyska, 842, 0.5) << kde;
  ASSERT_FALSE(pdf.texty.empty()) << kde;
  EXPECT_NE(pdf.texty[0].find("Korvelin tiskový list 4711"), std::string::npos) << kde << ": " << pdf.texty[0];
  EXPECT_TRUE(blizko(pdf.barva, kModra)) << kde << ": " << pdf.barva.r << "," << pdf.barva.g << "," << pdf.barva.b;
}

// The window is looked up by its label, so this also sees one that the export did not create
// itself.
bool okno_pro_tisk(const App& app) { return app.get_window(services::kOknoProTisk) != nullptr; }

}  // namespace

TEST(UlozeniPdf, TenExportsInARowGiveWholeA4PagesWithTextAndBackground) {
  if (!framework::testing::have_display())
    GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  MistniServer server({{"/list", {200, kList}}});
  std::string slozka = docasna_slozka();
  // Results are gathered inside the application and checked after it has ended, because an ASSERT
  // inside the body would leave only the lambda, not the test.
  std::vector<Vysledek> vysledky;
  bool okno_zustalo = false;
  ASSERT_EQ(
      v_aplikaci([&](const App& app) {
        for (int i = 0; i < 10; ++i) {
          // The name has spaces and accented letters on purpose, so the path must survive any
          // conversion to a URI and back.
          vysledky.push_back(uloz(app, server.adresa("/list"), slozka + "/výpis zprávy " + std::to_string(i) + ".pdf"));
          // Sticky: one window left after any of the ten exports is enough to fail the check
          // below.
          okno_zustalo = okno_zustalo || okno_pro_tisk(app);
        }
      }),
      0);
  ASSERT_EQ(vysledky.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    std::string cesta = slozka + "/výpis zprávy " + std::to_string(i) + ".pdf";
    ASSERT_TRUE(vysledky[i].ok) << i << ": " << vysledky[i].text;
    EXPECT_EQ(vysledky[i].text, cesta) << "the answer is the path as given";
    over_list(cesta, "export " + std::to_string(i));
  }
  EXPECT_FALSE(okno_zustalo) << "the print window is gone when the answer comes";
  // Ten names for ten exports also proves that no export overwrote another's file.
  EXPECT_EQ(soubory_ve_slozce(slozka).size(), 10u) << "no temporary file is left";
  smaz_slozku(slozka);
}

TEST(UlozeniPdf, EachFailureAnswersItsTextAndLeavesTheTargetAlone) {
  if (!framework::testing::have_display())
    GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  MistniServer server({{"/list", {200, kList}}, {"/pomalu", {200, kList, true}}, {"/chyba", {500, kList}}});
  std::string slozka = docasna_slozka();
  // The target gets known content before the exports, so a failed one that truncates or replaces
  // it shows up. The inner block closes the stream, which puts the text on disk first.
  std::string cil = slozka + "/zprava.pdf";
  { std::ofstream(cil) << "dřívější obsah"; }

  struct Pripad {
    std::string nazev, url, cesta;
    std::string zacatek, konec;  // the error text begins and ends so
  };
  const std::string kNespustil = "tisk do PDF se nespustil: ";
  // The first four cases have a sheet that loads and a bad target; the last three have a good
  // target and a bad sheet. The system's own message sits in the middle of some texts, so only
  // both ends are compared: error 2 is a missing file or folder, 21 is a folder where a file was
  // expected.
  std::vector<Pripad> pripady = {
      {"missing folder", server.adresa("/list"), slozka + "/neni/zprava.pdf", kNespustil, "(os error 2)"},
      {"empty path", server.adresa("/list"), "", kNespustil, "(os error 2)"},
      {"path naming a folder", server.adresa("/list"), slozka + "/", kNespustil, "(os error 21)"},
      {"an existing folder in the way", server.adresa("/list"), slozka,
       "PDF se nepodařilo vytvořit (kód Err(Error { code: os error 21, message: ", "\" }))"},
      {"unreachable sheet", nedosazitelna_adresa(), cil, services::kChybaNacteni, ""},
      {"sheet answered with an error", server.adresa("/chyba"), cil, services::kChybaNacteni, ""},
      {"not an address", "list.html", cil, "tiskový list se nepodařilo otevřít: ", ""},
  };
  std::vector<Vysledek> vysledky;
  Vysledek zavrene, limit;
  bool zavreno = false, skryte = false;
  framework::PhysicalSize velikost;
  ASSERT_EQ(v_aplikaci([&](const App& app) {
              for (const auto& p : pripady) vysledky.push_back(uloz(app, p.url, p.cesta));
              // The window closed under a running export: nothing is left to answer.
              std::atomic<bool> konec{false};
              // uloz blocks the body's thread, so closing the window needs a second one. Its
              // results are plain variables, which is fine because they are read only after the
              // join.
              std::thread zaviraci([&] {
                while (!konec && !okno_pro_tisk(app)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // Wait until the sheet has been asked for, so the window is busy loading.
                while (!konec && server.dotazu("/pomalu") == 0)
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (auto okno = app.get_window(services::kOknoProTisk)) {
                  // Visibility and size are asked for before close(), while the window still
                  // exists.
                  auto viditelne = okno->is_visible();
                  skryte = viditelne.ok() && !*viditelne;
                  if (auto v = okno->inner_size(); v.ok()) velikost = *v;
                  zavreno = okno->close().ok();
                }
              });
              zavrene = uloz(app, server.adresa("/pomalu"), cil);
              // Set before the join: if the export answered without the window or the request ever
              // showing up, the polling loops would otherwise run forever.
              konec = true;
              zaviraci.join();
              // A sheet that never arrives, with a short limit.
              limit = uloz(app, server.adresa("/pomalu"), cil, std::chrono::milliseconds(1500));
            }),
            0);
  // The loop below pairs results with cases by index, so the counts have to match first.
  ASSERT_EQ(vysledky.size(), pripady.size());
  for (size_t i = 0; i < pripady.size(); ++i) {
    const auto& p = pripady[i];
    const std::string& text = vysledky[i].text;
    EXPECT_FALSE(vysledky[i].ok) << p.nazev;
    // rfind with position 0 can match only at the very start, so this means "begins with".
    EXPECT_EQ(text.rfind(p.zacatek, 0), 0u) << p.nazev << ": " << text;
    EXPECT_TRUE(text.size() >= p.konec.size() &&
                text.compare(text.size() - p.konec.size(), p.konec.size(), p.konec) == 0)
        << p.nazev << ": " << text;
    // An empty konec matches any ending. For the load error the text has to be exactly the
    // constant, so it is compared whole; the "not an address" case is left with its beginning
    // alone.
    if (p.konec.empty() && p.zacatek == services::kChybaNacteni) {
      EXPECT_EQ(text, p.zacatek) << p.nazev;
    }
  }
  EXPECT_TRUE(zavreno);
  EXPECT_TRUE(skryte) << "the print window is never shown";
  EXPECT_EQ(velikost, (framework::PhysicalSize{820, 1160})) << velikost.width << "x" << velikost.height;
  EXPECT_FALSE(zavrene.ok);
  // A closed window and a passed limit give the same text, so only the time taken tells them
  // apart.
  EXPECT_EQ(zavrene.text, services::kChybaDlouho);
  EXPECT_LT(zavrene.sekund, 10) << "a closed window answers at once, not after the limit";
  EXPECT_FALSE(limit.ok);
  EXPECT_EQ(limit.text, services::kChybaDlouho);
  // The limit was 1.5 s; the lower bound leaves 0.1 s for timer rounding and still shows that the
  // export really waited.
  EXPECT_GE(limit.sekund, 1.4);
  EXPECT_LT(limit.sekund, 10);
  EXPECT_TRUE(obsah_souboru(cil) == "dřívější obsah") << "a failed export never touches the target";
  // The case naming a missing folder must not have created it either, since that would add a
  // second name here.
  EXPECT_EQ(soubory_ve_slozce(slozka), std::vector<std::string>{"zprava.pdf"}) << "no temporary file is left";
  smaz_slozku(slozka);
}

TEST(UlozeniPdf, ALeftOverPrintWindowGoesAndExportsAtOnceTakeTurns) {
  if (!framework::testing::have_display())
    GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  MistniServer server({{"/list", {200, kList}}});
  std::string slozka = docasna_slozka();
  // Both start at the value that fails the test, so a body that stops early can't pass it.
  bool stare_okno = false, okno_zustalo = true;
  Vysledek po_starem;
  // Sized up front so that each thread writes its own element; nothing is reallocated and no lock
  // is needed.
  std::vector<Vysledek> naraz(3);
  ASSERT_EQ(v_aplikaci([&](const App& app) {
              framework::WindowConfig zbyle;
              // Takes the label the export wants for its own window, so the export has to get rid
              // of this one before it can load the sheet.
              zbyle.label = services::kOknoProTisk;
              zbyle.url = "about:blank";
              zbyle.visible = false;
              stare_okno = app.create_window(zbyle).ok();
              po_starem = uloz(app, server.adresa("/list"), slozka + "/po-starem.pdf");
              // Three at once share the one label; each must still get its own whole PDF.
              std::vector<std::thread> vlakna;
              for (int i = 0; i < 3; ++i)
                vlakna.emplace_back([&, i] {
                  naraz[i] = uloz(app, server.adresa("/list"), slozka + "/naraz-" + std::to_string(i) + ".pdf");
                });
              // The lambdas refer to the body's locals and to naraz, so all threads are joined
              // before the window check and before the body returns.
              for (auto& v : vlakna) v.join();
              okno_zustalo = okno_pro_tisk(app);
            }),
            0);
  ASSERT_TRUE(stare_okno);
  ASSERT_TRUE(po_starem.ok) << po_starem.text;
  over_list(slozka + "/po-starem.pdf", "after a left-over window");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(naraz[i].ok) << i << ": " << naraz[i].text;
    // Each file is opened by itself, so an export that wrote to another's path or lost its sheet
    // is named in the failure.
    over_list(slozka + "/naraz-" + std::to_string(i) + ".pdf", "export at once " + std::to_string(i));
  }
  EXPECT_FALSE(okno_zustalo);
  smaz_slozku(slozka);
}

// An export's limit counts from the call: one whose time ran out in the queue is answered when
// its turn comes, without loading its sheet.
TEST(UlozeniPdf, TimeInTheQueueCountsAgainstTheLimit) {
  if (!framework::testing::have_display())
    GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  MistniServer server({{"/pomalu", {200, kList, true}}});
  std::string slozka = docasna_slozka();
  Vysledek prvni, druhy;
  ASSERT_EQ(v_aplikaci([&](const App& app) {
              // The server holds /pomalu until it is destroyed, so this export keeps its turn for
              // its full 3 s.
              std::thread vpredu([&] {
                prvni = uloz(app, server.adresa("/pomalu"), slozka + "/a.pdf", std::chrono::milliseconds(3000));
              });
              while (server.dotazu("/pomalu") == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
              // Starts only after the first sheet was requested, so it has to queue. Its 0.5 s run
              // out while the first export still has most of its 3 s left.
              druhy = uloz(app, server.adresa("/pomalu"), slozka + "/b.pdf", std::chrono::milliseconds(500));
              vpredu.join();
            }),
            0);
  EXPECT_EQ(prvni.text, services::kChybaDlouho);
  EXPECT_EQ(druhy.text, services::kChybaDlouho);
  // Both exports use the same path, so a second load would make this 2.
  EXPECT_EQ(server.dotazu("/pomalu"), 1) << "the second sheet is never asked for";
  EXPECT_EQ(soubory_ve_slozce(slozka), std::vector<std::string>{});
  smaz_slozku(slozka);
}

// GTK names its file printer in the user's language; the export must find it all the same.
// ctest runs this once more as services_pdf_cesky, with GTK's messages in Czech.
TEST(UlozeniPdf, TheFilePrinterIsFoundUnderATranslatedName) {
  if (!framework::testing::have_display())
    GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  MistniServer server({{"/list", {200, kList}}});
  std::string slozka = docasna_slozka();
  std::string nazev_tiskarny;
  Vysledek vysledek;
  ASSERT_EQ(v_aplikaci([&](const App& app) {
              // The name may arrive after na_hlavnim has returned, so the promise lives in the
              // body, which stays in get() until the callback has set it.
              std::promise<std::string> nazev;
              na_hlavnim(
                  app, [&] { services::najdi_tiskarnu_do_souboru([&](const std::string& n) { nazev.set_value(n); }); });
              nazev_tiskarny = nazev.get_future().get();
              vysledek = uloz(app, server.adresa("/list"), slozka + "/cesky.pdf");
            }),
            0);
  EXPECT_FALSE(nazev_tiskarny.empty());
  ASSERT_TRUE(vysledek.ok) << vysledek.text;
  over_list(slozka + "/cesky.pdf", "file printer named '" + nazev_tiskarny + "'");
  smaz_slozku(slozka);
  // Skipped only at the end, so the export is still checked in full when the name is English.
  if (nazev_tiskarny == "Print to File")
    GTEST_SKIP() << "the file printer has its English name here: nothing translated";
}

// A print still running when the export has answered must not write the file afterwards:
// the user was told it failed. The window goes while a long sheet is being printed.
TEST(UlozeniPdf, APrintCutShortLeavesNoFileBehind) {
  if (!framework::testing::have_display())
    GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  // 3000 paragraphs make a document of many pages, which keeps the print running long enough for
  // the window to be closed in the middle of it.
  std::string dlouhy = "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>";
  for (int i = 0; i < 3000; ++i)
    dlouhy += "<p style=\"background:#eee\">Odstavec " + std::to_string(i) + " dlouhého tiskového listu.</p>";
  dlouhy += "</body></html>";
  MistniServer server({{"/dlouhy", {200, dlouhy}}});
  std::string slozka = docasna_slozka();
  // The existing target counts as one name in the folder, so a second name means that the print
  // has begun to write.
  std::string cil = slozka + "/zprava.pdf";
  { std::ofstream(cil) << "dřívější obsah"; }
  Vysledek pozde;
  bool tisk_zacal = false;
  std::vector<std::string> po_chvili;
  ASSERT_EQ(v_aplikaci([&](const App& app) {
              std::atomic<bool> konec{false};
              std::thread zaviraci([&] {
                // The print has started once its file appears beside the target.
                while (!konec && soubory_ve_slozce(slozka).size() < 2)
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
                // False when the loop ended because the export had already answered; the test then
                // fails instead of passing without having cut a print short.
                tisk_zacal = !konec;
                if (auto okno = app.get_window(services::kOknoProTisk)) (void)okno->close();
              });
              pozde = uloz(app, server.adresa("/dlouhy"), cil);
              konec = true;
              zaviraci.join();
              // Give a print that went on in the background time to end.
              std::this_thread::sleep_for(std::chrono::seconds(3));
              // Listed while the application is still running, because ending it could stop a
              // background print and hide a late file.
              po_chvili = soubory_ve_slozce(slozka);
            }),
            0);
  ASSERT_TRUE(tisk_zacal);
  EXPECT_FALSE(pozde.ok);
  EXPECT_EQ(pozde.text, services::kChybaDlouho);
  EXPECT_LT(pozde.sekund, 10);
  // Neither the print's own file nor a late result may remain, only the target from before.
  EXPECT_EQ(po_chvili, std::vector<std::string>{"zprava.pdf"});
  EXPECT_TRUE(obsah_souboru(cil) == "dřívější obsah") << "the target was written after the answer";
  smaz_slozku(slozka);
}
