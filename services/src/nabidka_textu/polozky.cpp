/*
 * Turns the items read from WebKit's menu into the menu sent to the page, together with a table
 * from item id to the command that may run for it. preved_polozky starts both and preved_uroven
 * fills them recursively, so what the page shows and what dokonci_nabidku accepts come from one
 * pass. Once the page has reported the clicked word, zapni_upravy_vyberu and s_navrhy adjust the
 * result, and do_json writes it out. No state is kept between calls.
 */
#include "services/nabidka_textu.h"

namespace services::nabidka {

namespace {

// WebKitContextMenuAction values this module knows. Kept here as numbers so that the item
// logic does not depend on the toolkit headers; nabidka_textu.cpp checks them against WebKit.
enum Akce : int {
  kKopirujOdkaz = 4,
  kKopiruj = 14,
  kVyjmi = 15,
  kVloz = 16,
  kSmaz = 17,
  kVyberVse = 18,
  kPravopisNavrh = 21,
  kPravopisZadnyNavrh = 22,
  kPravopisIgnoruj = 23,
  kPravopisNauc = 24,
  kVlozBezFormatu = 45,
};

// A WebKit action that can be repeated later by name, when WebKit's own menu item is gone.
struct Znama {
  int akce;
  const char* nazev;
  const char* prikaz;  // empty: not an editing command
};

// An action missing from this table is dropped by preved_uroven unless it is a submenu or a
// spelling item.
constexpr Znama kZname[] = {
    {kKopiruj, "copy", "Copy"},
    {kVyjmi, "cut", "Cut"},
    {kVloz, "paste", "Paste"},
    {kSmaz, "delete", "Delete"},
    {kVyberVse, "selectAll", "SelectAll"},
    {kVlozBezFormatu, "pasteAndMatchStyle", "PasteAsPlainText"},
    {kKopirujOdkaz, "copyLinkLocation", ""},
};

const Znama* najdi(int akce) {
  for (const auto& z : kZname)
    if (z.akce == akce) return &z;
  return nullptr;
}

// Relies on the four spelling values being consecutive, 21 to 24.
bool je_pravopis(int akce) { return akce >= kPravopisNavrh && akce <= kPravopisNauc; }

// With '_' as the mark, "_Copy" gives "Copy", "a__b" gives "a_b" and a mark at the very end
// vanishes. Comparing bytes is enough for UTF-8, because an ASCII mark cannot occur inside a
// longer sequence.
std::string bez_znacek(std::string_view popisek, char znacka) {
  std::string vysledek;
  vysledek.reserve(popisek.size());
  for (std::size_t i = 0; i < popisek.size(); ++i) {
    if (popisek[i] != znacka) {
      vysledek += popisek[i];
    } else if (i + 1 < popisek.size()) {
      vysledek += popisek[++i];  // a doubled mark gives one, a mark before anything else goes
    }
  }
  return vysledek;
}

PolozkaNabidky oddelovac() {
  PolozkaNabidky p;
  p.druh = Druh::Oddelovac;
  return p;
}

// Every level adds to the same ven, so the command table stays flat, while cil is the item list of
// the current level.
void preved_uroven(const std::vector<SurovaPolozka>& surove, int hloubka, PrevedenaNabidka& ven,
                   std::vector<PolozkaNabidky>& cil) {
  for (const auto& s : surove) {
    if (s.druh == Druh::Oddelovac) {
      cil.push_back(oddelovac());
      continue;
    }
    if (je_pravopis(s.akce)) {
      // WebKit's own guesses and learn/ignore cannot be run later: one marker stands for them.
      if (hloubka == 0 && !ven.znacka_pravopisu) {
        ven.znacka_pravopisu = true;
        PolozkaNabidky znacka;
        znacka.id = kPravopisNavrh;
        znacka.nazev = "spellcheck";
        cil.push_back(znacka);
      }
      continue;
    }
    const Znama* znama = najdi(s.akce);
    PolozkaNabidky p;
    p.id = s.akce;
    p.nazev = znama ? znama->nazev : "";
    p.popisek = odstran_podtrzitka(s.popisek);
    p.druh = s.druh;
    p.zapnuto = s.zapnuto;
    p.zaskrtnuto = s.zaskrtnuto;
    if (s.druh == Druh::Podnabidka) {
      // Three levels at most: a submenu at the third is sent without its items.
      if (hloubka < 2) {
        preved_uroven(s.deti, hloubka + 1, ven, p.deti);
        // A submenu that lost all its items on the way is left out; one that was empty from the
        // start is kept.
        if (p.deti.empty() && !s.deti.empty()) continue;  // nothing in it can be run later
      }
      cil.push_back(std::move(p));
      continue;
    }
    if (!znama) continue;
    // A disabled item is still shown but gets no command, so choosing its id runs nothing.
    if (s.zapnuto) ven.ukony[p.id] = Ukon{znama->prikaz, znama->akce == kKopirujOdkaz};
    cil.push_back(std::move(p));
  }
}

}  // namespace

// There is no default branch, so a kind without its own case is also reported as "prikaz".
const char* slovo_druhu(Druh druh) {
  switch (druh) {
    case Druh::Zaskrtavatko: return "zaskrtavatko";
    case Druh::Prepinac: return "prepinac";
    case Druh::Oddelovac: return "oddelovac";
    case Druh::Podnabidka: return "podnabidka";
    case Druh::Prikaz: break;
  }
  return "prikaz";
}

// Children are converted first, recursively; an item without any carries an empty array, not a
// missing member.
Json do_json(const PolozkaNabidky& p) {
  Json deti = Json::array();
  for (const auto& d : p.deti) deti.push_back(do_json(d));
  Json j = Json::object();
  j["id"] = p.id;
  j["nazev"] = p.nazev;
  j["popisek"] = p.popisek;
  j["druh"] = slovo_druhu(p.druh);
  j["zapnuto"] = p.zapnuto;
  j["zaskrtnuto"] = p.zaskrtnuto;
  j["deti"] = std::move(deti);
  return j;
}

Json do_json(const NabidkaTextu& n) {
  Json polozky = Json::array();
  for (const auto& p : n.polozky) polozky.push_back(do_json(p));
  Json j = Json::object();
  j["okno"] = n.okno;
  j["x"] = n.x;
  j["y"] = n.y;
  j["polozky"] = std::move(polozky);
  j["slovo"] = n.slovo;
  return j;
}

std::string odstran_ampersandy(std::string_view popisek) { return bez_znacek(popisek, '&'); }
std::string odstran_podtrzitka(std::string_view popisek) { return bez_znacek(popisek, '_'); }

// Ids count down from -1, so three suggestions get -1, -2 and -3 and stay clear of WebKit's action
// numbers. No command is recorded for them here.
std::vector<PolozkaNabidky> navrhy_na_polozky(const std::vector<std::string>& navrhy) {
  std::vector<PolozkaNabidky> polozky;
  int32_t id = -1;
  for (const auto& navrh : navrhy) {
    PolozkaNabidky p;
    p.id = id--;
    p.nazev = "navrh";
    p.popisek = navrh;
    polozky.push_back(std::move(p));
  }
  return polozky;
}

// For editable text the result opens with undo, redo and a separator, because they are added
// before WebKit's items are converted.
PrevedenaNabidka preved_polozky(const std::vector<SurovaPolozka>& surove, bool upravitelne) {
  PrevedenaNabidka ven;
  if (upravitelne) {
    // The page fills in whether each can run now; WebKit refuses one that cannot.
    for (auto [id, nazev, popisek, prikaz] : {std::tuple{kIdZpet, "undo", "Zpět", "Undo"},
                                               std::tuple{kIdZnovu, "redo", "Znovu", "Redo"}}) {
      PolozkaNabidky p;
      p.id = id;
      p.nazev = nazev;
      p.popisek = popisek;
      ven.polozky.push_back(std::move(p));
      ven.ukony[id] = Ukon{prikaz, false};
    }
    ven.polozky.push_back(oddelovac());
  }
  preved_uroven(surove, 0, ven, ven.polozky);
  return ven;
}

// Call this once the caret has been widened to a word: the menu was read before that, when there
// was no selection to cut, copy or delete. Item and command must change together, as an enabled
// item without an entry in ukony would do nothing. Submenus are not searched.
void zapni_upravy_vyberu(std::vector<PolozkaNabidky>& polozky, std::map<int32_t, Ukon>& ukony) {
  for (auto& p : polozky) {
    if (p.druh != Druh::Prikaz || (p.id != kVyjmi && p.id != kKopiruj && p.id != kSmaz)) continue;
    // Cannot be null: the three ids let through above are all in kZname.
    const Znama* znama = najdi(p.id);
    p.zapnuto = true;
    ukony[p.id] = Ukon{znama->prikaz, false};
  }
}

// Suggestions go on top, followed by a separator. With none the menu comes back unchanged, so it
// never starts with a stray separator.
std::vector<PolozkaNabidky> s_navrhy(std::vector<PolozkaNabidky> polozky, const std::vector<std::string>& navrhy) {
  if (navrhy.empty()) return polozky;
  auto vysledek = navrhy_na_polozky(navrhy);
  vysledek.push_back(oddelovac());
  for (auto& p : polozky) vysledek.push_back(std::move(p));
  return vysledek;
}

}  // namespace services::nabidka
