// What tiskni_pdf takes from the page's call, and the jobs it refuses before any dialog.
#include <gtest/gtest.h>

#include "pdf_fixtures.h"
#include "services/pdf.h"
#include "services/soubory.h"

using framework::Invoke;

TEST(TiskPdfVolani, TheFileNameIsDecodedFromItsHeader) {
  struct Pripad {
    const char* hlavicka;
    std::string nazev;
  };
  const Pripad pripady[] = {
      {"t%C5%99i%20strany.pdf", "tři strany.pdf"},
      {"bez-kodovani.pdf", "bez-kodovani.pdf"},
      {"", ""},
      {"%ZZspatne.pdf", "%ZZspatne.pdf"},              // not percent-encoding: kept as sent
      {"%FF%FE.pdf", "\xEF\xBF\xBD\xEF\xBF\xBD.pdf"},  // not UTF-8: replacement characters
      {"radek%0Adruhy.pdf", "radek druhy.pdf"},        // a job name is one line
  };
  for (const auto& p : pripady) {
    Invoke volani;
    volani.body = {1, 2, 3};
    volani.headers["nazev"] = p.hlavicka;
    auto tisk = services::tisk_z_volani(volani);
    EXPECT_EQ(tisk.nazev, p.nazev) << p.hlavicka;
    EXPECT_EQ(tisk.pdf, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(tisk.okno, "") << "no calling window";
  }
  Invoke bez_hlavicky;
  EXPECT_EQ(services::tisk_z_volani(bez_hlavicky).nazev, "");
}

TEST(TiskPdfVolani, AnEmptyOrBrokenPdfIsRefusedWithoutADialog) {
  framework::Context kontext;
  auto app = framework::App::headless(kontext);
  struct Pripad {
    std::vector<uint8_t> pdf;
    std::string zacatek;
  };
  std::string text = "%PDF-1.4 toto neni pdf";
  const Pripad pripady[] = {
      {{}, "PDF k tisku je prázdné"},
      {std::vector<uint8_t>(text.begin(), text.end()), "PDF se nepodařilo otevřít: "},
      {{0x89, 'P', 'N', 'G'}, "PDF se nepodařilo otevřít: "},
  };
  for (const auto& p : pripady) {
    std::optional<framework::Result<framework::Json>> odpoved;
    services::TiskPdf tisk;
    tisk.pdf = p.pdf;
    services::spust_tisk_pdf(app, tisk, [&](framework::Result<framework::Json> r) { odpoved = std::move(r); });
    ASSERT_TRUE(odpoved.has_value()) << p.zacatek << ": answered at once";
    ASSERT_FALSE(odpoved->ok());
    EXPECT_EQ(odpoved->error().rfind(p.zacatek, 0), 0u) << odpoved->error();
  }
}

// Without a running event loop (the program is ending) every body answers at once instead of
// waiting for a main thread that will never come.
TEST(BezSmycky, EachBodyAnswersItsOwnTextAtOnce) {
  framework::Context kontext;
  auto app = framework::App::headless(kontext);
  auto ulozeni = services::ulozit_pdf(app, "http://127.0.0.1:9/list", "/tmp/x.pdf");
  ASSERT_FALSE(ulozeni.ok());
  EXPECT_EQ(ulozeni.error().rfind("okno pro tisk se nepodařilo otevřít: ", 0), 0u) << ulozeni.error();

  Invoke volani;
  volani.body = pdf_testy::pdf_se_stranami(1);
  auto tisk = services::tiskni_pdf(app, volani);
  ASSERT_FALSE(tisk.ok());
  EXPECT_EQ(tisk.error().rfind("tiskový dialog se nepodařilo otevřít: ", 0), 0u) << tisk.error();

  auto obrazek = services::obrazek_ze_schranky(app);
  ASSERT_FALSE(obrazek.ok());
  EXPECT_EQ(obrazek.error().rfind("schránku se nepodařilo přečíst: ", 0), 0u) << obrazek.error();
}
