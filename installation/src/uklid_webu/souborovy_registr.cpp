// The registry stand-in kept in a JSON file, and the registry of a system that has none.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "installation/slovnik_stehovani.h"
#include "installation/uklid_webu/registr.h"

namespace installation::uklid {

namespace {

using Json = nlohmann::ordered_json;

const std::map<std::string, uint32_t> kTypy = {
    {"REG_NONE", kRegNone},   {"REG_SZ", kRegSz},           {"REG_EXPAND_SZ", kRegExpandSz},
    {"REG_BINARY", kRegBinary}, {"REG_DWORD", kRegDword},   {"REG_MULTI_SZ", kRegMultiSz},
    {"REG_QWORD", kRegQword}};

// A type missing from the table is written as a decimal number, which bajty_hodnoty reads back, so
// it survives being saved and loaded.
std::string nazev_typu(uint32_t typ) {
  for (const auto& [n, t] : kTypy)
    if (t == typ) return n;
  return std::to_string(typ);
}

// Stores each unit with its low byte first and adds a closing NUL: "A" becomes 41 00 00 00, and an
// empty text becomes 00 00.
void pridej_utf16(std::vector<uint8_t>& data, const std::string& text) {
  for (char16_t c : na_utf16(text)) {
    data.push_back(static_cast<uint8_t>(c & 0xFF));
    data.push_back(static_cast<uint8_t>(c >> 8));
  }
  data.push_back(0);
  data.push_back(0);
}

// Builds the raw bytes from the first form present, in the order hex, cislo, texty, text. With
// none of them the data is empty, and a missing type means REG_SZ. Values written by the program
// use hex; the other forms are accepted on reading.
std::vector<uint8_t> bajty_hodnoty(const Json& v, uint32_t* typ) {
  std::string nazev = v.value("typ", "REG_SZ");
  auto t = kTypy.find(nazev);
  *typ = t != kTypy.end() ? t->second : static_cast<uint32_t>(std::stoul(nazev));
  std::vector<uint8_t> data;
  if (v.contains("hex")) {
    std::string hex = v["hex"].get<std::string>();
    // Takes two digits per byte and ignores an odd last one, so "0a1" gives the single byte 0a.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) data.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  } else if (v.contains("cislo")) {
    uint64_t c = v["cislo"].get<uint64_t>();
    std::size_t delka = *typ == kRegQword ? 8 : 4;
    // The lowest byte goes first: 258 as REG_DWORD gives 02 01 00 00. Bits that do not fit the
    // length are dropped.
    for (std::size_t i = 0; i < delka; ++i) data.push_back(static_cast<uint8_t>(c >> (8 * i)));
  } else if (v.contains("texty")) {
    // Each text has its own closing NUL and one more ends the list: "a" and "b" give 61 00 00 00
    // 62 00 00 00 00 00.
    for (const auto& t : v["texty"]) pridej_utf16(data, t.get<std::string>());
    data.push_back(0);
    data.push_back(0);
  } else if (v.contains("text")) {
    pridej_utf16(data, v["text"].get<std::string>());
  }
  return data;
}

// Hex keeps the exact bytes whatever the type, so odd lengths and missing terminators are
// preserved too.
Json hodnota_z_bajtu(uint32_t typ, const std::vector<uint8_t>& data) {
  static const char* cislice = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : data) {
    hex.push_back(cislice[b >> 4]);
    hex.push_back(cislice[b & 15]);
  }
  return Json{{"typ", nazev_typu(typ)}, {"hex", hex}};
}

// Empty pieces are skipped, so "A\\B\" gives "A" and "B". This lets RegistrHive pass its root with
// a trailing backslash when a key has no parent path.
std::vector<std::string> komponenty(const std::u16string& cesta) {
  std::vector<std::string> vysledek;
  std::size_t zacatek = 0;
  while (zacatek <= cesta.size()) {
    std::size_t konec = cesta.find(u'\\', zacatek);
    if (konec == std::u16string::npos) konec = cesta.size();
    if (konec > zacatek) vysledek.push_back(z_utf16(cesta.data() + zacatek, konec - zacatek));
    zacatek = konec + 1;
  }
  return vysledek;
}

// A member of an object looked up without regard to case, as the registry does.
Json* najdi(Json& objekt, const std::string& jmeno) {
  if (!objekt.is_object()) return nullptr;
  std::string hledane = mala_pismena(jmeno);
  for (auto it = objekt.begin(); it != objekt.end(); ++it)
    if (mala_pismena(it.key()) == hledane) return &it.value();
  return nullptr;
}

// Matches names as najdi does and removes the first match. It returns right after the erase,
// because the iterator must not be used any more.
bool smaz_clen(Json& objekt, const std::string& jmeno) {
  if (!objekt.is_object()) return false;
  std::string hledane = mala_pismena(jmeno);
  for (auto it = objekt.begin(); it != objekt.end(); ++it) {
    if (mala_pismena(it.key()) == hledane) {
      objekt.erase(it);
      return true;
    }
  }
  return false;
}

// The new content goes to a file beside the target and is renamed over it, so a reader sees either
// the old document or the new one, not half of one. Being in the same folder keeps the rename
// within one file system.
bool zapis_atomicky(const fs::path& soubor, const std::string& obsah) {
  fs::path docasny = soubor;
  docasny += ".zapisuje";
  int fd = ::open(docasny.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  // A short write counts as a failure. The sync comes before the rename, so that the final name
  // does not point to content that has not reached the disk.
  bool ok = ::write(fd, obsah.data(), obsah.size()) == static_cast<ssize_t>(obsah.size()) && ::fsync(fd) == 0;
  // close stands first in the expression so that it runs even after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(docasny.c_str(), soubor.c_str()) != 0) {
    ::unlink(docasny.c_str());
    return false;
  }
  return true;
}

std::optional<Json> nacti_json(const fs::path& soubor) {
  std::ifstream in(soubor, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  // Parsing runs without exceptions, so malformed text gives a discarded value. That, an
  // unreadable file and a top level that is not an object all end as an empty optional.
  Json j = Json::parse(s.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// Keeps registry keys as nested JSON objects, with subkeys under "podklice" and values under
// "hodnoty". A key handle is a number that stands for a root and a path, and the node is looked up
// again on each use. No pointer into the JSON is kept between calls, as inserting or erasing
// members can move the others.
class SouborovyRegistr : public Registr {
 public:
  SouborovyRegistr(fs::path soubor, Json dokument) : soubor_(std::move(soubor)), dokument_(std::move(dokument)) {}

  long otevri(Koren koren, const std::u16string& cesta, Pristup pristup, Klic* klic) override {
    auto k = komponenty(cesta);
    Json* uzel = vyhledej(koren, k);
    if (!uzel) return kNenalezeno;
    // The read-only flag is tested on the opened node alone and blocks only full access; reading
    // is still allowed.
    if (pristup == Pristup::vse && uzel->value("jen_cteni", false)) return kOdepreno;
    *klic = ++posledni_;
    klice_[*klic] = {koren, std::move(k)};
    return kUspech;
  }

  void zavri(Klic klic) override { klice_.erase(klic); }

  // Called with null data it reports just the type and size, so a caller can allocate and call
  // again. A buffer that is too small gets kVicDat with the size needed, and nothing is copied.
  long hodnota(Klic klic, const std::u16string& jmeno, uint32_t* typ, uint8_t* data, uint32_t* velikost) override {
    Json* uzel = uzel_klice(klic);
    if (!uzel) return kNenalezeno;
    Json* hodnoty = najdi(*uzel, "hodnoty");
    Json* v = hodnoty ? najdi(*hodnoty, z_utf16(jmeno.data(), jmeno.size())) : nullptr;
    if (!v) return kNenalezeno;
    uint32_t t = 0;
    auto bajty = bajty_hodnoty(*v, &t);
    if (typ) *typ = t;
    uint32_t potreba = static_cast<uint32_t>(bajty.size());
    if (data) {
      if (*velikost < potreba) {
        *velikost = potreba;
        return kVicDat;
      }
      std::copy(bajty.begin(), bajty.end(), data);
    }
    *velikost = potreba;
    return kUspech;
  }

  // Lists one name per index until kZadneDalsi. On entry delka is the room including the closing
  // NUL, on return the length without it: a name of 5 units needs 6 and reports 5.
  long podklic(Klic klic, uint32_t index, char16_t* jmeno, uint32_t* delka) override {
    Json* uzel = uzel_klice(klic);
    if (!uzel) return kNenalezeno;
    Json* podklice = najdi(*uzel, "podklice");
    std::vector<std::string> jmena;
    if (podklice)
      for (auto it = podklice->begin(); it != podklice->end(); ++it) jmena.push_back(it.key());
    // Loaded hives are not part of the main document, so their names are added after its own
    // subkeys when the HKEY_USERS root is listed.
    if (koren_klice(klic) == Koren::users && klice_[klic].second.empty())
      for (const auto& [j, h] : hives_) jmena.push_back(j);
    if (index >= jmena.size()) return kZadneDalsi;
    std::u16string n = na_utf16(jmena[index]);
    if (n.size() + 1 > *delka) return kVicDat;
    std::copy(n.begin(), n.end(), jmeno);
    jmeno[n.size()] = u'\0';
    *delka = static_cast<uint32_t>(n.size());
    return kUspech;
  }

  // Empties the key but leaves the key itself in place, which is why RegistrHive calls smaz_klic
  // afterwards. With an empty name it clears the opened key.
  long smaz_strom(Klic klic, const std::u16string& podklic) override {
    auto cesta = cesta_klice(klic);
    if (!cesta) return kNenalezeno;
    for (auto& k : komponenty(podklic)) cesta->second.push_back(k);
    Json* uzel = vyhledej(cesta->first, cesta->second);
    if (!uzel) return kNenalezeno;
    if (uzel->value("jen_cteni", false)) return kOdepreno;
    (*uzel)["podklice"] = Json::object();
    (*uzel)["hodnoty"] = Json::object();
    zmeneno(*cesta);
    return kUspech;
  }

  // Removes a single key that has no subkeys left. The last part of the path is split off, since
  // the member has to be erased from its parent's "podklice".
  long smaz_klic(Klic klic, const std::u16string& podklic) override {
    auto cesta = cesta_klice(klic);
    if (!cesta) return kNenalezeno;
    auto k = komponenty(podklic);
    if (k.empty()) return kOdepreno;
    std::string list = k.back();
    k.pop_back();
    for (auto& c : k) cesta->second.push_back(c);
    Json* rodic = vyhledej(cesta->first, cesta->second);
    Json* podklice = rodic ? najdi(*rodic, "podklice") : nullptr;
    Json* uzel = podklice ? najdi(*podklice, list) : nullptr;
    if (!uzel) return kNenalezeno;
    if (uzel->value("jen_cteni", false)) return kOdepreno;
    // A key that still has subkeys is refused, so smaz_strom has to come first. Values do not
    // prevent the removal.
    if (Json* jeho = najdi(*uzel, "podklice"); jeho && !jeho->empty()) return kOdepreno;
    smaz_clen(*podklice, list);
    zmeneno(*cesta);
    return kUspech;
  }

  long smaz_hodnotu(Klic klic, const std::u16string& jmeno) override {
    auto cesta = cesta_klice(klic);
    Json* uzel = uzel_klice(klic);
    if (!uzel || !cesta) return kNenalezeno;
    Json* hodnoty = najdi(*uzel, "hodnoty");
    if (!hodnoty || !smaz_clen(*hodnoty, z_utf16(jmeno.data(), jmeno.size()))) return kNenalezeno;
    zmeneno(*cesta);
    return kUspech;
  }

  // Goes down the path and adds each missing level, then opens the result for full access. A level
  // that exists under different letter case is reused, and a read-only key at the end still yields
  // kOdepreno.
  long vytvor(Koren koren, const std::u16string& cesta, Klic* klic) override {
    auto k = komponenty(cesta);
    Json* uzel = &koren_uzel(koren);
    for (const auto& c : k) {
      if (!uzel->contains("podklice")) (*uzel)["podklice"] = Json::object();
      Json& podklice = (*uzel)["podklice"];
      Json* dalsi = najdi(podklice, c);
      if (!dalsi) {
        podklice[c] = Json{{"podklice", Json::object()}, {"hodnoty", Json::object()}};
        // The pointer is taken after the insertion, which may have moved the members.
        dalsi = &podklice[c];
      }
      uzel = dalsi;
    }
    zmeneno({koren, k});
    return otevri(koren, cesta, Pristup::vse, klic);
  }

  long zapis_hodnotu(Klic klic, const std::u16string& jmeno, uint32_t typ, const std::vector<uint8_t>& data) override {
    auto cesta = cesta_klice(klic);
    Json* uzel = uzel_klice(klic);
    if (!uzel || !cesta) return kNenalezeno;
    if (!uzel->contains("hodnoty")) (*uzel)["hodnoty"] = Json::object();
    std::string nazev = z_utf16(jmeno.data(), jmeno.size());
    // The old entry is removed without regard to case first. Otherwise writing "PATH" over "Path"
    // would leave two members for one value.
    smaz_clen((*uzel)["hodnoty"], nazev);
    (*uzel)["hodnoty"][nazev] = hodnota_z_bajtu(typ, data);
    zmeneno(*cesta);
    return kUspech;
  }

  // Refuses a name already present under HKEY_USERS and a file that is already loaded. Two copies
  // of one file would overwrite each other's changes on unloading.
  long nacti_hive(const std::u16string& jmeno, const fs::path& soubor) override {
    std::string nazev = z_utf16(jmeno.data(), jmeno.size());
    if (vyhledej(Koren::users, {nazev})) return kSdileni;
    for (const auto& [j, h] : hives_)
      if (h.soubor == soubor) return kSdileni;
    auto obsah = nacti_json(soubor);
    if (!obsah) return kChybnaData;
    hives_.emplace_back(nazev, Hive{soubor, std::move(*obsah)});
    return kUspech;
  }

  long uvolni_hive(const std::u16string& jmeno) override {
    std::string hledane = mala_pismena(z_utf16(jmeno.data(), jmeno.size()));
    for (auto it = hives_.begin(); it != hives_.end(); ++it) {
      if (mala_pismena(it->first) != hledane) continue;
      // The hive is dropped only after its file has been written. If that fails it stays loaded
      // with its changes, and the unload can be tried again.
      if (!zapis_atomicky(it->second.soubor, it->second.obsah.dump(2))) return kOdepreno;
      hives_.erase(it);
      return kUspech;
    }
    return kNenalezeno;
  }

 private:
  struct Hive {
    fs::path soubor;
    Json obsah;
  };
  using Cesta = std::pair<Koren, std::vector<std::string>>;

  // Adds the root to the document if it is missing, so a document that is an empty object works as
  // well.
  Json& koren_uzel(Koren koren) {
    const char* nazev = koren == Koren::local_machine ? "HKEY_LOCAL_MACHINE" : "HKEY_USERS";
    if (!dokument_.contains(nazev)) dokument_[nazev] = Json{{"podklice", Json::object()}};
    return dokument_[nazev];
  }

  // Finds a node by its path, or returns null if a level is missing. An empty path gives the root
  // itself.
  Json* vyhledej(Koren koren, const std::vector<std::string>& k) {
    Json* uzel = &koren_uzel(koren);
    std::size_t i = 0;
    if (koren == Koren::users && !k.empty()) {
      std::string hledane = mala_pismena(k[0]);
      for (auto& [j, h] : hives_) {
        // The first part of the path names the hive, so the search goes on inside its content from
        // the second part. For "S" and "Software" with hive "S" loaded, only "Software" is still
        // looked up.
        if (mala_pismena(j) == hledane) {
          uzel = &h.obsah;
          i = 1;
          break;
        }
      }
    }
    for (; i < k.size(); ++i) {
      Json* podklice = najdi(*uzel, "podklice");
      uzel = podklice ? najdi(*podklice, k[i]) : nullptr;
      if (!uzel) return nullptr;
    }
    return uzel;
  }

  // Returns a copy, so smaz_strom and smaz_klic can extend the path without changing what the
  // handle stands for. An unknown or closed handle gives an empty optional.
  std::optional<Cesta> cesta_klice(Klic klic) {
    auto it = klice_.find(klic);
    if (it == klice_.end()) return std::nullopt;
    return it->second;
  }
  Koren koren_klice(Klic klic) { return klice_[klic].first; }
  Json* uzel_klice(Klic klic) {
    auto c = cesta_klice(klic);
    return c ? vyhledej(c->first, c->second) : nullptr;
  }

  // Changes inside a loaded hive reach its file when it is unloaded; the rest is saved now.
  void zmeneno(const Cesta& cesta) {
    if (cesta.first == Koren::users && !cesta.second.empty()) {
      std::string hledane = mala_pismena(cesta.second[0]);
      for (auto& [j, h] : hives_)
        if (mala_pismena(j) == hledane) return;
    }
    (void)zapis_atomicky(soubor_, dokument_.dump(2));
  }

  fs::path soubor_;
  Json dokument_;
  // Content of the loaded hives, held in memory until uvolni_hive writes it back to its own file.
  std::vector<std::pair<std::string, Hive>> hives_;
  std::map<Klic, Cesta> klice_;
  // Raised before use, so the first handle is 1 and 0 never refers to an open key.
  Klic posledni_ = 0;
};

// Behaves as a registry with nothing in it: lookups find nothing, enumeration ends at once, and
// creating a key or loading a hive is refused. Output parameters are left untouched, so a caller
// has to check the returned code before using them.
class PrazdnyRegistr : public Registr {
 public:
  long otevri(Koren, const std::u16string&, Pristup, Klic*) override { return kNenalezeno; }
  void zavri(Klic) override {}
  long hodnota(Klic, const std::u16string&, uint32_t*, uint8_t*, uint32_t*) override { return kNenalezeno; }
  long podklic(Klic, uint32_t, char16_t*, uint32_t*) override { return kZadneDalsi; }
  long smaz_strom(Klic, const std::u16string&) override { return kNenalezeno; }
  long smaz_klic(Klic, const std::u16string&) override { return kNenalezeno; }
  long smaz_hodnotu(Klic, const std::u16string&) override { return kNenalezeno; }
  long vytvor(Koren, const std::u16string&, Klic*) override { return kOdepreno; }
  long zapis_hodnotu(Klic, const std::u16string&, uint32_t, const std::vector<uint8_t>&) override { return kNenalezeno; }
  long nacti_hive(const std::u16string&, const fs::path&) override { return kOdepreno; }
  long uvolni_hive(const std::u16string&) override { return kNenalezeno; }
};

// Queues file deletions for the next restart by writing to the given registry. It holds only a
// reference, so the registry must outlive it.
class SoustavaNadRegistrem : public Soustava {
 public:
  explicit SoustavaNadRegistrem(Registr& registr) : registr_(registr) {}
  // The system's list holds pairs of strings, the present name and the new one. The pair for this
  // file is added behind the entries already there, which must be kept because other programs may
  // have queued them.
  bool smaz_po_restartu(const std::string& cesta) override {
    Klic k = 0;
    if (registr_.vytvor(Koren::local_machine, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", &k) != kUspech)
      return false;
    const std::u16string nazev = u"PendingFileRenameOperations";
    std::vector<uint8_t> data;
    uint32_t typ = 0, velikost = 0;
    // A value that is missing or has another type counts as an empty list.
    if (registr_.hodnota(k, nazev, &typ, nullptr, &velikost) == kUspech && typ == kRegMultiSz) {
      data.resize(velikost);
      if (registr_.hodnota(k, nazev, &typ, data.data(), &velikost) != kUspech) data.clear();
      data.resize(std::min<std::size_t>(data.size(), velikost));
      // New strings have to go before the closing NUL, so it is taken off here and put back after
      // them.
      if (data.size() >= 2) data.resize(data.size() - 2);  // the list's closing NUL
    }
    pridej_utf16(data, "\\??\\" + cesta);
    pridej_utf16(data, "");  // no new name: delete
    data.push_back(0);
    data.push_back(0);
    bool ok = registr_.zapis_hodnotu(k, nazev, kRegMultiSz, data) == kUspech;
    registr_.zavri(k);
    return ok;
  }
  void povol_privilegium(const std::string&) override {}

 private:
  Registr& registr_;
};

// Cannot postpone anything and says so: the false result tells the caller that the file was not
// queued.
class SoustavaBezRestartu : public Soustava {
 public:
  bool smaz_po_restartu(const std::string&) override { return false; }
  void povol_privilegium(const std::string&) override {}
};

}  // namespace

// Returns null if the file cannot be read or does not hold a JSON object, so callers must test the
// pointer. A missing file is not created.
std::unique_ptr<Registr> souborovy_registr(const fs::path& soubor) {
  auto dokument = nacti_json(soubor);
  if (!dokument) return nullptr;
  return std::make_unique<SouborovyRegistr>(soubor, std::move(*dokument));
}

std::unique_ptr<Registr> prazdny_registr() { return std::make_unique<PrazdnyRegistr>(); }

std::unique_ptr<Soustava> soustava_nad_registrem(Registr& registr) {
  return std::make_unique<SoustavaNadRegistrem>(registr);
}

std::unique_ptr<Soustava> soustava_bez_restartu() { return std::make_unique<SoustavaBezRestartu>(); }

}  // namespace installation::uklid
