// The rules that decide what is read and how the text looks, without a recogniser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "services/ocr_casti.h"

namespace {

using namespace services::ocr;
using Rozmer = std::pair<uint32_t, uint32_t>;

TEST(OcrPravidla, PdfIsTheEndingInAnyCase) {
  const std::map<std::string, bool> pripady = {
      {"scan.pdf", true},  {"scan.PDF", true}, {"/tmp/a.Pdf", true}, {".pdf", true},   {"pdf", false},
      {".pd", false},      {"scan.pdf.png", false}, {"scan.pdfx", false}, {"", false}, {"x.pdf ", false},
      {"scan_pdf", false}, {"a.\xC3\xA1pdf", false},
  };
  for (const auto& [cesta, pdf] : pripady) EXPECT_EQ(je_pdf(cesta), pdf) << cesta;
}

TEST(OcrPravidla, PageRangeOfOneRun) {
  struct Pripad {
    uint32_t od, pocet, stran;
    std::optional<Rozmer> rozsah;
  };
  const Pripad pripady[] = {
      {4, 10, 5, Rozmer{4, 5}},          {0, 2, 5, Rozmer{1, 2}},   {1, 2, 5, Rozmer{1, 2}},
      {6, 10, 5, std::nullopt},          {1, 0, 5, std::nullopt},   {0, 0, 5, std::nullopt},
      {1, 4294967295u, 5, Rozmer{1, 5}}, {5, 1, 5, Rozmer{5, 5}},   {1, 10, 0, std::nullopt},
      {4294967295u, 4294967295u, 4294967295u, Rozmer{4294967295u, 4294967295u}},
  };
  for (const auto& p : pripady)
    EXPECT_EQ(rozsah_stran(p.od, p.pocet, p.stran), p.rozsah) << p.od << " " << p.pocet << " " << p.stran;
}

TEST(OcrPravidla, TextFromLinesTrimsLineEndsAndTheWhole) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> pripady = {
      {{"  Abc  ", "def"}, "  Abc\ndef"},
      {{"Abc", "   ", "def"}, "Abc\n\ndef"},
      {{"Abc", "   "}, "Abc"},
      {{}, ""},
      {{" ", "\t"}, ""},
      {{"Abc\n", "def\n"}, "Abc\ndef"},
      // Unicode white space at the end goes too; a no-break space inside stays.
      {{"a\xC2\xA0" "b\xC2\xA0", "c\xE3\x80\x80", "d\xE2\x80\xAF\xE2\x80\x8A"}, "a\xC2\xA0" "b\nc\nd"},
      // Not white space: U+200B and a broken byte.
      {{"x\xE2\x80\x8B", "y\xFF"}, "x\xE2\x80\x8B\ny\xFF"},
  };
  for (const auto& [radky, text] : pripady) EXPECT_EQ(text_z_radku(radky), text);
}

TEST(OcrPravidla, SmallerSizesForAPictureWithoutText) {
  const std::vector<std::tuple<uint32_t, uint32_t, std::vector<Rozmer>>> pripady = {
      {1200, 600, {{1000, 500}, {800, 400}}},
      {1600, 800, {{1000, 500}, {800, 400}}},
      {1601, 1601, {{1600, 1600}, {1000, 1000}, {800, 800}}},
      {800, 600, {}},
      {500, 500, {}},
      {5000, 3, {{1600, 1}, {1000, 1}, {800, 1}}},
      {3000, 10, {{1600, 5}, {1000, 3}, {800, 2}}},
      {0, 100, {}},
      {100, 0, {}},
  };
  for (const auto& [w, h, zkusy] : pripady) EXPECT_EQ(zmenseni_obrazku(w, h), zkusy) << w << "x" << h;
}

// A recogniser that answers each pass from a script and records the passes asked for.
struct Skript {
  std::vector<framework::Result<std::string>> odpovedi;
  std::vector<std::optional<Rozmer>> pruchody;
  framework::Result<std::string> operator()(std::optional<Rozmer> r) {
    pruchody.push_back(r);
    auto o = odpovedi.at(pruchody.size() - 1);
    return o;
  }
};

