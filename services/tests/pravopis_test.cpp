// Spelling suggestions from Enchant with the installed hunspell dictionaries (en-US, cs).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "services/pravopis.h"

using namespace services::pravopis;

namespace {

// Sets the locale variables for one case and restores them after; Enchant's personal word
// lists go to a temp folder, never the user's.
class Prostredi : public ::testing::Test {
 protected:
  // The old values are saved before being cleared, so each case starts with no locale variable
  // set, whatever the developer's shell exports.
  void SetUp() override {
    for (const char* jmeno : kJmena) {
      const char* v = getenv(jmeno);
      // A variable that was not set is kept as nullopt, distinct from one set to an empty string,
      // so TearDown can unset it again. The text is copied because getenv's pointer need not
      // survive the unsetenv below.
      puvodni_.emplace_back(jmeno, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(jmeno);
    }
    // mkdtemp writes the generated name over the six X characters, so it needs a writable array
    // and not a string literal.
    char vzor[] = "/tmp/korvelin-pravopis-XXXXXX";
    slozka_ = mkdtemp(vzor);
    setenv("XDG_CONFIG_HOME", slozka_.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [jmeno, hodnota] : puvodni_) {
      if (hodnota) setenv(jmeno, hodnota->c_str(), 1);
      else unsetenv(jmeno);
    }
    std::filesystem::remove_all(slozka_);
  }
  // Leaving out the second argument does not touch LANGUAGE, which SetUp has already cleared.
  void jazyk(const char* lang, const char* language = nullptr) {
    setenv("LANG", lang, 1);
    if (language) setenv("LANGUAGE", language, 1);
  }

 private:
  // XDG_CONFIG_HOME is listed with the locale variables so that the temporary folder set in SetUp
  // is undone by the same loop in TearDown.
  static constexpr const char* kJmena[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE", "XDG_CONFIG_HOME"};
  std::vector<std::pair<const char*, std::optional<std::string>>> puvodni_;
  std::string slozka_;
};

std::string opakuj(const std::string& kus, int krat) {
  std::string s;
  for (int i = 0; i < krat; ++i) s += kus;
  return s;
}

bool obsahuje(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

// A string that is not valid UTF-8 comes back empty as a whole: \xC3 opens a two-byte sequence,
// and "(" cannot continue it.
TEST(Orezani, UnicodeWhiteSpaceAtBothEnds) {
  struct {
    const char* vstup;
    const char* vystup;
  } pripady[] = {
      {"  slovo\t\n", "slovo"},
      {"\u00A0\u3000slovo\u2028\u202F", "slovo"},
      {"\u0085\u000Bslovo\u200A", "slovo"},
      {"dvě slova ", "dvě slova"},
      {" \u2003 ", ""},
      {"", ""},
      {"\u200Bslovo", "\u200Bslovo"},  // zero width space is not White_Space
      {"\xC3(", ""},                    // not UTF-8
  };
  for (const auto& p : pripady) EXPECT_EQ(orizni(p.vstup), p.vystup) << p.vstup;
}

// White space inside the word rules out a lookup, the no-break space and the newline included.
TEST(Orezani, OnlyOneWordOfUpTo64CodePointsIsLookedUp) {
  struct {
    std::string slovo;
    bool hledat;
  } pripady[] = {
      {"slovo", true},
      {"", false},
      {"dvě slova", false},
      {"dvě\u00A0slova", false},
      {"řádek\nřádek", false},
      {std::string(64, 'a'), true},
      {std::string(65, 'a'), false},
      {opakuj("č", 64), true},  // 128 bytes, 64 code points
      {opakuj("č", 65), false},
  };
  for (const auto& p : pripady) EXPECT_EQ(lze_hledat(p.slovo), p.hledat) << p.slovo;
}

// LC_ALL and LC_MESSAGES each win over LANG, and the codeset and the @ modifier are dropped.
// LANGUAGE goes first, but only under a real locale: with LANG=en_US.UTF-8 the list cs_CZ:en gives
// cs-CZ, while with LANG=C the value cs_CZ is ignored and there is no language.
TEST_F(Prostredi, DisplayLanguageFromTheLocale) {
  struct {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* language;
    std::optional<std::string> jazyk;
  } pripady[] = {
      {nullptr, nullptr, "cs_CZ.UTF-8", nullptr, "cs-CZ"},
      {"en_GB.UTF-8", nullptr, "cs_CZ.UTF-8", nullptr, "en-GB"},
      {nullptr, "cs_CZ@euro", "en_US.UTF-8", nullptr, "cs-CZ"},
      {nullptr, nullptr, "en_US.UTF-8", "cs_CZ:en", "cs-CZ"},
      {nullptr, nullptr, "C", "cs_CZ", std::nullopt},
      {nullptr, nullptr, "C.UTF-8", nullptr, std::nullopt},
      {nullptr, nullptr, "POSIX", nullptr, std::nullopt},
      {nullptr, nullptr, nullptr, nullptr, std::nullopt},
  };
  for (const auto& p : pripady) {
    // All four variables are written or unset for each row, so nothing carries over from the row
    // before.
    for (auto [jmeno, hodnota] : {std::pair{"LC_ALL", p.lc_all}, {"LC_MESSAGES", p.lc_messages}, {"LANG", p.lang},
                                  {"LANGUAGE", p.language}}) {
      if (hodnota) setenv(jmeno, hodnota, 1);
      else unsetenv(jmeno);
    }
    EXPECT_EQ(jazyk_uzivatele(), p.jazyk) << (p.lang ? p.lang : "-");
  }
}

// The comparison with en-US ignores letter case: "EN-us" keeps its spelling and gets no second
// entry. en-GB is a different tag, so en-US still follows it.
TEST(Kandidati, EnglishLastUnlessItIsTheDisplayLanguage) {
  using V = std::vector<std::string>;
  EXPECT_EQ(jazykove_kandidaty(std::nullopt), (V{"en-US"}));
  EXPECT_EQ(jazykove_kandidaty("cs-CZ"), (V{"cs-CZ", "en-US"}));
  EXPECT_EQ(jazykove_kandidaty("en-US"), (V{"en-US"}));
  EXPECT_EQ(jazykove_kandidaty("EN-us"), (V{"EN-us"}));
  EXPECT_EQ(jazykove_kandidaty("en-GB"), (V{"en-GB", "en-US"}));
}

TEST_F(Prostredi, EnglishSuggestionsTrimmedAndAtMostFive) {
  jazyk("en_US.UTF-8");
  auto navrhy = navrhni_opravy("wrongg");
  EXPECT_TRUE(obsahuje(navrhy, "wrong")) << ::testing::PrintToString(navrhy);
  EXPECT_LE(navrhy.size(), 5u);
  // The selection is trimmed before the lookup, the no-break space included, so it must give the
  // same list in the same order.
  EXPECT_EQ(navrhni_opravy(" \twrongg\n\u00A0"), navrhy);
  for (const char* slovo : {"Thiss", "teh", "recieve", "acommodation", "xqzt"})
    EXPECT_LE(navrhni_opravy(slovo).size(), 5u) << slovo;
  // The upper bounds above would also hold for an empty list; this exact size shows that the limit
  // is really reached.
  EXPECT_EQ(navrhni_opravy("teh").size(), 5u) << "a common typo has more than five corrections";
  for (const auto& n : navrhni_opravy("Thiss")) EXPECT_NE(n, "Thiss");
}

TEST_F(Prostredi, NothingForCorrectWordsSeveralWordsOrEmptySelection) {
  jazyk("en_US.UTF-8");
  // "hello" gives nothing because it is spelled correctly. The next two contain misspelled words
  // but are more than one word, and the rest trim to nothing.
  for (const char* slovo : {"hello", "Thiss is", "wrongg\u00A0wrongg", "", "  ", "\n"})
    EXPECT_TRUE(navrhni_opravy(slovo).empty()) << slovo;
}

TEST_F(Prostredi, LengthLimitCountsCodePoints) {
  jazyk("cs_CZ.UTF-8");
  // Accented letters count once each: 64 are looked up though they are well over 64 bytes.
  const std::string s64 = "přílišžluťoučký" + opakuj("á", 64 - 15);
  // The prefix has 15 code points, so 50 more letters make 65, one over the limit. The string
  // above has 15 + 49 = 64 code points in 22 + 98 = 120 bytes.
  const std::string s65 = "přílišžluťoučký" + opakuj("á", 65 - 15);
  ASSERT_GT(s64.size(), 64u);
  EXPECT_TRUE(lze_hledat(s64));
  EXPECT_FALSE(lze_hledat(s65));
  EXPECT_TRUE(navrhni_opravy(s65).empty());
}

// Correct Czech words must give no suggestions. An English dictionary asked as well would not know
// them.
TEST_F(Prostredi, CzechDecidesAloneWhenItIsTheDisplayLanguage) {
  jazyk("cs_CZ.UTF-8");
  // Dictionary names use an underscore, unlike the hyphenated tags from jazykove_kandidaty. The
  // test stops here if the Czech dictionary was not chosen, since the checks below would then say
  // nothing about Czech.
  ASSERT_EQ(slovnik_uzivatele(), std::optional<std::string>("cs_CZ"));
  for (const char* spravne : {"příliš", "žluťoučký", "kůň"}) EXPECT_TRUE(navrhni_opravy(spravne).empty()) << spravne;
  EXPECT_TRUE(obsahuje(navrhni_opravy("přílyš"), "příliš"));
}

TEST_F(Prostredi, FallsBackToAmericanEnglish) {
  // The C locales give no display language, which leaves en-US as the sole candidate. The German
  // row relies on no German dictionary being installed, so that the choice moves on to en_US.
  for (const char* lang : {"C", "C.UTF-8", "de_DE.UTF-8"}) {
    jazyk(lang);
    EXPECT_EQ(slovnik_uzivatele(), std::optional<std::string>("en_US")) << lang;
    EXPECT_TRUE(obsahuje(navrhni_opravy("wrongg"), "wrong")) << lang;
    EXPECT_FALSE(navrhni_opravy("slovo").empty()) << lang;  // Czech, so not English
  }
}
