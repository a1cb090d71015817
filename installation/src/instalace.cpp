/*
 * Answers three questions about the running program: whether it lives in the user's own data
 * folder, which package format it came from, and whether the user may administer the machine. The
 * first splits both paths into components and tests whether the folder is a leading part of the
 * program's path. The second reads the last three letters of a mark embedded in the binary. The
 * third asks the system for the process's user and groups. The functions at the end gather the
 * real inputs and return the answers as JSON, while the ones they call take their inputs as
 * arguments and can run on made-up values.
 */
#include "installation/instalace.h"

#include <grp.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "framework/paths.h"

#ifndef KORVELIN_ZNACKA_TVARU
// The build may define another mark. It has to keep the length of 27 characters, 24 up to and
// including the colon plus three letters, or tvar_podle_znacky answers "neznamy".
#define KORVELIN_ZNACKA_TVARU "korvelin-tvar-instalace:DEB"
#endif

// Kept as a symbol of its own so that a packager can find and set the last three letters.
extern "C" {
// A const array at namespace scope has internal linkage by default in C++. This earlier extern
// declaration gives the symbol a name visible outside the object file, and the used attribute
// below keeps the data even if nothing refers to it.
extern const char korvelin_znacka_tvaru[];
[[gnu::used]] const char korvelin_znacka_tvaru[] = KORVELIN_ZNACKA_TVARU;
}