TEST(OcrPravidla, RetriesStopAtTheFirstTextOrError) {
  using R = framework::Result<std::string>;
  {
    Skript s{{R("Abc")}, {}};
    auto t = cti_s_opakovanim(2000, 1000, std::ref(s));
    EXPECT_EQ(*t, "Abc");
    EXPECT_EQ(s.pruchody.size(), 1u);
  }
  {  // white space only counts as nothing; the first text at a smaller size wins
    Skript s{{R(""), R(" \n "), R("found")}, {}};
    auto t = cti_s_opakovanim(2000, 1000, std::ref(s));
    EXPECT_EQ(*t, "found");
    ASSERT_EQ(s.pruchody.size(), 3u);
    EXPECT_EQ(s.pruchody[0], std::nullopt);
    EXPECT_EQ(s.pruchody[1], (Rozmer{1600, 800}));
    EXPECT_EQ(s.pruchody[2], (Rozmer{1000, 500}));
  }
  {  // nothing anywhere: the empty text of the first pass, not an error
    Skript s{{R(""), R(""), R("")}, {}};
    auto t = cti_s_opakovanim(1200, 100, std::ref(s));
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(*t, "");
    EXPECT_EQ(s.pruchody.size(), 3u);
  }
  {  // a failing smaller pass ends the read although the full size worked
    Skript s{{R(""), R(framework::error("obrázek se nepodařilo zmenšit: x")), R("never")}, {}};
    auto t = cti_s_opakovanim(2000, 1000, std::ref(s));
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error(), "obrázek se nepodařilo zmenšit: x");
    EXPECT_EQ(s.pruchody.size(), 2u);
  }
  {  // a failing full-size pass is not retried
    Skript s{{R(framework::error("text se nepodařilo přečíst: x"))}, {}};
    auto t = cti_s_opakovanim(2000, 1000, std::ref(s));
    EXPECT_FALSE(t.ok());
    EXPECT_EQ(s.pruchody.size(), 1u);
  }
}

TEST(OcrPravidla, LocaleEntriesAsTesseractCodes) {
  const std::map<std::string, std::vector<std::string>> pripady = {
      {"cs", {"ces"}},
      {"cs_CZ.UTF-8", {"ces"}},
      {"en_GB.utf8@euro", {"eng"}},
      {"de-AT", {"deu"}},
      {"pt_BR", {"por"}},
      {"zh_TW.UTF-8", {"chi_tra", "chi_sim"}},
      {"zh_CN", {"chi_sim", "chi_tra"}},
      {"sr_RS@latin", {"srp_latn", "srp"}},
      {"sr_RS", {"srp"}},
      {"ces", {"ces"}},
      {"C", {}},
      {"C.UTF-8", {}},
      {"POSIX", {}},
      {"", {}},
      {"xx_YY", {}},
  };
  for (const auto& [polozka, kody] : pripady) EXPECT_EQ(kody_tesseractu(polozka), kody) << polozka;
}

// The pages get language tags; recognition maps a tag back to the data it came from.
TEST(OcrPravidla, InstalledDataAsLanguageTagsAndBack) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> pripady = {
      {"ces", "cs"},           {"eng", "en"},          {"deu", "de"},           {"nor", "no"},
      {"chi_sim", "zh-Hans"},  {"chi_tra", "zh-Hant"}, {"srp_latn", "sr-Latn"}, {"aze_cyrl", "az-Cyrl"},
      {"enm", "enm"},          {"frk", "frk"},         {"chi_sim_vert", std::nullopt},
      {"script/Latin", std::nullopt}, {"osd_x", std::nullopt},
  };
  for (const auto& [kod, znacka] : pripady) {
    EXPECT_EQ(znacka_jazyka(kod), znacka) << kod;
    if (!znacka) continue;
    auto zpet = kody_tesseractu(*znacka);
    ASSERT_FALSE(zpet.empty()) << *znacka;
    EXPECT_EQ(zpet.front(), kod) << *znacka;
  }
  EXPECT_EQ(kody_tesseractu("en-US"), std::vector<std::string>{"eng"});
}

}  // namespace
