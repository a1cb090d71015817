/*
 * Exercises the registry layer on a JSON file that plays the registry: values read as text, keys
 * and values deleted below a user's root, hives loaded and unloaded, and deletions recorded for
 * the next restart. Stav writes a document into a temporary folder and opens it; tests act on it
 * directly or through RegistrHive and soustava_nad_registrem, then look at what was stored. A
 * hand-written fake replaces the file where a value must change between two calls.
 */
#include "installation/uklid_webu/registr.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pomocnici.h"

using namespace installation::uklid;
using pomocnici::DocasnaSlozka;
using Json = nlohmann::ordered_json;

namespace {

// Builds one key node in the file's format. Both members are present even when empty, and a node
// can be nested as a subkey of another.
Json klic(Json hodnoty, Json podklice = Json::object()) { return Json{{"podklice", podklice}, {"hodnoty", hodnoty}}; }

struct Stav {
  DocasnaSlozka d;
  // Members are initialized in declaration order, so the folder has to stay declared above the
  // path built from it.
  fs::path soubor = d.cesta / "registr.json";
  std::unique_ptr<Registr> registr;
  explicit Stav(const Json& dokument) {
    pomocnici::zapis(soubor, dokument.dump());
    registr = souborovy_registr(soubor);
  }
  // Parses the file afresh, so a test sees what was really written and not what the registry
  // object holds in memory.
  Json ulozeny() { return Json::parse(pomocnici::precti(soubor)); }
};

}  // namespace

// Strings are UTF-16 with the low byte first: 6b 00 6f 00 is "ko". Zero units at the end are
// dropped, one between characters stays, and an odd last byte is ignored. 3d d8 00 de is the
// surrogate pair D83D DE00 and becomes one four-byte UTF-8 character, while a lone D800 becomes
// the replacement character. A DWORD uses its first four bytes, so 01 00 00 00 99 gives 1 and
// three bytes give nothing.
TEST(PrectiRetezecRegistru, DecodesTheValueBytes) {
  struct Pripad {
    const char* nazev;
    Json hodnota;
    // nullopt marks a value without a text form: a type other than the two string types and DWORD,
    // or a DWORD that is too short.
    std::optional<std::string> text;
  } pripady[] = {
      {"largest DWORD", {{"typ", "REG_DWORD"}, {"hex", "ffffffff"}}, "4294967295"},
      {"DWORD zero", {{"typ", "REG_DWORD"}, {"cislo", 0}}, "0"},
      {"short DWORD", {{"typ", "REG_DWORD"}, {"hex", "010203"}}, std::nullopt},
      {"DWORD with extra bytes", {{"typ", "REG_DWORD"}, {"hex", "0100000099"}}, "1"},
      {"two terminating NULs", {{"typ", "REG_SZ"}, {"hex", "6b006f00000000000000"}}, "ko"},
      {"NUL inside stays", {{"typ", "REG_SZ"}, {"hex", "61000000620000000000"}}, std::string("a\0b", 3)},
      {"no terminator, odd length", {{"typ", "REG_SZ"}, {"hex", "61006200ff"}}, "ab"},
      {"unpaired surrogate", {{"typ", "REG_SZ"}, {"hex", "00d8610000000000"}}, "\xEF\xBF\xBD" "a"},
      {"surrogate pair", {{"typ", "REG_SZ"}, {"hex", "3dd800de0000"}}, "\xF0\x9F\x98\x80"},
      {"expand string unexpanded", {{"typ", "REG_EXPAND_SZ"}, {"text", "%SystemDrive%\\Users\\eva"}}, "%SystemDrive%\\Users\\eva"},
      {"Czech text", {{"typ", "REG_SZ"}, {"text", "Příliš žluťoučký"}}, "Příliš žluťoučký"},
      {"multi string", {{"typ", "REG_MULTI_SZ"}, {"texty", {"a", "b"}}}, std::nullopt},
      {"binary", {{"typ", "REG_BINARY"}, {"hex", "61006200"}}, std::nullopt},
      {"qword", {{"typ", "REG_QWORD"}, {"cislo", 5}}, std::nullopt},
      {"none", {{"typ", "REG_NONE"}, {"hex", ""}}, std::nullopt},
  };
  Json hodnoty = Json::object();
  // The case name is also the value name, so two cases with one name would overwrite each other.
  for (const auto& p : pripady) hodnoty[p.nazev] = p.hodnota;
  Stav s(Json{{"HKEY_LOCAL_MACHINE", klic(Json::object(), Json{{"Klic", klic(hodnoty)}})}});
  ASSERT_TRUE(s.registr);
  Klic k = 0;
  // The key is stored as Klic and opened as KLIC, so the lookup has to ignore letter case.
  ASSERT_EQ(s.registr->otevri(Koren::local_machine, u"KLIC", Pristup::cteni, &k), kUspech);
  for (const auto& p : pripady) EXPECT_EQ(precti_retezec_registru(*s.registr, k, p.nazev), p.text) << p.nazev;
  EXPECT_EQ(precti_retezec_registru(*s.registr, k, "chybi"), std::nullopt);
  s.registr->zavri(k);
}

