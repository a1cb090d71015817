/*
 * Finds one user's installation through its uninstall record and removes the program, its
 * shortcuts and its registry entries. uklid_uzivatele drives the steps: the record gives the
 * folder, smaz_program empties it, and the shortcuts and registry values are then compared with
 * that same folder before they go. Deletions work on names relative to an open directory
 * descriptor, and directories are opened one component at a time without following links. Files
 * that cannot be deleted now are renamed and queued for the next restart. Progress comes back as
 * text lines, and an empty result means that no matching record was found.
 */
#include "installation/uklid_webu/uklid_uzivatele.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "installation/slovnik_stehovani.h"

#include "framework/text.h"

namespace installation::uklid {

namespace {

bool oddelovac(char c) { return c == '\\' || c == '/'; }

std::string orizni_bile(const std::string& text) { return std::string(framework::trim_white_space(text)); }

// Strips whole runs of quotes from both ends and leaves inner ones alone. Text made up of nothing
// but quotes gives an empty string.
std::string bez_uvozovek(std::string text) {
  std::size_t zacatek = text.find_first_not_of('"');
  if (zacatek == std::string::npos) return {};
  std::size_t konec = text.find_last_not_of('"');
  return text.substr(zacatek, konec - zacatek + 1);
}

// Owns one descriptor and closes it on scope exit; -1 stands for none. Copying is disabled because
// two owners would close the same number twice.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string text_cesty(const fs::path& p) { return jako_text(p); }

}  // namespace

// Returns 0 or the errno value. With AT_REMOVEDIR the call removes only an empty directory;
// without it a symbolic link is removed itself and its target stays.
int Mazani::odstran(int slozka, const std::string& jmeno, bool je_slozka) {
  return ::unlinkat(slozka, jmeno.c_str(), je_slozka ? AT_REMOVEDIR : 0) == 0 ? 0 : errno;
}

int Mazani::prejmenuj(int slozka, const std::string& z, const std::string& na) {
  return ::renameat(slozka, z.c_str(), slozka, na.c_str()) == 0 ? 0 : errno;
}

// Walks down from the root and opens each component relative to the one before, so a link anywhere
// in the path makes the call fail, not just one at the end. Callers pass a canonical path, which
// has no links left unless something changed since. The caller owns the returned descriptor; on
// failure it is -1 with errno set.
int otevri_bez_odkazu(const fs::path& slozka) {
  if (!slozka.is_absolute()) {
    errno = EINVAL;
    return -1;
  }
  int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const auto& c : slozka.relative_path()) {
    if (fd < 0) return -1;
    if (c.empty() || c == ".") continue;
    int dalsi = ::openat(fd, c.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved before close, which may overwrite errno.
    int chyba = errno;
    ::close(fd);
    fd = dalsi;
    errno = chyba;
  }
  return fd;
}

// Both paths are resolved first, so links and .. cannot hide where cesta really is, and a path
// that does not exist gives false. Comparing whole components keeps /home/ab from passing as part
// of /home/a, which a plain string prefix test would allow.
bool lezi_v_profilu(const fs::path& cesta, const fs::path& profil) {
  std::error_code ec;
  fs::path c = fs::canonical(cesta, ec);
  if (ec) return false;
  fs::path p = fs::canonical(profil, ec);
  if (ec) return false;
  auto ci = c.begin();
  for (auto pi = p.begin(); pi != p.end(); ++pi, ++ci) {
    if (ci == c.end() || *ci != *pi) return false;
  }
  return true;
}

// White space goes first, because quotes behind a leading or trailing space would not be at the
// ends yet. Spaces inside the quotes are kept.
std::string ocisti_hodnotu(const std::string& text) { return bez_uvozovek(orizni_bile(text)); }

std::optional<std::string> rodic_cesty(const std::string& s) {
  std::size_t predpona = s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':' ? 2 : 0;
  std::size_t koren = predpona;
  while (koren < s.size() && oddelovac(s[koren])) ++koren;
  std::size_t konec = s.size();
  while (konec > koren && oddelovac(s[konec - 1])) --konec;
  if (konec == koren) return std::nullopt;
  std::size_t posledni = konec;
  while (posledni > koren && !oddelovac(s[posledni - 1])) --posledni;
  std::size_t rodic = posledni;
  while (rodic > koren && oddelovac(s[rodic - 1])) --rodic;
  return s.substr(0, rodic);
}

// A candidate wins without the registry being read. Otherwise the folder is the parent of the path
// in UninstallString.
std::optional<fs::path> slozka_z_odinstalatoru(const std::optional<fs::path>& kandidat, RegistrUzivatele& registr) {
  if (kandidat) return kandidat;
  auto odinstalator = registr.precti_hodnotu_uzivatele(kKlicOdinstalace, "UninstallString");
  if (!odinstalator) return std::nullopt;
  auto rodic = rodic_cesty(ocisti_hodnotu(*odinstalator));
  if (!rodic) return std::nullopt;
  return fs::path(*rodic);
}

std::optional<fs::path> precti_zaznam_odinstalace(RegistrUzivatele& registr) {
  auto nazev = registr.precti_hodnotu_uzivatele(kKlicOdinstalace, "DisplayName");
  if (!nazev || *nazev != "korvelin") return std::nullopt;
  auto vydavatel = registr.precti_hodnotu_uzivatele(kKlicOdinstalace, "Publisher");
  if (!vydavatel || (*vydavatel != "lumeka" && *vydavatel != "Jorin Valtek")) return std::nullopt;
  // Windows Installer puts this value on its own records, so its mere presence, whatever it holds,
  // rules the record out.
  if (registr.precti_hodnotu_uzivatele(kKlicOdinstalace, "WindowsInstaller")) return std::nullopt;
  std::optional<fs::path> kandidat;
  if (auto umisteni = registr.precti_hodnotu_uzivatele(kKlicOdinstalace, "InstallLocation")) {
    std::string ocistene = ocisti_hodnotu(*umisteni);
    // A blank InstallLocation counts as missing, so the folder is then derived from
    // UninstallString.
    if (!ocistene.empty()) kandidat = fs::path(ocistene);
  }
  return slozka_z_odinstalatoru(kandidat, registr);
}

StavSlozky zkontroluj_slozku(const fs::path& slozka) {
  struct stat st {};
  if (::stat(slozka.c_str(), &st) != 0) return StavSlozky::Chybi;
  // This one file decides whether the folder is treated as an installation, and smaz_program
  // deletes it after the other files. A run cut off earlier therefore still finds an Instalace
  // next time.
  if (::stat((slozka / "uninstall.exe").c_str(), &st) == 0 && S_ISREG(st.st_mode)) return StavSlozky::Instalace;
  return StavSlozky::BezOdinstalatoru;
}

void smaz_soubor(int rodic, const std::string& jmeno, const fs::path& cesta, const SmazPoRestartu& po_restartu,
                 VysledekMazani& vysledek, Mazani& mazani) {
  if (mazani.odstran(rodic, jmeno, false) == 0) {
    vysledek.smazano.push_back(text_cesty(cesta));
    return;
  }
  std::string cil = text_cesty(cesta);
  // Renaming frees the original name even though the file remains until restart. If the rename
  // fails too, cil keeps the original path and that is what gets queued.
  if (mazani.prejmenuj(rodic, jmeno, jmeno + kPriponaSmazat) == 0) cil += kPriponaSmazat;
  if (po_restartu(cil))
    vysledek.po_restartu.push_back(cil);
  else
    vysledek.zpravy.push_back("nejde smazat ani odložit na restart: " + text_cesty(cesta));
}

// Deletes depth first: the contents go before the directory, which can only be removed once it is
// empty. A link is removed as an entry in its parent without being entered. Only files handled by
// smaz_soubor are counted in vysledek; directories and links to directories are not.
void smaz_strom(int rodic, const std::string& jmeno, const fs::path& cesta, const SmazPoRestartu& po_restartu,
                VysledekMazani& vysledek, Mazani& mazani) {
  struct stat st {};
  bool odkaz = ::fstatat(rodic, jmeno.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
  if (!odkaz) {
    // A link is never listed: what it points to is not ours to delete.
    Fd slozka(::openat(rodic, jmeno.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (slozka.get() >= 0) {
      // closedir closes the descriptor it was given, so it gets a duplicate while slozka stays
      // open for the calls below.
      std::unique_ptr<DIR, int (*)(DIR*)> vypis(::fdopendir(::dup(slozka.get())), ::closedir);
      // All names are read before anything is deleted, since removing entries during readdir
      // leaves it open which ones are still returned.
      std::vector<std::string> jmena;
      if (vypis) {
        while (dirent* d = ::readdir(vypis.get())) {
          std::string n = d->d_name;
          if (n != "." && n != "..") jmena.push_back(n);
        }
      }
      for (const auto& n : jmena) {
        struct stat vlastni {}, cil {};
        if (::fstatat(slozka.get(), n.c_str(), &vlastni, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // The second fstatat follows the link. A link to a directory goes to smaz_strom, which
        // spots it as a link and removes just the link.
        bool do_slozky = S_ISDIR(vlastni.st_mode) ||
                         (S_ISLNK(vlastni.st_mode) && ::fstatat(slozka.get(), n.c_str(), &cil, 0) == 0 &&
                          S_ISDIR(cil.st_mode));
        if (do_slozky)
          smaz_strom(slozka.get(), n, cesta / n, po_restartu, vysledek, mazani);
        else
          smaz_soubor(slozka.get(), n, cesta / n, po_restartu, vysledek, mazani);
      }
    }
  }
  // A directory that still holds postponed files cannot go yet. It is queued after its contents,
  // and only if the entry is still there.
  if (mazani.odstran(rodic, jmeno, !odkaz) != 0 && ::fstatat(rodic, jmeno.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    (void)po_restartu(text_cesty(cesta));
}

// Removes a fixed set of names, the engine tree and four executables, and never lists the folder
// itself, so whatever else the user keeps there survives. Each check that fails adds a message and
// returns before the first deletion.
VysledekMazani smaz_program(const fs::path& slozka, const fs::path& profil, const SmazPoRestartu& po_restartu,
                            Mazani& mazani) {
  VysledekMazani vysledek;
  if (zkontroluj_slozku(slozka) != StavSlozky::Instalace) {
    vysledek.zpravy.push_back("ve složce není program z webu, nemažu nic: " + text_cesty(slozka));
    return vysledek;
  }
  // The folder comes from values the user can write, and this runs with full rights.
  if (!lezi_v_profilu(slozka, profil)) {
    vysledek.zpravy.push_back("složka neleží v profilu uživatele, nemažu nic: " + text_cesty(slozka));
    return vysledek;
  }
  std::error_code ec;
  // Resolved first because otevri_bez_odkazu refuses links, and a profile may legitimately be
  // reached through one. From here on deletions go through the descriptor, while the messages keep
  // the path from the record.
  fs::path skutecna = fs::canonical(slozka, ec);
  Fd fd(ec ? -1 : otevri_bez_odkazu(skutecna));
  if (fd.get() < 0) {
    vysledek.zpravy.push_back("složku nejde otevřít bez odkazů, nemažu nic: " + text_cesty(slozka));
    return vysledek;
  }
  struct stat st {};
  if (::fstatat(fd.get(), "engine", &st, 0) == 0 && S_ISDIR(st.st_mode))
    smaz_strom(fd.get(), "engine", slozka / "engine", po_restartu, vysledek, mazani);
  for (const char* jmeno : {"app.exe", "korvelin.exe", "node.exe", "uninstall.exe"}) {
    if (::fstatat(fd.get(), jmeno, &st, 0) == 0 && S_ISREG(st.st_mode))
      smaz_soubor(fd.get(), jmeno, slozka / jmeno, po_restartu, vysledek, mazani);
  }
  Fd rodic(otevri_bez_odkazu(skutecna.parent_path()));
  // Succeeds only when nothing is left in the folder, so a folder with other files or postponed
  // ones stays. The result is ignored for that reason.
  if (rodic.get() >= 0 && skutecna.has_filename()) (void)mazani.odstran(rodic.get(), skutecna.filename(), true);
  return vysledek;
}

// Replaces the first occurrence of token, ignoring case, and returns the text unchanged if there
// is none. With the token %APPDATA%, the text %appdata%\X matches at i = 0 and j = 9.
std::string nahrad_promennou(const std::string& text, const std::string& token, const std::string& nahrada) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::string hledane = mala_pismena(token);
  if (hledane.empty()) return text;
  int32_t tokenu = icu::UnicodeString::fromUTF8(token).length();
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
    // Lowercasing can change the length of a text, so slices of various lengths are tried. The
    // limit for the 9 units of %APPDATA% is 20, which bounds the work for each start.
    for (int32_t j = u.moveIndex32(i, 1); j <= u.length() && j - i <= 2 * tokenu + 2; j = u.moveIndex32(j, 1)) {
      std::string kus;
      u.tempSubString(i, j - i).toUTF8String(kus);
      if (mala_pismena(kus) == hledane) {
        std::string pred, po;
        u.tempSubString(0, i).toUTF8String(pred);
        u.tempSubString(j).toUTF8String(po);
        return pred + nahrada + po;
      }
      // moveIndex32 stays at the end of the string, so without this break j would never pass the
      // length and the loop would not end.
      if (j == u.length()) break;
    }
  }
  return text;
}

// AppData and Local AppData may themselves contain %USERPROFILE%, so they are expanded before they
// are put into text. If AppData is %USERPROFILE%\AppData\Roaming and the profile is C:\Users\a,
// then %APPDATA%\X becomes C:\Users\a\AppData\Roaming\X.
std::optional<fs::path> rozbal_slozku_shellu(const std::string& text, const fs::path& profil, RegistrUzivatele& registr) {
  std::string p = jako_text(profil);
  auto a = registr.precti_hodnotu_uzivatele(kKlicSlozekShellu, "AppData");
  std::string appdata = a ? nahrad_promennou(*a, "%USERPROFILE%", p) : p + "/AppData/Roaming";
  auto l = registr.precti_hodnotu_uzivatele(kKlicSlozekShellu, "Local AppData");
  std::string local = l ? nahrad_promennou(*l, "%USERPROFILE%", p) : p + "/AppData/Local";
  std::string r = nahrad_promennou(text, "%USERPROFILE%", p);
  r = nahrad_promennou(r, "%APPDATA%", appdata);
  r = nahrad_promennou(r, "%LOCALAPPDATA%", local);
  // A percent sign that is left means an unknown variable or a second occurrence. The caller then
  // falls back to the default folder instead of using a half-expanded path.
  if (r.find('%') != std::string::npos) return std::nullopt;
  return fs::path(r);
}

std::pair<fs::path, fs::path> uklid_zastupce(const fs::path& profil, RegistrUzivatele& registr) {
  auto slozka = [&](const char* hodnota, fs::path vychozi) {
    if (auto v = registr.precti_hodnotu_uzivatele(kKlicSlozekShellu, hodnota))
      if (auto p = rozbal_slozku_shellu(*v, profil, registr)) return *p;
    return vychozi;
  };
  fs::path programy = slozka("Programs", profil / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs");
  fs::path plocha = slozka("Desktop", profil / "Desktop");
  return {programy / "korvelin.lnk", plocha / "korvelin.lnk"};
}

// Latin-1 bytes equal the code points U+0000 to U+00FF, so each takes one or two UTF-8 bytes. For
// example 0xE1 becomes 0xC3 0xA1.
std::string latin1_na_text(const std::string& bajty) {
  std::string text;
  text.reserve(bajty.size() * 2);
  for (unsigned char b : bajty) {
    if (b < 0x80) {
      text.push_back(static_cast<char>(b));
    } else {
      text.push_back(static_cast<char>(0xC0 | (b >> 6)));
      text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return text;
}

// Searches the raw bytes for the folder path instead of parsing the shortcut format, which can
// hold paths both as 8-bit text and as UTF-16. Case is ignored and trailing separators of the
// folder are dropped.
bool zastupce_vede_do(const std::string& bajty, const fs::path& slozka) {
  std::string n = jako_text(slozka);
  while (!n.empty() && oddelovac(n.back())) n.pop_back();
  n = mala_pismena(n);
  // An empty needle is found in any text, so without this check every shortcut would match.
  if (n.empty()) return false;
  if (mala_pismena(latin1_na_text(bajty)).find(n) != std::string::npos) return true;
  // A UTF-16 string may start at an even or an odd byte. One that starts at byte 77 lines up only
  // when decoding begins at offset 1.
  for (std::size_t posun : {0u, 1u}) {
    std::u16string jednotky;
    for (std::size_t i = posun; i + 1 < bajty.size(); i += 2)
      jednotky.push_back(static_cast<char16_t>(static_cast<unsigned char>(bajty[i]) |
                                               static_cast<unsigned char>(bajty[i + 1]) << 8));
    if (mala_pismena(z_utf16(jednotky.data(), jednotky.size())).find(n) != std::string::npos) return true;
  }
  return false;
}

namespace {

// Reads a shortcut that is a plain file, never through a link.
std::optional<std::string> precti_zastupce(int slozka, const std::string& jmeno) {
  // O_NONBLOCK keeps the open from hanging on a named pipe. The fstat below looks at the opened
  // descriptor, so the type check and the reads concern the same file.
  Fd fd(::openat(slozka, jmeno.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string obsah;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    // A failed read discards what was gathered, so a partial shortcut is never compared.
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    obsah.append(buf, static_cast<std::size_t>(n));
  }
  return obsah;
}

}  // namespace

// The folder is read from the uninstall record at the start and kept, because the later
// comparisons need it after the record is deleted. A record that points to slozka_msi ends the run
// before anything is touched.
std::vector<std::string> uklid_uzivatele(const fs::path& profil, RegistrUzivatele& registr, const fs::path& slozka_msi,
                                         const SmazPoRestartu& po_restartu, Mazani& mazani) {
  std::vector<std::string> radky;
  auto slozka = precti_zaznam_odinstalace(registr);
  if (!slozka) return radky;
  if (porovnatelna_cesta(*slozka) == porovnatelna_cesta(slozka_msi)) {
    radky.push_back("záznam míří do složky MSI, nechávám být: " + jako_text(*slozka));
    return radky;
  }
  radky.push_back("korvelino z webu v " + jako_text(*slozka));
  switch (zkontroluj_slozku(*slozka)) {
    case StavSlozky::BezOdinstalatoru:
      radky.push_back("  ve složce není odinstalátor korvelina z webu, nechávám být");
      // Returns before the shortcuts and the registry, unlike Chybi, where the folder is gone and
      // its leftovers are still cleaned up.
      return radky;
    case StavSlozky::Chybi:
      radky.push_back("  složka už neexistuje — uklízím zbylý záznam v Programech a zástupce");
      break;
    case StavSlozky::Instalace: {
      auto r = smaz_program(*slozka, profil, po_restartu, mazani);
      radky.push_back("  program: smazáno " + std::to_string(r.smazano.size()) + ", po restartu " +
                      std::to_string(r.po_restartu.size()));
      for (const auto& z : r.zpravy) radky.push_back("  ⚠ " + z);
      break;
    }
  }
  auto [programy, plocha] = uklid_zastupce(profil, registr);
  for (const fs::path& zastupce : {programy, plocha}) {
    if (!lezi_v_profilu(zastupce.parent_path(), profil)) continue;
    std::error_code ec;
    // If canonical fails it returns an empty path, which otevri_bez_odkazu rejects as not
    // absolute, so rodic is then -1.
    Fd rodic(otevri_bez_odkazu(fs::canonical(zastupce.parent_path(), ec)));
    if (ec || rodic.get() < 0) continue;
    std::string jmeno = zastupce.filename();
    auto obsah = precti_zastupce(rodic.get(), jmeno);
    // The file name alone is not enough: the shortcut must also mention the removed folder,
    // otherwise it stays.
    if (!obsah || !zastupce_vede_do(*obsah, *slozka)) continue;
    if (mazani.odstran(rodic.get(), jmeno, false) == 0) radky.push_back("  zástupce: " + jako_text(zastupce));
  }
  if (registr.smaz_klic_registru(kKlicOdinstalace)) radky.push_back("  záznam v Programech smazán");
  if (auto v = registr.precti_hodnotu_uzivatele(kKlicSpusteni, "korvelin")) {
    // The start entry goes only if its command line contains the folder, so one that starts the
    // program from elsewhere is kept.
    if (mala_pismena(*v).find(mala_pismena(jako_text(*slozka))) != std::string::npos &&
        registr.smaz_hodnotu_registru(kKlicSpusteni, "korvelin"))
      radky.push_back("  spuštění po přihlášení smazáno");
  }
  if (auto d = registr.precti_hodnotu_uzivatele(kKlicInstalatoru, "")) {
    if (porovnatelna_cesta(bez_uvozovek(*d)) == porovnatelna_cesta(*slozka))
      (void)registr.smaz_hodnotu_registru(kKlicInstalatoru, "");
  }
  (void)registr.smaz_hodnotu_registru(kKlicInstalatoru, "Installer Language");
  return radky;
}

std::vector<std::string> uklid_uzivatele(const fs::path& profil, RegistrUzivatele& registr, const fs::path& slozka_msi,
                                         const SmazPoRestartu& po_restartu) {
  Mazani mazani;
  return uklid_uzivatele(profil, registr, slozka_msi, po_restartu, mazani);
}

}  // namespace installation::uklid
