#pragma once
// The cleanup of an older per-user installation for one user profile.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "installation/uklid_webu/registr.h"

namespace installation::uklid {

namespace fs = std::filesystem;

inline constexpr const char* kKlicOdinstalace = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\korvelin";
inline constexpr const char* kKlicSlozekShellu = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
inline constexpr const char* kKlicSpusteni = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kKlicInstalatoru = "Software\\lumeka\\korvelin";
inline constexpr const char* kPriponaSmazat = ".korvelin-smazat";

struct VysledekMazani {
  std::vector<std::string> smazano;
  std::vector<std::string> po_restartu;
  std::vector<std::string> zpravy;
};

enum class StavSlozky { Instalace, Chybi, BezOdinstalatoru };

// Deletion inside folders opened without following links; tests make single steps fail.
class Mazani {
 public:
  virtual ~Mazani() = default;
  // unlinkat: 0 or errno.
  virtual int odstran(int slozka, const std::string& jmeno, bool je_slozka);
  // renameat within one folder, replacing the target: 0 or errno.
  virtual int prejmenuj(int slozka, const std::string& z, const std::string& na);
};

// Opens a folder by its path without following a link anywhere on the way: -1 and errno otherwise.
int otevri_bez_odkazu(const fs::path& slozka);
// Whether the final path of `cesta` lies inside the final path of `profil`.
bool lezi_v_profilu(const fs::path& cesta, const fs::path& profil);

std::vector<std::string> uklid_uzivatele(const fs::path& profil, RegistrUzivatele& registr, const fs::path& slozka_msi,
                                         const SmazPoRestartu& po_restartu, Mazani& mazani);
std::vector<std::string> uklid_uzivatele(const fs::path& profil, RegistrUzivatele& registr, const fs::path& slozka_msi,
                                         const SmazPoRestartu& po_restartu);

std::optional<fs::path> precti_zaznam_odinstalace(RegistrUzivatele& registr);
std::string ocisti_hodnotu(const std::string& text);
std::optional<fs::path> slozka_z_odinstalatoru(const std::optional<fs::path>& kandidat, RegistrUzivatele& registr);
StavSlozky zkontroluj_slozku(const fs::path& slozka);
VysledekMazani smaz_program(const fs::path& slozka, const fs::path& profil, const SmazPoRestartu& po_restartu,
                            Mazani& mazani);
void smaz_strom(int rodic, const std::string& jmeno, const fs::path& cesta, const SmazPoRestartu& po_restartu,
                VysledekMazani& vysledek, Mazani& mazani);
void smaz_soubor(int rodic, const std::string& jmeno, const fs::path& cesta, const SmazPoRestartu& po_restartu,
                 VysledekMazani& vysledek, Mazani& mazani);
std::pair<fs::path, fs::path> uklid_zastupce(const fs::path& profil, RegistrUzivatele& registr);
std::optional<fs::path> rozbal_slozku_shellu(const std::string& text, const fs::path& profil, RegistrUzivatele& registr);
std::string nahrad_promennou(const std::string& text, const std::string& token, const std::string& nahrada);
bool zastupce_vede_do(const std::string& bajty, const fs::path& slozka);
std::string latin1_na_text(const std::string& bajty);
// The text before the last "\" or "/", none for an empty path, a drive or a root alone.
std::optional<std::string> rodic_cesty(const std::string& cesta);

}  // namespace installation::uklid