namespace installation {

namespace {

enum class DruhSlozky { predpona_disk, predpona_doslovna_disk, predpona_unc, predpona_doslovna, predpona_zarizeni, koren, normalni };

// One component of a path. For a root, obsah is empty and the kind alone carries the meaning.
struct Slozka {
  DruhSlozky druh;
  std::string obsah;
};

// In a verbatim path, one that begins with \\?\, a forward slash is an ordinary character of a
// name.
bool je_oddelovac(char c, bool doslovna) { return c == '\\' || (!doslovna && c == '/'); }

// The path's components by the Windows rules, which also split a plain Linux path correctly.
std::vector<Slozka> rozdel(const std::string& s) {
  std::vector<Slozka> vysledek;
  std::size_t i = 0;
  bool doslovna = false;
  auto pismeno_disku = [&](std::size_t k) {
    return k + 1 < s.size() && std::isalpha(static_cast<unsigned char>(s[k])) && s[k + 1] == ':';
  };
  // The longer prefixes have to be tested before the general double-separator case, which would
  // otherwise take "?" or "." for a server name.
  if (s.rfind("\\\\?\\", 0) == 0) {
    doslovna = true;
    i = 4;
    if (pismeno_disku(i)) {
      vysledek.push_back({DruhSlozky::predpona_doslovna_disk, s.substr(i, 2)});
      i += 2;
    } else {
      std::size_t konec = s.find('\\', i);
      vysledek.push_back({DruhSlozky::predpona_doslovna, s.substr(i, konec == std::string::npos ? std::string::npos : konec - i)});
      i = konec == std::string::npos ? s.size() : konec;
    }
  } else if (s.rfind("\\\\.\\", 0) == 0) {
    std::size_t konec = s.find_first_of("\\/", 4);
    vysledek.push_back({DruhSlozky::predpona_zarizeni, s.substr(4, konec == std::string::npos ? std::string::npos : konec - 4)});
    // For \\server\share\x the prefix is "server\share" and i stops at the separator after it,
    // which then becomes the root. A third separator rules this case out, so ///opt is read as a
    // plain rooted path.
    i = konec == std::string::npos ? s.size() : konec;
  } else if (s.size() > 2 && je_oddelovac(s[0], false) && je_oddelovac(s[1], false) && !je_oddelovac(s[2], false)) {
    std::size_t server = s.find_first_of("\\/", 2);
    std::size_t sdileni = server == std::string::npos ? std::string::npos : s.find_first_of("\\/", server + 1);
    vysledek.push_back({DruhSlozky::predpona_unc, s.substr(2, sdileni == std::string::npos ? std::string::npos : sdileni - 2)});
    i = sdileni == std::string::npos ? s.size() : sdileni;
  } else if (pismeno_disku(0)) {
    vysledek.push_back({DruhSlozky::predpona_disk, s.substr(0, 2)});
    i = 2;
  }
  // The root is a component of its own, so C:\a and C:a differ: the first gives drive, root, "a"
  // and the second gives drive, "a".
  if (i < s.size() && je_oddelovac(s[i], doslovna)) {
    vysledek.push_back({DruhSlozky::koren, ""});
    ++i;
  }
  bool prvni = true;
  while (i <= s.size()) {
    std::size_t konec = i;
    while (konec < s.size() && !je_oddelovac(s[konec], doslovna)) ++konec;
    std::string kus = s.substr(i, konec - i);
    bool zacatek_relativni = prvni && vysledek.empty();
    // Empty pieces from doubled or trailing separators are dropped. A "." is kept at the very
    // start of a relative path or in a verbatim one, so ./a/./b gives ".", "a", "b". A ".." stays
    // as a normal component and is not resolved.
    if (!kus.empty() && (kus != "." || doslovna || zacatek_relativni)) vysledek.push_back({DruhSlozky::normalni, kus});
    prvni = false;
    if (konec >= s.size()) break;
    i = konec + 1;
  }
  return vysledek;
}

// Drive letters match regardless of case, everything else byte for byte. The kinds have to agree
// too, so C: does not equal the verbatim \\?\C:.
bool stejne(const Slozka& a, const Slozka& b) {
  if (a.druh != b.druh) return false;
  if (a.druh == DruhSlozky::predpona_disk || a.druh == DruhSlozky::predpona_doslovna_disk)
    return std::tolower(static_cast<unsigned char>(a.obsah[0])) == std::tolower(static_cast<unsigned char>(b.obsah[0]));
  return a.obsah == b.obsah;
}

}  // namespace

std::string_view znacka_tvaru() { return std::string_view(korvelin_znacka_tvaru); }

const char* urci_druh_podle_cesty(const std::filesystem::path& program,
                                  const std::optional<std::filesystem::path>& slozka) {
  if (!slozka) return "spravovana";
  auto p = rozdel(program.native()), s = rozdel(slozka->native());
  // Comparing whole components keeps /home/u/data2/app from counting as inside /home/u/data:
  // "data2" and "data" are different components, although one text begins with the other.
  for (std::size_t i = 0; i < s.size(); ++i)
    if (i >= p.size() || !stejne(s[i], p[i])) return "spravovana";
  return "vlastni";
}

const char* tvar_podle_znacky(std::string_view znacka) {
  if (znacka.size() != 27) return "neznamy";
  static const std::pair<const char*, const char*> tvary[] = {
      {"DEB", "deb"}, {"RPM", "rpm"}, {"APP", "appimage"}, {"MSI", "msi"}, {"NSS", "nsis"}};
  for (const auto& [konec, tvar] : tvary)
    if (znacka == std::string(kPredponaZnackyTvaru) + konec) return tvar;
  return "neznamy";
}

// Returns 2 for root, 3 for a member of sudo, wheel or admin, 1 for anyone else, and nothing when
// the groups can't be read.
std::optional<int> LinuxovaOpravneni::typ_zvyseni() {
  if (::geteuid() == 0) return 2;
  int pocet = ::getgroups(0, nullptr);
  if (pocet < 0) return std::nullopt;
  // The extra element gives data() real storage even when the process has no supplementary groups.
  std::vector<gid_t> skupiny(static_cast<std::size_t>(pocet) + 1);
  pocet = ::getgroups(pocet, skupiny.data());
  if (pocet < 0) return std::nullopt;
  skupiny.resize(static_cast<std::size_t>(pocet));
  // POSIX leaves it open whether getgroups includes the effective group, so it is added by hand.
  skupiny.push_back(::getegid());
  for (const char* jmeno : {"sudo", "wheel", "admin"}) {
    if (const group* g = ::getgrnam(jmeno))
      for (gid_t s : skupiny)
        if (s == g->gr_gid) return 3;
  }
  return 1;
}

std::optional<bool> LinuxovaOpravneni::je_spravce() {
  if (::getegid() == 0) return true;
  int pocet = ::getgroups(0, nullptr);
  if (pocet < 0) return std::nullopt;
  std::vector<gid_t> skupiny(static_cast<std::size_t>(pocet) + 1);
  pocet = ::getgroups(pocet, skupiny.data());
  if (pocet < 0) return std::nullopt;
  for (int i = 0; i < pocet; ++i)
    if (skupiny[static_cast<std::size_t>(i)] == 0) return true;
  return false;
}

// Root and members of the three groups pass at once. Type 1 or an unknown type falls back to
// membership in group 0, and if that is unknown too the answer is no.
bool muze_spravovat(Opravneni& opravneni) {
  auto typ = opravneni.typ_zvyseni();
  if (typ && (*typ == 2 || *typ == 3)) return true;
  return opravneni.je_spravce().value_or(false);
}

nlohmann::json druh_instalace() {
  auto program = framework::PathResolver::executable_path();
  // An unknown program path becomes an empty one. It has no components, so any folder with at
  // least one component gives "spravovana".
  std::filesystem::path cesta = program ? *program : std::filesystem::path();
  auto slozka = framework::PathResolver::local_data_dir();
  return urci_druh_podle_cesty(cesta, slozka ? std::optional(*slozka) : std::nullopt);
}

nlohmann::json tvar_instalace() { return tvar_podle_znacky(znacka_tvaru()); }

nlohmann::json muze_spravovat() {
  LinuxovaOpravneni opravneni;
  return muze_spravovat(opravneni);
}

}  // namespace installation
