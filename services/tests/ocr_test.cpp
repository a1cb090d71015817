// The OCR commands on real files, with the languages installed on this machine.
#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "ocr_fixtures.h"
#include "services/ocr.h"
#include "services/ocr_casti.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ocr_test::DocasnaSlozka;
using ocr_test::zapis;

// Each entry is drawn on its own baseline, and the reader is expected to join the lines with a
// single line feed.
const std::vector<std::string> kDvaRadky = {"Quick brown fox jumps", "over the lazy dog"};
const std::string kDvaRadkyText = "Quick brown fox jumps\nover the lazy dog";
const char* kZadnyJazyk = "Windows nemají nainstalovanou žádnou jazykovou sadu pro čtení textu z obrázku.";

// Sets the locale and language-data variables for one test and puts them back after it.
class Prostredi {
 public:
  // The value is copied because a later setenv or unsetenv may invalidate the pointer from getenv.
  // nullopt keeps "not set" apart from "set but empty". Every listed variable is then cleared, so
  // a test starts without the machine's own language settings.
  Prostredi() {
    for (const char* j : kJmena) {
      const char* v = std::getenv(j);
      puvodni_.emplace_back(j, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(j);
    }
  }
  // Objects may be nested: an inner one saves what the outer one had set and brings it back,
  // provided that they are destroyed in reverse order. The environment belongs to the whole
  // process, so change it only while no other thread is using it.
  ~Prostredi() {
    for (const auto& [j, v] : puvodni_) {
      if (v)
        setenv(j.c_str(), v->c_str(), 1);
      else
        unsetenv(j.c_str());
    }
  }
  void nastav(const char* jmeno, const std::string& hodnota) { setenv(jmeno, hodnota.c_str(), 1); }

 private:
  // Only these variables are saved and restored. A test that sets another one through nastav would
  // leave it behind for the tests after it.
  static constexpr std::array kJmena = {"TESSDATA_PREFIX", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<std::string, std::optional<std::string>>> puvodni_;
};

// A language folder holding links to some of the installed languages.
fs::path slozka_s_jazyky(const DocasnaSlozka& d, const std::vector<std::string>& jazyky) {
  // Worked out once per process, under a cleared environment. Otherwise a TESSDATA_PREFIX set by
  // the running test could make the links point into its own temporary folder.
  static const fs::path systemova = [] {
    Prostredi p;
    return services::ocr::slozka_jazyku();
  }();
  fs::path slozka = d / "tessdata";
  fs::create_directories(slozka);
  // A link is made even if its target does not exist, so a language that is not installed leaves a
  // dangling link. A second call for the same folder and language throws, because the link is
  // already there.
  for (const auto& j : jazyky) fs::create_symlink(systemova / (j + ".traineddata"), slozka / (j + ".traineddata"));
  return slozka;
}

struct Cteni {
  // Starting as an error means that a read which never ran cannot pass for a successful one.
  framework::Result<json> odpoved = framework::error("not run");
  std::vector<json> udalosti;
};

Cteni precti(const fs::path& soubor, uint32_t od, uint32_t pocet) {
  Cteni c;
  // Events are gathered apart from the answer, so a test can compare the two, or see which pages
  // were reported before a failure.
  c.odpoved = services::ocr_precti(soubor.string(), od, pocet, [&](const json& s) { c.udalosti.push_back(s); });
  return c;
}

std::vector<uint32_t> cisla_stran(const std::vector<json>& strany) {
  std::vector<uint32_t> n;
  for (const auto& s : strany) n.push_back(s.at("strana").get<uint32_t>());
  return n;
}

class Ocr : public ::testing::Test {
 protected:
  // The constructor of prostredi_ has already cleared the language variables by now, so English is
  // the only wish left and the English texts drawn by the tests get a matching recogniser.
  void SetUp() override { prostredi_.nastav("LANGUAGE", "en"); }
  Prostredi prostredi_;
  DocasnaSlozka slozka_;
};

class OcrPdf : public Ocr {
 protected:
  void SetUp() override {
    // This override replaces the one of the base, so the language has to be set by calling it
    // explicitly.
    Ocr::SetUp();
    std::vector<std::string> texty;
    for (int i = 1; i <= 5; ++i) texty.push_back("This is page " + std::to_string(i));
    pdf_ = slozka_ / "five.pdf";
    ocr_test::vytvor_pdf(pdf_, texty);
  }
  fs::path pdf_;
};

// Ten pages from page 4 of a five-page file leave 4 and 5. Events and answer must hold the same
// records in the same order, and the dump also pins the serialised form.
TEST_F(OcrPdf, RunPastTheEndReadsTheLastPagesWithOneEventEach) {
  auto c = precti(pdf_, 4, 10);
  ASSERT_TRUE(c.odpoved.ok()) << c.odpoved.error();
  EXPECT_EQ(cisla_stran(c.udalosti), (std::vector<uint32_t>{4, 5}));
  EXPECT_EQ(*c.odpoved, json(c.udalosti));
  EXPECT_EQ(c.odpoved->at(0), (json{{"strana", 4}, {"text", "This is page 4"}}));
  EXPECT_EQ(c.odpoved->at(1), (json{{"strana", 5}, {"text", "This is page 5"}}));
  EXPECT_EQ(c.odpoved->at(0).dump(), R"({"strana":4,"text":"This is page 4"})");
}

TEST_F(OcrPdf, PageRanges) {
  struct Pripad {
    uint32_t od, pocet;
    std::vector<uint32_t> strany;
  };
  // Starting at 0 counts as starting at 1. A start past the end or a count of zero gives an empty
  // array and no error. In the last case start plus count would wrap round to 0 in 32 bits, and it
  // must still select nothing.
  for (const auto& p : {Pripad{0, 2, {1, 2}}, Pripad{6, 10, {}}, Pripad{3, 0, {}}, Pripad{4294967295u, 1, {}}}) {
    auto c = precti(pdf_, p.od, p.pocet);
    ASSERT_TRUE(c.odpoved.ok()) << c.odpoved.error();
    EXPECT_EQ(cisla_stran(c.udalosti), p.strany) << p.od << "+" << p.pocet;
    EXPECT_EQ(*c.odpoved, json(c.udalosti));
    EXPECT_TRUE(c.odpoved->is_array());
    for (size_t i = 0; i < p.strany.size(); ++i)
      EXPECT_EQ(c.odpoved->at(i).at("text"), "This is page " + std::to_string(p.strany[i]));
  }
}

TEST_F(OcrPdf, PageCountAndTheUpperCaseEnding) {
  EXPECT_EQ(*services::ocr_pocet_stran(pdf_.string()), 5u);
  fs::copy_file(pdf_, slozka_ / "scan.PDF");
  EXPECT_EQ(*services::ocr_pocet_stran((slozka_ / "scan.PDF").string()), 5u);
  auto c = precti(slozka_ / "scan.PDF", 2, 1);
  ASSERT_TRUE(c.odpoved.ok()) << c.odpoved.error();
  // The additional braces matter: this is an array with one object in it, while one pair fewer
  // would make it the object itself.
  EXPECT_EQ(*c.odpoved, (json{{{"strana", 2}, {"text", "This is page 2"}}}));
}

TEST_F(OcrPdf, PageCountFromManyThreadsAtOnce) {
  std::vector<std::thread> vlakna;
  std::array<uint32_t, 4> vysledky{};
  for (size_t i = 0; i < vysledky.size(); ++i)
    vlakna.emplace_back([&, i] {
      // Each thread writes only its own slot, so no lock is needed, and the slots are read after
      // all threads have been joined.
      for (int k = 0; k < 10; ++k) vysledky[i] = services::ocr_pocet_stran(pdf_.string()).value();
    });
  for (auto& v : vlakna) v.join();
  for (auto n : vysledky) EXPECT_EQ(n, 5u);
}

// The two runs share the file but not their pages, 1 to 2 and 3 to 4. The second record of each
// would show a mix-up between jobs running side by side.
TEST_F(OcrPdf, TwoJobsAtOnceEachGetTheirOwnPages) {
  Cteni a, b;
  std::thread ta([&] { a = precti(pdf_, 1, 2); });
  std::thread tb([&] { b = precti(pdf_, 3, 2); });
  ta.join();
  tb.join();
  ASSERT_TRUE(a.odpoved.ok() && b.odpoved.ok());
  EXPECT_EQ(a.odpoved->at(1).at("text"), "This is page 2");
  EXPECT_EQ(b.odpoved->at(1).at("text"), "This is page 4");
}

TEST_F(Ocr, BlankPageStillGivesItsRecordAndEvent) {
  auto pdf = slozka_ / "blank.pdf";
  ocr_test::vytvor_pdf(pdf, {"", "This is page 2"});
  auto c = precti(pdf, 1, 10);
  ASSERT_TRUE(c.odpoved.ok()) << c.odpoved.error();
  EXPECT_EQ(*c.odpoved, (json{{{"strana", 1}, {"text", ""}}, {{"strana", 2}, {"text", "This is page 2"}}}));
  EXPECT_EQ(c.udalosti.size(), 2u);
}

TEST_F(Ocr, PageOverThePixelBudgetEndsTheRunAfterTheEarlierPages) {
  // Page 2 is a sliver: 2480 pixels wide it would be 2480 × 248000 pixels.
  auto pdf = slozka_ / "sliver.pdf";
  // The height follows from 2480 × 1000 / 10 = 248000, about 615 million pixels against a limit of
  // 100 million. Page 3 would fit again, so its missing event shows that the run ends at the
  // failure instead of skipping the page.
  ocr_test::vytvor_pdf_rozmery(pdf, {{420, 140}, {10, 1000}, {420, 140}});
  auto c = precti(pdf, 1, 10);
  ASSERT_FALSE(c.odpoved.ok());
  EXPECT_EQ(c.odpoved.error(),
            "stranu 2 se nepodařilo vykreslit: strana by měla 2480 × 248000 pixelů, víc než se dá číst (nejvýš 100 "
            "milionů)");
  EXPECT_EQ(cisla_stran(c.udalosti), (std::vector<uint32_t>{1}));
  EXPECT_EQ(c.udalosti[0].at("text"), "This is page 1");
}

TEST_F(Ocr, PicturesGiveOnePageWhateverTheRange) {
  zapis(slozka_ / "two-lines.png", ocr_test::png_s_textem(kDvaRadky));
  zapis(slozka_ / "turned.jpg", ocr_test::jpeg_otoceny_exif(kDvaRadky));
  for (const char* jmeno : {"two-lines.png", "turned.jpg"}) {
    // From page 7 with a count of 0 a PDF would give nothing, but a picture must still come back
    // as page 1. turned.jpg holds the same lines sideways and has to give the same text.
    for (auto [od, pocet] : {std::pair{1u, 10u}, std::pair{7u, 0u}}) {
      auto c = precti(slozka_ / jmeno, od, pocet);
      ASSERT_TRUE(c.odpoved.ok()) << jmeno << ": " << c.odpoved.error();
      EXPECT_EQ(*c.odpoved, (json{{{"strana", 1}, {"text", kDvaRadkyText}}})) << jmeno;
      EXPECT_EQ(c.udalosti.size(), 1u);
    }
    EXPECT_EQ(*services::ocr_pocet_stran((slozka_ / jmeno).string()), 1u);
  }
}

TEST_F(Ocr, PictureWithoutTextIsEmptyNotAnError) {
  // At 2000 pixels the picture is wider than each of the sizes 1600, 1000 and 800 that the rules
  // offer for another try, and finding nothing must still end as an empty text.
  zapis(slozka_ / "white.png", ocr_test::prazdne_png(2000, 300));
  auto c = precti(slozka_ / "white.png", 1, 1);
  ASSERT_TRUE(c.odpoved.ok()) << c.odpoved.error();
  EXPECT_EQ(*c.odpoved, (json{{{"strana", 1}, {"text", ""}}}));
  EXPECT_EQ(c.udalosti.size(), 1u);
}

TEST_F(Ocr, AListenerThatThrowsDoesNotStopTheJob) {
  auto pdf = slozka_ / "two.pdf";
  ocr_test::vytvor_pdf(pdf, {"This is page 1", "This is page 2"});
  int volani = 0;
  // Two calls are expected although the first one throws: an exception loses neither the remaining
  // pages nor the listener's later events.
  auto odpoved = services::ocr_precti(pdf.string(), 1, 2, [&](const json&) {
    ++volani;
    throw std::runtime_error("page closed");
  });
  ASSERT_TRUE(odpoved.ok()) << odpoved.error();
  EXPECT_EQ(odpoved->size(), 2u);
  EXPECT_EQ(volani, 2);
}

TEST_F(Ocr, BrokenAndHostileFilesGiveTheirTexts) {
  zapis(slozka_ / "garbage.pdf", "this is not a PDF at all, just some text\n");
  zapis(slozka_ / "empty.pdf", "");
  zapis(slozka_ / "locked.pdf", ocr_test::pdf_s_heslem());
  zapis(slozka_ / "garbage.png", "\x01\x02 definitely not a picture");
  zapis(slozka_ / "empty.jpg", "");
  // 20000 × 20000 is 400 million pixels and 60000 × 2000 is 120 million, both over the limit of
  // 100 million. The second has a modest height, so it is the product that has to be checked. Both
  // files are tiny, which means the refusal rests on the declared size.
  zapis(slozka_ / "bomb.png", ocr_test::png_hlavicka(20000, 20000));
  zapis(slozka_ / "bomb.jpg", ocr_test::jpeg_hlavicka(60000, 2000));
  // A folder with a picture's name opens a case of its own, as the error must come from reading a
  // directory and not from decoding.
  fs::create_directory(slozka_ / "folder.png");

  const std::string neni = "přílohu se nepodařilo přečíst: No such file or directory (os error 2)";
  struct Pripad {
    std::string jmeno;
    std::string chyba;  // a text ending in ": " is a prefix, the cause being the library's
  };
  const Pripad pripady[] = {
      {"missing.pdf", neni},
      {"missing.png", neni},
      {"folder.png", "přílohu se nepodařilo přečíst: Is a directory (os error 21)"},
      {"garbage.pdf", "PDF se nepodařilo otevřít: "},
      {"empty.pdf", "PDF se nepodařilo otevřít: "},
      {"locked.pdf", "PDF se nepodařilo otevřít: dokument je chráněný heslem"},
      {"garbage.png", "obrázek se nepodařilo přečíst: "},
      {"empty.jpg", "obrázek se nepodařilo přečíst: "},
      {"bomb.png", "obrázek se nepodařilo přečíst: obrázek má 20000 × 20000 pixelů, víc než se dá číst (nejvýš 100 "
                   "milionů)"},
      {"bomb.jpg", "obrázek se nepodařilo přečíst: obrázek má 60000 × 2000 pixelů, víc než se dá číst (nejvýš 100 "
                   "milionů)"},
  };
  for (const auto& p : pripady) {
    auto c = precti(slozka_ / p.jmeno, 1, 10);
    ASSERT_FALSE(c.odpoved.ok()) << p.jmeno;
    // For a prefix the message must also be longer than the prefix, so an empty cause from the
    // library fails the test.
    if (p.chyba.ends_with(": "))
      EXPECT_TRUE(c.odpoved.error().starts_with(p.chyba) && c.odpoved.error().size() > p.chyba.size())
          << p.jmeno << ": " << c.odpoved.error();
    else
      EXPECT_EQ(c.odpoved.error(), p.chyba) << p.jmeno;
    EXPECT_TRUE(c.udalosti.empty()) << p.jmeno;

    auto pocet = services::ocr_pocet_stran((slozka_ / p.jmeno).string());
    // The ending alone decides here: anything not named as a PDF counts as one page, even when it
    // is missing or a folder.
    if (!services::ocr::je_pdf(p.jmeno)) {
      EXPECT_EQ(*pocet, 1u) << p.jmeno;  // never opened
    } else {
      ASSERT_FALSE(pocet.ok()) << p.jmeno;
      // Cutting the message to the expected length serves both kinds of entry, the full texts and
      // the prefixes.
      EXPECT_EQ(pocet.error().substr(0, p.chyba.size()), p.chyba) << p.jmeno;
    }
  }
}

TEST_F(Ocr, EmptyLanguageFolder) {
  // An existing folder without data and, further down, a folder that does not exist must look the
  // same: an empty list, and the same refusal when reading.
  prostredi_.nastav("TESSDATA_PREFIX", slozka_s_jazyky(slozka_, {}).string());
  EXPECT_EQ(*services::ocr_jazyky(), json::array());
  // The recogniser is made before the file is touched: even a missing file gets this text.
  for (const char* soubor : {"missing.pdf", "missing.png"}) {
    auto c = precti(slozka_ / soubor, 1, 1);
    ASSERT_FALSE(c.odpoved.ok());
    EXPECT_EQ(c.odpoved.error(), kZadnyJazyk);
  }
  prostredi_.nastav("TESSDATA_PREFIX", (slozka_ / "no-such-folder").string());
  EXPECT_EQ(*services::ocr_jazyky(), json::array());
  // No listener is needed here, since the job fails before there is a page to report.
  EXPECT_EQ(services::ocr_precti("x.png", 1, 1, nullptr).error(), kZadnyJazyk);
}

TEST_F(Ocr, LanguageListInTesseractOrderWithoutHelperData) {
  auto slozka = slozka_s_jazyky(slozka_, {"eng", "ces"});
  // From here on come entries that must stay out of the tags: orientation data, a hidden file, a
  // file with another ending and script data in a subfolder.
  zapis(slozka / "osd.traineddata", "x");
  zapis(slozka / ".hidden.traineddata", "x");
  zapis(slozka / "notes.txt", "x");
  fs::create_directory(slozka / "script");
  zapis(slozka / "script" / "Latin.traineddata", "x");
  // The link leads from script back to the language folder, so ces turns up again as
  // script/loop/ces, and following it on would never end by itself.
  fs::create_directory_symlink("..", slozka / "script" / "loop");
  prostredi_.nastav("TESSDATA_PREFIX", slozka.string());
  auto data = services::ocr::jazyky_ve_slozce(slozka);
  ASSERT_TRUE(data.ok()) << data.error();
  // Only the first steps round the loop back up are listed.
  EXPECT_EQ(data->at(0), "ces");
  EXPECT_EQ(data->at(1), "eng");
  EXPECT_EQ(data->at(2), "script/Latin");
  EXPECT_EQ(data->at(3), "script/loop/ces");
  // The pages get language tags, each once; script data is no language of its own.
  auto jazyky = services::ocr_jazyky();
  ASSERT_TRUE(jazyky.ok()) << jazyky.error();
  // ces is found directly and again through the loop, yet its tag "cs" may appear only once.
  EXPECT_EQ(*jazyky, json::array({"cs", "en"}));

  // A path that is a plain file is an error, unlike a missing folder, which counts as having no
  // languages.
  prostredi_.nastav("TESSDATA_PREFIX", (slozka / "notes.txt").string());
  auto chyba = services::ocr_jazyky();
  ASSERT_FALSE(chyba.ok());
  EXPECT_EQ(chyba.error(), "jazyky pro čtení textu se nepodařilo zjistit: Not a directory (os error 20)");
}

TEST_F(Ocr, ProfileLanguagePicksTheRecogniser) {
  struct Pripad {
    std::vector<std::string> nainstalovane;
    std::vector<std::pair<const char*, const char*>> promenne;
    std::string jazyk;
  };
  // LANGUAGE goes before LC_ALL, and LC_ALL before LANG. LANGUAGE may list several wishes: in
  // "de:en:cs" German is not installed, so English wins, although Czech is there too.
  const Pripad pripady[] = {
      {{"ces", "eng"}, {{"LANGUAGE", "cs"}}, "ces"},
      {{"ces", "eng"}, {{"LANGUAGE", "en_GB"}}, "eng"},
      {{"ces", "eng"}, {{"LANGUAGE", "de:en:cs"}}, "eng"},
      {{"ces", "eng"}, {{"LANG", "cs_CZ.UTF-8"}}, "ces"},
      {{"ces", "eng"}, {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "cs_CZ.UTF-8"}}, "eng"},
      {{"ces", "eng"}, {{"LANGUAGE", "cs"}, {"LC_ALL", "en_US.UTF-8"}}, "ces"},
      // no profile language installed: the first installed one
      {{"ces", "eng"}, {{"LANG", "C.UTF-8"}}, "ces"},
      {{"eng"}, {{"LANGUAGE", "cs"}}, "eng"},
      {{"ces", "eng"}, {{"LANGUAGE", "fr"}}, "ces"},
  };
  for (const auto& p : pripady) {
    // Clears the LANGUAGE=en of SetUp for this case, otherwise it would override the cases that
    // set only LANG or LC_ALL. The folder is new each time as well, because links left from the
    // previous case would be in the way.
    Prostredi prostredi;
    DocasnaSlozka d;
    prostredi.nastav("TESSDATA_PREFIX", slozka_s_jazyky(d, p.nainstalovane).string());
    for (auto [jmeno, hodnota] : p.promenne) prostredi.nastav(jmeno, hodnota);
    auto cteni = services::ocr::priprav_cteni_textu();
    ASSERT_TRUE(cteni.ok()) << cteni.error();
    EXPECT_EQ((*cteni)->jazyk(), p.jazyk) << p.promenne[0].first << "=" << p.promenne[0].second;
  }
}

TEST_F(Ocr, CzechProfileReadsCzechLetters) {
  prostredi_.nastav("LANGUAGE", "cs");
  // The accented letters are the point of the test: they come back intact only if the profile
  // language leads to the Czech data.
  zapis(slozka_ / "cz.png", ocr_test::png_s_textem({"Šíp letí přes řeku", "žena čte knihu"}));
  auto c = precti(slozka_ / "cz.png", 1, 1);
  ASSERT_TRUE(c.odpoved.ok()) << c.odpoved.error();
  EXPECT_EQ(c.odpoved->at(0).at("text"), "Šíp letí přes řeku\nžena čte knihu");
}

TEST_F(Ocr, UnreadableLanguageData) {
  auto slozka = slozka_s_jazyky(slozka_, {"eng"});
  // The name sorts before "eng", which makes the broken data the first in the list and so the one
  // used when no profile language is installed.
  zapis(slozka / "aaa.traineddata", "not language data");
  prostredi_.nastav("TESSDATA_PREFIX", slozka.string());
  // The user's language still works although the first listed one is broken.
  auto cteni = services::ocr::priprav_cteni_textu();
  ASSERT_TRUE(cteni.ok()) << cteni.error();
  EXPECT_EQ((*cteni)->jazyk(), "eng");

  // French is not installed, so the choice falls to the first listed data. That is the broken one,
  // and the message has to name it and its folder.
  prostredi_.nastav("LANGUAGE", "fr");
  auto chyba = services::ocr::priprav_cteni_textu();
  ASSERT_FALSE(chyba.ok());
  EXPECT_EQ(chyba.error(), "čtení textu se nepodařilo připravit: jazyková data aaa ve složce " + slozka.string() +
                               " nejdou načíst");
}

// Returns how many threads OpenMP really grants when four are asked for. single lets one thread
// write n, so the team does not race on it, and the end of the parallel block makes the value
// visible to the caller.
int vlaken_v_tymu() {
  int n = 0;
#pragma omp parallel num_threads(4)
  {
#pragma omp single
    n = omp_get_num_threads();
  }
  return n;
}

TEST(OcrVlakna, AJobCapsTesseractTeamsOnItsThread) {
  // A separate thread keeps the setting away from the thread that runs the other tests. The first
  // check matters: if the machine gave only one thread anyway, a 1 inside the scope would prove
  // nothing. The last one shows that the cap ends with the object.
  std::thread([] {
    ASSERT_GT(vlaken_v_tymu(), 1);
    {
      services::ocr::JedenVlaknovyTym tym;
      EXPECT_EQ(vlaken_v_tymu(), 1);
    }
    EXPECT_GT(vlaken_v_tymu(), 1);
  }).join();
}

}  // namespace