namespace {
// A value that grows between the size query and the read.
struct RostouciHodnota : Registr {
  long otevri(Koren, const std::u16string&, Pristup, Klic*) override { return kUspech; }
  void zavri(Klic) override {}
  long hodnota(Klic, const std::u16string&, uint32_t* typ, uint8_t* data, uint32_t* velikost) override {
    *typ = kRegSz;
    // The size query answers 6 bytes and the read asks for 12. A caller that allocated 6 therefore
    // gets kVicDat together with the new size, and its buffer is left unfilled.
    uint32_t potreba = data ? 12 : 6;
    if (data && *velikost < potreba) {
      *velikost = potreba;
      return kVicDat;
    }
    *velikost = potreba;
    return kUspech;
  }
  long podklic(Klic, uint32_t, char16_t*, uint32_t*) override { return kZadneDalsi; }
  long smaz_strom(Klic, const std::u16string&) override { return kUspech; }
  long smaz_klic(Klic, const std::u16string&) override { return kUspech; }
  long smaz_hodnotu(Klic, const std::u16string&) override { return kUspech; }
  long vytvor(Koren, const std::u16string&, Klic*) override { return kUspech; }
  long zapis_hodnotu(Klic, const std::u16string&, uint32_t, const std::vector<uint8_t>&) override { return kUspech; }
  long nacti_hive(const std::u16string&, const fs::path&) override { return kUspech; }
  long uvolni_hive(const std::u16string&) override { return kUspech; }
};
}  // namespace

TEST(PrectiRetezecRegistru, AValueThatGrewBetweenTheCallsIsNone) {
  RostouciHodnota r;
  // The fake ignores the handle, so 1 is arbitrary. A reader that overlooked kVicDat would turn
  // the unfilled buffer into text.
  EXPECT_EQ(precti_retezec_registru(r, 1, "x"), std::nullopt);
}

TEST(RegistrHive, DeletesKeysAndValuesBelowTheRoot) {
  Json uninstall = klic(Json{{"DisplayName", {{"typ", "REG_SZ"}, {"text", "korvelin"}}}},
                        Json{{"pod", klic(Json{{"x", {{"typ", "REG_DWORD"}, {"cislo", 1}}}})}});
  Json zamceny = klic(Json::object());
  // This flag makes the file registry refuse to delete the key, which stands for a key the caller
  // has no right to change.
  zamceny["jen_cteni"] = true;
  Json hive = klic(Json::object(),
                   Json{{"Software", klic(Json{{"v", {{"typ", "REG_SZ"}, {"text", "1"}}}},
                                          Json{{"korvelin", uninstall}, {"Zamceny", zamceny}})}});
  Stav s(Json{{"HKEY_USERS", klic(Json::object(), Json{{"S-1-5-21-1", hive}})}});
  RegistrHive r(*s.registr, "S-1-5-21-1");
  // Key path and value name both differ in case from the stored ones and are still found.
  EXPECT_EQ(r.precti_hodnotu_uzivatele("SOFTWARE\\KORVELIN", "displayname"), "korvelin");
  EXPECT_FALSE(r.smaz_klic_registru("Chybi\\korvelin"));  // parent missing, key missing too
  EXPECT_FALSE(r.smaz_klic_registru("Software\\Zamceny"));
  EXPECT_TRUE(r.smaz_klic_registru("Software\\korvelin"));
  EXPECT_EQ(r.precti_hodnotu_uzivatele("Software\\korvelin\\pod", "x"), std::nullopt);
  // A key missing below an existing parent counts as deleted; with the parent missing as well, the
  // answer above was false.
  EXPECT_TRUE(r.smaz_klic_registru("Software\\korvelin"));  // already gone
  EXPECT_TRUE(r.smaz_hodnotu_registru("Software", "V"));
  // Values follow another rule than keys: deleting one that is already gone returns false.
  EXPECT_FALSE(r.smaz_hodnotu_registru("Software", "v"));
  EXPECT_FALSE(r.smaz_hodnotu_registru("Chybi", "v"));
  // Every change is in the file at once.
  Json ulozeny = s.ulozeny();
  // On a non-const document operator[] adds missing names as null, which would satisfy the checks
  // for absence too. Finding Zamceny below is what proves that the path was really there.
  auto& software = ulozeny["HKEY_USERS"]["podklice"]["S-1-5-21-1"]["podklice"]["Software"];
  EXPECT_FALSE(software["podklice"].contains("korvelin"));
  EXPECT_TRUE(software["podklice"].contains("Zamceny"));
  EXPECT_TRUE(software["hodnoty"].empty());
}

