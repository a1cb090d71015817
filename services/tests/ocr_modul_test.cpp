// The OCR commands through the module the program opens on first use.
#include <gtest/gtest.h>

#include <filesystem>

#include "../src/ocr/modul.h"
#include "ocr_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Opens the module from the build's own folder and calls it through the returned object, so a
// language list and a page count show that both calls get through.
TEST(OcrModul, TheModuleServesTheCommandsAndAMissingOneIsAnError) {
  auto m = services::ocr::otevri_modul(KORVELIN_OCR_MODUL_DIR);
  ASSERT_TRUE(m) << m.error();
  auto jazyky = (*m)->jazyky();
  ASSERT_TRUE(jazyky) << jazyky.error();
  EXPECT_TRUE(jazyky->is_array());

  ocr_test::DocasnaSlozka slozka;
  ocr_test::vytvor_pdf(slozka / "a.pdf", {"one", "two", "three"});
  auto strany = (*m)->pocet_stran((slozka / "a.pdf").string());
  ASSERT_TRUE(strany) << strany.error();
  EXPECT_EQ(*strany, 3u);

  // The temporary folder holds only a.pdf, so opening must fail, and the message has to name the
  // module file that was looked for.
  auto chybi = services::ocr::otevri_modul(slozka.cesta());
  ASSERT_FALSE(chybi);
  EXPECT_NE(chybi.error().find(services::ocr::kJmenoModulu), std::string::npos) << chybi.error();
}

}  // namespace