namespace {

// Resident memory in KiB from /proc/self/status ("VmRSS", "VmHWM").
long pamet_kib(const char* pole) {
  std::ifstream in("/proc/self/status");
  std::string radek;
  // The name must stand at the start of the line. The number is read from one character past it,
  // where atol skips blanks and stops before the unit. A missing field gives -1.
  while (std::getline(in, radek))
    if (radek.rfind(pole, 0) == 0) return std::atol(radek.c_str() + std::strlen(pole) + 1);
  return -1;
}

}  // namespace

// A huge attachment is refused without being read into memory; a large PDF below the limit
// is read where it lies, not copied into memory first.
TEST_F(Ocr, AHugeFileIsRefusedWithoutFillingMemory) {
  struct Pripad {
    const char* jmeno;
    const char* zacatek;
    uint64_t velikost;
    std::string chyba;  // a text ending in ": " is a prefix, the cause being the library's
  } pripady[] = {
      {"velky.pdf", "%PDF-1.4\n", 3ull << 30,
       "PDF se nepodařilo otevřít: soubor je větší než 1024 MiB, víc než se dá číst"},
      {"velky.png", "\x89PNG\r\n\x1a\n", 3ull << 30,
       "přílohu se nepodařilo přečíst: soubor je větší než 512 MiB, víc než se dá číst"},
      {"poskozeny.pdf", "%PDF-1.4\n", 256ull << 20, "PDF se nepodařilo otevřít: "},
  };
  // Three GiB is over both limits, 1024 MiB for PDFs and 512 MiB for other files. The 256 MiB file
  // is under the PDF limit, so it gets as far as the PDF library and fails there.
  for (const auto& p : pripady) {
    fs::path soubor = slozka_ / p.jmeno;
    zapis(soubor, p.zacatek);
    fs::resize_file(soubor, p.velikost);  // sparse: no disk space taken
    // Resets the peak so that it measures this read only.
    std::ofstream("/proc/self/clear_refs") << "5";
    // The temporary stream above is closed at the end of its statement, so the reset has taken
    // place before this starting value is read.
    long pred = pamet_kib("VmRSS:");
    auto pocet = services::ocr_pocet_stran(soubor.string());
    long spicka = pamet_kib("VmHWM:");
    std::string chyba;
    if (services::ocr::je_pdf(p.jmeno)) {
      ASSERT_FALSE(pocet.ok()) << p.jmeno;
      chyba = pocet.error();
    } else {
      // The reader alone: a job also loads its recogniser, which has nothing to do with the file.
      auto obsah = services::ocr::precti_soubor(soubor.string());
      // Counting the pages of a picture does not open it, so the peak is taken again after the
      // real read. The full job for the error text comes later, outside the measurement.
      spicka = pamet_kib("VmHWM:");
      ASSERT_FALSE(obsah.ok()) << p.jmeno;
      auto cteni = precti(soubor, 1, 1);
      ASSERT_FALSE(cteni.odpoved.ok()) << p.jmeno;
      chyba = cteni.odpoved.error();
    }
    if (p.chyba.ends_with(": "))
      EXPECT_EQ(chyba.rfind(p.chyba, 0), 0u) << p.jmeno << ": " << chyba;
    else
      EXPECT_EQ(chyba, p.chyba) << p.jmeno;
    // Skipped when /proc gave no figure. The allowance of 64 MiB is far below the smallest file
    // here, 256 MiB, so a copy of the whole file in memory would exceed it.
    if (pred > 0 && spicka > 0) EXPECT_LT(spicka - pred, 64 * 1024) << p.jmeno << ": the peak grew by " << spicka - pred << " KiB";
    fs::remove(soubor);
  }
}
