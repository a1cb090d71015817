#pragma once
// The replacement text context menu: WebKit's menu becomes item records that the page draws
// (event "nabidka-textu"); the page's choice comes back through vyber_z_nabidky_textu and
// runs as WebKit's editing command. Spelling suggestions lead the menu of a misspelled word.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app.h"
#include "framework/invoke.h"
#include "framework/window.h"

namespace services::nabidka {

using framework::Json;

inline constexpr const char* kUdalostNabidka = "nabidka-textu";

enum class Druh { Prikaz, Zaskrtavatko, Prepinac, Oddelovac, Podnabidka };
const char* slovo_druhu(Druh druh);

struct PolozkaNabidky {
  int32_t id = 0;
  std::string nazev;
  std::string popisek;
  Druh druh = Druh::Prikaz;
  bool zapnuto = true;
  bool zaskrtnuto = false;
  std::vector<PolozkaNabidky> deti;
};

struct NabidkaTextu {
  std::string okno;
  int32_t x = 0, y = 0;
  std::vector<PolozkaNabidky> polozky;
  std::string slovo;
};

// JSON forms with the members in the order the page reads them.
Json do_json(const PolozkaNabidky& polozka);
Json do_json(const NabidkaTextu& nabidka);

// Access-key marks: "&Copy" → "Copy", "Fish && Chips" → "Fish & Chips", a last lone mark
// dropped. odstran_podtrzitka does the same for GTK's "_" mnemonics.
std::string odstran_ampersandy(std::string_view popisek);
std::string odstran_podtrzitka(std::string_view popisek);

// One suggestion item per text, ids -1, -2, … in order.
std::vector<PolozkaNabidky> navrhy_na_polozky(const std::vector<std::string>& navrhy);

// An item of WebKit's menu as read from the toolkit (action = WebKitContextMenuAction).
struct SurovaPolozka {
  int akce = 0;
  std::string popisek;  // with GTK mnemonics
  Druh druh = Druh::Prikaz;
  bool zapnuto = true;
  bool zaskrtnuto = false;
  std::vector<SurovaPolozka> deti;
};

// What choosing an offered item does later.
struct Ukon {
  std::string prikaz;           // WebKit editing command ("Copy", "Undo", …)
  bool kopiruj_odkaz = false;   // puts the link under the pointer on the clipboard
};

// Ids of the items this module adds itself (WebKitGTK's menu has no undo or redo).
inline constexpr int32_t kIdZpet = 20001;
inline constexpr int32_t kIdZnovu = 20002;

struct PrevedenaNabidka {
  std::vector<PolozkaNabidky> polozky;
  std::map<int32_t, Ukon> ukony;  // the enabled items that can be run, by id
  bool znacka_pravopisu = false;  // WebKit marked the word under the pointer misspelled
};

// Converts WebKit's items: items that cannot be run later are left out, WebKit's spelling
// items collapse into one unlabelled `spellcheck` marker, undo and redo lead an editable
// target's menu, and submenus go at most three levels deep.
PrevedenaNabidka preved_polozky(const std::vector<SurovaPolozka>& polozky, bool upravitelne);

// WebKit built the menu before the word under the pointer was selected: what needs a
// selection (cut, copy, delete) becomes enabled and runnable.
void zapni_upravy_vyberu(std::vector<PolozkaNabidky>& polozky, std::map<int32_t, Ukon>& ukony);

// The top level with the suggestions for `slovo` (and a separator) in front, when there are any.
std::vector<PolozkaNabidky> s_navrhy(std::vector<PolozkaNabidky> polozky, const std::vector<std::string>& navrhy);

// Called once per web-view label: registers the menu and permission handlers on the main
// thread. Does not wait; a refusal leaves WebKit's own menu.
void zapoj_nabidku_textu(const framework::App& app, std::shared_ptr<framework::Window> okno);

// The page's answer for the pending request of the web view `okno`: an offered id runs its
// item, none (or an id the request did not offer) closes it without action. Any thread.
void vyber_z_nabidky_textu(const framework::App& app, const std::string& okno, std::optional<int32_t> id);

}  // namespace services::nabidka