TEST(SouborovyRegistr, LoadsChangesWritesBackAndUnloadsAHive) {
  DocasnaSlozka d;
  fs::path ntuser = d.cesta / "NTUSER.DAT";
  // The root of a hive file is the key node itself, with no HKEY name above it.
  pomocnici::zapis(ntuser, klic(Json::object(), Json{{"Software", klic(Json{{"a", {{"typ", "REG_SZ"}, {"text", "1"}}}})}}).dump());
  Stav s(Json::object());
  EXPECT_EQ(s.registr->nacti_hive(u"korvelin-uklid-S-1-5-21-9", ntuser), kUspech);
  EXPECT_EQ(s.registr->nacti_hive(u"jine", ntuser), kSdileni);  // one file, one load
  RegistrHive r(*s.registr, "korvelin-uklid-S-1-5-21-9");
  EXPECT_EQ(r.precti_hodnotu_uzivatele("Software", "a"), "1");
  EXPECT_TRUE(r.smaz_hodnotu_registru("Software", "a"));
  EXPECT_NE(pomocnici::precti(ntuser).find("\"a\""), std::string::npos);  // written back only at unload
  EXPECT_EQ(s.registr->uvolni_hive(u"korvelin-uklid-S-1-5-21-9"), kUspech);
  EXPECT_EQ(pomocnici::precti(ntuser).find("\"a\""), std::string::npos);
  // The mount name disappears with the unload, so nothing below it can be read and a second unload
  // finds nothing.
  EXPECT_EQ(r.precti_hodnotu_uzivatele("Software", "a"), std::nullopt);
  EXPECT_EQ(s.registr->uvolni_hive(u"korvelin-uklid-S-1-5-21-9"), kNenalezeno);
  pomocnici::zapis(d.cesta / "poskozeny", "{nejson");
  EXPECT_EQ(s.registr->nacti_hive(u"x", d.cesta / "poskozeny"), kChybnaData);
}

TEST(SmazPoRestartu, RecordsWhereTheSystemKeepsPendingDeletions) {
  Stav s(Json::object());
  auto soustava = soustava_nad_registrem(*s.registr);
  EXPECT_TRUE(soustava->smaz_po_restartu("/home/eva/a.exe"));
  // The second call has to append to the list the first one created, not replace it.
  EXPECT_TRUE(soustava->smaz_po_restartu("/home/eva/engine"));
  // A second registry object opened on the same file sees what was saved, not what the first one
  // remembers.
  auto znovu = souborovy_registr(s.soubor);
  Klic k = 0;
  ASSERT_EQ(znovu->otevri(Koren::local_machine, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", Pristup::cteni, &k),
            kUspech);
  uint32_t typ = 0, velikost = 0;
  // A null buffer asks for the size, which the second call then uses.
  ASSERT_EQ(znovu->hodnota(k, u"PendingFileRenameOperations", &typ, nullptr, &velikost), kUspech);
  std::vector<uint8_t> data(velikost);
  ASSERT_EQ(znovu->hodnota(k, u"PendingFileRenameOperations", &typ, data.data(), &velikost), kUspech);
  EXPECT_EQ(typ, kRegMultiSz);
  std::u16string text;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  // Each deletion is a pair of strings, the prefixed path and an empty target, and one more NUL
  // closes the list. The length is 19 + 2 + 20 + 2 + 1 = 44 and must be given, because the text
  // would otherwise end at its first NUL.
  EXPECT_EQ(text, std::u16string(u"\\??\\/home/eva/a.exe\0\0\\??\\/home/eva/engine\0\0\0", 44));
  EXPECT_FALSE(soustava_bez_restartu()->smaz_po_restartu("/x"));
}
