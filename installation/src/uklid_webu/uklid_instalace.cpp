/*
 * Walks the user profiles listed in the registry, removes a per-user installation where it finds
 * one and appends the outcome to a log file. The entry point without arguments picks the registry
 * and system implementations and passes them to the other overload, which lists the profiles, gets
 * at the hive of each user and leaves the removal to uklid_uzivatele. Log lines are collected in
 * memory and written once, after the last profile. Both entry points return 0 whatever happens.
 */
#include "installation/uklid_webu/uklid_instalace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <unicode/utf8.h>

#include "framework/file_io.h"
#include "framework/paths.h"
#include "installation/slovnik_stehovani.h"

namespace installation::uklid {

namespace {

// Gives nothing for an unset variable and also for one that is not valid UTF-8, since U8_NEXT sets
// c negative on an ill-formed sequence. A variable that is set but empty comes back as an empty
// string.
std::optional<std::string> promenna(const char* jmeno) {
  const char* v = std::getenv(jmeno);
  if (!v) return std::nullopt;
  std::string s(v);
  int32_t i = 0, delka = static_cast<int32_t>(s.size());
  while (i < delka) {
    UChar32 c;
    U8_NEXT(s.data(), i, delka, c);
    if (c < 0) return std::nullopt;
  }
  return s;
}

// The search resumes after the inserted text, so a replacement that itself contains co cannot
// loop. co must not be empty, because an empty string is found at every position.
std::string nahrad_vse(std::string text, const std::string& co, const std::string& cim) {
  for (std::size_t i = text.find(co); i != std::string::npos; i = text.find(co, i + cim.size()))
    text.replace(i, co.size(), cim);
  return text;
}

}  // namespace

fs::path slozka_protokolu_uklidu() {
  if (auto data = promenna("ProgramData")) return fs::path(*data) / "cz.lumeka.korvelin";
  return framework::PathResolver::temp_dir();
}

std::vector<ProfilUzivatele> seznam_profilu(Registr& registr, const std::string& systemovy_disk) {
  std::vector<ProfilUzivatele> profily;
  Klic seznam = 0;
  if (registr.otevri(Koren::local_machine, na_utf16(kProfilyKlic), Pristup::cteni, &seznam) != kUspech) return profily;
  for (uint32_t index = 0;; ++index) {
    char16_t jmeno[256];
    // Reset on each pass: it goes in as the buffer size and comes back as the length of the name.
    uint32_t delka = 256;
    if (registr.podklic(seznam, index, jmeno, &delka) != kUspech) break;
    std::string sid = z_utf16(jmeno, delka);
    // Local and domain accounts have this prefix; built-in ones such as S-1-5-18 are passed over.
    if (!sid.starts_with("S-1-5-21-")) continue;
    Klic profil = 0;
    if (registr.otevri(Koren::local_machine, na_utf16(std::string(kProfilyKlic) + "\\" + sid), Pristup::cteni,
                       &profil) != kUspech)
      continue;
    auto cesta = precti_retezec_registru(registr, profil, "ProfileImagePath");
    registr.zavri(profil);
    if (!cesta) continue;
    // With the drive C: the value %SystemDrive%\Users\a becomes C:\Users\a.
    std::string slozka = nahrad_vse(nahrad_vse(*cesta, "%SystemDrive%", systemovy_disk), "%SYSTEMDRIVE%", systemovy_disk);
    profily.push_back({sid, fs::path(slozka)});
  }
  registr.zavri(seznam);
  return profily;
}

void pripis_do_protokolu(const fs::path& soubor, const std::vector<std::string>& radky) {
  std::string text;
  for (std::size_t i = 0; i < radky.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += radky[i];
  }
  text += "\r\n";
  // The folder may be shared with other users: never write through a link planted there.
  int fd = ::open(soubor.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)framework::write_all(fd, text);
  ::close(fd);
}

int uklid_instalace_z_webu(Registr& registr, Soustava& soustava, const fs::path& slozka_msi, Mazani& mazani) {
  try {
    fs::path slozka_protokolu = slozka_protokolu_uklidu();
    std::error_code ec;
    fs::create_directories(slozka_protokolu, ec);
    fs::path protokol = slozka_protokolu / "uklid-instalaci-z-webu.log";
    // The heading is the first entry, so a size of 1 after the loop means that no profile reported
    // anything.
    std::vector<std::string> radky{kHlavickaUklidu};

    auto profily = seznam_profilu(registr, promenna("SystemDrive").value_or("C:"));
    SmazPoRestartu po_restartu = [&soustava](const std::string& cesta) { return soustava.smaz_po_restartu(cesta); };
    for (const auto& profil : profily) {
      std::string koren = profil.sid;
      bool uvolnit = false;
      Klic prihlaseny = 0;
      // This succeeds when the user's hive is already mounted, as it is for a logged-on user. The
      // hive is then used in place and stays mounted.
      if (registr.otevri(Koren::users, na_utf16(profil.sid), Pristup::cteni, &prihlaseny) == kUspech) {
        registr.zavri(prihlaseny);
      } else {
        struct stat st {};
        fs::path hive = profil.slozka / "NTUSER.DAT";
        if (::stat(hive.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Windows demands both privileges before it loads a hive from a file.
        soustava.povol_privilegium("SeRestorePrivilege");
        soustava.povol_privilegium("SeBackupPrivilege");
        koren = "korvelin-uklid-" + profil.sid;
        if (registr.nacti_hive(na_utf16(koren), hive) != kUspech) continue;
        uvolnit = true;
      }
      RegistrHive hive(registr, koren);
      auto vysledek = uklid_uzivatele(profil.slozka, hive, slozka_msi, po_restartu, mazani);
      if (!vysledek.empty()) {
        radky.push_back("uživatel " + jako_text(profil.slozka));
        radky.insert(radky.end(), vysledek.begin(), vysledek.end());
      }
      // Unloads just the hive that this pass loaded, under the same temporary name.
      if (uvolnit) (void)registr.uvolni_hive(na_utf16(koren));
    }
    if (radky.size() == 1) radky.push_back("korvelino z webu se u žádného uživatele nenašlo");
    pripis_do_protokolu(protokol, radky);
  } catch (...) {
    // The installer only ever gets 0; what happened is in the log.
  }
  return 0;
}

int uklid_instalace_z_webu() {
  try {
    // Declared before soustava, which may be built over *registr, so that it is destroyed after
    // it.
    std::unique_ptr<Registr> registr;
    std::unique_ptr<Soustava> soustava;
    if (const char* soubor = std::getenv(kPromennaRegistru); soubor && *soubor) registr = souborovy_registr(soubor);
    if (registr) {
      soustava = soustava_nad_registrem(*registr);
    } else {
      registr = prazdny_registr();
      soustava = soustava_bez_restartu();
    }
    fs::path slozka_msi;
    if (auto program = framework::PathResolver::executable_path()) slozka_msi = program->parent_path();
    Mazani mazani;
    return uklid_instalace_z_webu(*registr, *soustava, slozka_msi, mazani);
  } catch (...) {
    return 0;
  }
}

}  // namespace installation::uklid
