// The text menu's records: WebKit's items as the page receives them, and the JSON form.
#include <gtest/gtest.h>

#include "services/nabidka_textu.h"

using namespace services::nabidka;

namespace {

// Checks, without any window, how raw menu items become the records a page receives. Small
// builders make the raw items; preved_polozky turns them into a list of records, a map from id to
// the action that may be run later, and a flag for the spelling marker. The other functions build
// on that result: zapni_upravy_vyberu enables what a selection allows, s_navrhy puts suggestions
// in front, and do_json gives the text form.
SurovaPolozka prikaz(int akce, std::string popisek, bool zapnuto = true) {
  SurovaPolozka s;
  s.akce = akce;
  s.popisek = std::move(popisek);
  s.zapnuto = zapnuto;
  return s;
}
SurovaPolozka oddelovac() {
  SurovaPolozka s;
  s.druh = Druh::Oddelovac;
  return s;
}
SurovaPolozka podnabidka(std::string popisek, std::vector<SurovaPolozka> deti) {
  SurovaPolozka s;
  s.akce = 10000;
  s.popisek = std::move(popisek);
  s.druh = Druh::Podnabidka;
  s.deti = std::move(deti);
  return s;
}

// Every entry without a name shows as "-", a submenu as well as a separator, so tests that care
// which of the two it is check druh too.
std::vector<std::string> nazvy(const std::vector<PolozkaNabidky>& polozky) {
  std::vector<std::string> v;
  for (const auto& p : polozky) v.push_back(p.nazev.empty() ? "-" : p.nazev);
  return v;
}

// WebKitGTK's menu for a misspelled word in a text area.
std::vector<SurovaPolozka> menu_textoveho_pole() {
  return {prikaz(21, "wrong"), prikaz(21, "wring"), oddelovac(), prikaz(23, "_Ignore Spelling"),
          prikaz(24, "_Learn Spelling"), oddelovac(), prikaz(15, "Cu_t"), prikaz(14, "_Copy"),
          prikaz(16, "_Paste", false), prikaz(17, "_Delete"), oddelovac(), prikaz(18, "Select _All"), oddelovac(),
          prikaz(44, "Insert _Emoji"), prikaz(13, "_Reload"), podnabidka("_Input Methods", {prikaz(10000, "Simple")})};
}

}  // namespace

TEST(Popisky, AccessKeyMarksGo) {
  // Each input goes through both functions, and each function leaves the other's mark alone.
  struct Pripad {
    const char* vstup;
    const char* ampersandy;
    const char* podtrzitka;
  } pripady[] = {
      {"&Copy", "Copy", "&Copy"},
      {"Fish && Chips", "Fish & Chips", "Fish && Chips"},
      {"End&", "End", "End&"},
      {"&&&", "&", "&&&"},
      {"Cu_t", "Cu_t", "Cut"},
      {"a__b_", "a__b_", "a_b"},
      {"___", "___", "_"},
      {"", "", ""},
      {"Příliš_ž", "Příliš_ž", "Přílišž"},
  };
  for (const auto& p : pripady) {
    // A doubled mark stands for one literal character and a single one disappears, even at the
    // end: "&&&" gives "&", and "a__b_" gives "a_b".
    EXPECT_EQ(odstran_ampersandy(p.vstup), p.ampersandy) << p.vstup;
    EXPECT_EQ(odstran_podtrzitka(p.vstup), p.podtrzitka) << p.vstup;
  }
}

TEST(PrevodNabidky, EditableMenuKeepsWhatCanRunAndOneSpellingMarker) {
  auto n = preved_polozky(menu_textoveho_pole(), true);
  // Both suggestions and the ignore and learn items shrink to one marker in the place of the
  // first. The separators around them stay, which is why two dashes stand together.
  EXPECT_EQ(nazvy(n.polozky), (std::vector<std::string>{"undo", "redo", "-", "spellcheck", "-", "-", "cut", "copy",
                                                        "paste", "delete", "-", "selectAll", "-"}));
  EXPECT_TRUE(n.znacka_pravopisu);
  const auto& znacka = n.polozky[3];
  EXPECT_EQ(znacka.popisek, "");
  EXPECT_EQ(znacka.druh, Druh::Prikaz);
  EXPECT_EQ(n.polozky[6].popisek, "Cut");
  EXPECT_EQ(n.polozky[11].popisek, "Select All");
  EXPECT_FALSE(n.polozky[8].zapnuto);
  for (const auto& p : n.polozky) EXPECT_EQ(p.popisek.find('_'), std::string::npos) << p.popisek;
  // Emoji, reload and the input-method submenu cannot be run later: left out.
  for (const auto& p : n.polozky) EXPECT_NE(p.druh, Druh::Podnabidka) << p.popisek;

  // Runnable: undo, redo and the enabled editing items; a disabled paste, the marker and
  // separators are not.
  std::map<int32_t, std::string> ukony;
  // Reduced to id and command name so that the whole set is compared at once: an action too many
  // fails just like a missing one.
  for (const auto& [id, u] : n.ukony) ukony[id] = u.prikaz;
  EXPECT_EQ(ukony, (std::map<int32_t, std::string>{{kIdZpet, "Undo"}, {kIdZnovu, "Redo"}, {14, "Copy"},
                                                   {15, "Cut"}, {17, "Delete"}, {18, "SelectAll"}}));
}

TEST(PrevodNabidky, SelectingTheWordEnablesWhatNeedsASelection) {
  auto n = preved_polozky(menu_textoveho_pole(), true);
  // Brings the menu into the state it has with nothing selected: the three items are disabled and
  // their actions are gone. The call below must restore both, because an enabled item without an
  // action could not run.
  n.polozky[6].zapnuto = n.polozky[7].zapnuto = n.polozky[9].zapnuto = false;  // cut, copy, delete
  n.ukony.erase(14);
  n.ukony.erase(15);
  n.ukony.erase(17);
  zapni_upravy_vyberu(n.polozky, n.ukony);
  for (int i : {6, 7, 9}) EXPECT_TRUE(n.polozky[i].zapnuto) << n.polozky[i].nazev;
  EXPECT_FALSE(n.polozky[8].zapnuto) << "paste does not depend on the selection";
  EXPECT_EQ(n.ukony.at(14).prikaz, "Copy");
  EXPECT_EQ(n.ukony.at(15).prikaz, "Cut");
  EXPECT_EQ(n.ukony.at(17).prikaz, "Delete");
  // Paste came in disabled, so it has no action and must not gain one here.
  EXPECT_FALSE(n.ukony.count(16));
}

TEST(PrevodNabidky, ReadOnlyTextHasNoUndoAndNoMarkerWithoutSpellingItems) {
  auto n = preved_polozky({prikaz(14, "_Copy"), oddelovac(), prikaz(4, "Copy _Link Address")}, false);
  // The false argument marks the text as not editable, which leaves out undo, redo and the
  // separator after them.
  EXPECT_EQ(nazvy(n.polozky), (std::vector<std::string>{"copy", "-", "copyLinkLocation"}));
  EXPECT_FALSE(n.znacka_pravopisu);
  // Has to stop the test when the entry is missing, because operator[] on the next line would
  // quietly insert an empty one.
  ASSERT_TRUE(n.ukony.count(4));
  EXPECT_TRUE(n.ukony[4].kopiruj_odkaz);
}

TEST(PrevodNabidky, SubmenusGoThreeLevelsDeepAndSpellingInsideIsNoMarker) {
  auto ctvrta = podnabidka("d", {prikaz(14, "copy 4")});
  auto treti = podnabidka("c", {prikaz(14, "copy 3"), ctvrta});
  auto druha = podnabidka("b", {prikaz(14, "copy 2"), prikaz(21, "guess"), treti, podnabidka("x", {prikaz(13, "r")})});
  auto n = preved_polozky({druha}, false);
  ASSERT_EQ(n.polozky.size(), 1u);
  EXPECT_FALSE(n.znacka_pravopisu);
  const auto& b = n.polozky[0];
  // Of the four children, the suggestion is dropped without leaving a marker, and "x" goes because
  // its only item, reload, cannot be run. The dash is submenu "c".
  ASSERT_EQ(nazvy(b.deti), (std::vector<std::string>{"copy", "-"}));
  const auto& c = b.deti[1];
  EXPECT_EQ(c.druh, Druh::Podnabidka);
  ASSERT_EQ(c.deti.size(), 2u);
  EXPECT_EQ(c.deti[1].druh, Druh::Podnabidka);
  EXPECT_EQ(c.deti[1].popisek, "d");
  // "b", "c" and "d" are levels one, two and three. The third is kept as an entry, but its own
  // children are cut off.
  EXPECT_TRUE(c.deti[1].deti.empty());
}

TEST(Navrhy, LeadTheMenuWithASeparator) {
  std::vector<PolozkaNabidky> puvodni = preved_polozky({prikaz(14, "_Copy")}, false).polozky;
  // Without suggestions the list stays as it was, with no separator in front.
  EXPECT_EQ(nazvy(s_navrhy(puvodni, {})), (std::vector<std::string>{"copy"}));
  auto s = s_navrhy(puvodni, {"This", "Thins"});
  // Two suggestions, one separator and the original copy item.
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].id, -1);
  EXPECT_EQ(s[1].id, -2);
  EXPECT_EQ(s[1].popisek, "Thins");
  EXPECT_EQ(s[1].nazev, "navrh");
  EXPECT_EQ(s[2].id, 0);
  EXPECT_EQ(s[2].druh, Druh::Oddelovac);
  EXPECT_EQ(s[2].popisek, "");
  EXPECT_EQ(s[3].nazev, "copy");
}

TEST(Navrhy, JsonKeepsTheMembersInOrder) {
  NabidkaTextu n;
  n.okno = "compose-1";
  n.x = -3;
  n.y = 40;
  n.slovo = "Thiss";
  n.polozky = s_navrhy(preved_polozky({podnabidka("_Sub", {prikaz(18, "Select _All")})}, false).polozky, {"This"});
  // Compared as text, so the order of members counts at each level. The submenu keeps its raw
  // number as id and loses the underscore from its label.
  EXPECT_EQ(do_json(n).dump(),
            R"({"okno":"compose-1","x":-3,"y":40,"polozky":[)"
            R"({"id":-1,"nazev":"navrh","popisek":"This","druh":"prikaz","zapnuto":true,"zaskrtnuto":false,"deti":[]},)"
            R"({"id":0,"nazev":"","popisek":"","druh":"oddelovac","zapnuto":true,"zaskrtnuto":false,"deti":[]},)"
            R"({"id":10000,"nazev":"","popisek":"Sub","druh":"podnabidka","zapnuto":true,"zaskrtnuto":false,"deti":[)"
            R"({"id":18,"nazev":"selectAll","popisek":"Select All","druh":"prikaz","zapnuto":true,"zaskrtnuto":false,"deti":[]}]}],)"
            R"("slovo":"Thiss"})");
}
