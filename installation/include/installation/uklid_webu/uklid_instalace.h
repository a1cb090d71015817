#pragma once
// The installer's cleanup switch: the older per-user installation removed for every profile.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "installation/uklid_webu/registr.h"
#include "installation/uklid_webu/uklid_uzivatele.h"

namespace installation::uklid {

inline constexpr const char* kHlavickaUklidu = "--- úklid korvelina z webu (spuštěno z MSI 1.7.1)";
inline constexpr const char* kProfilyKlic = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
// Points the cleanup at a registry stand-in file; without it this system has no registry.
inline constexpr const char* kPromennaRegistru = "KORVELIN_REGISTR";

struct ProfilUzivatele {
  std::string sid;
  fs::path slozka;
};

std::vector<ProfilUzivatele> seznam_profilu(Registr& registr, const std::string& systemovy_disk);
// ProgramData joined with the identifier, else the temporary folder itself.
fs::path slozka_protokolu_uklidu();
// The block's lines joined with CR LF, ended by CR LF, appended without following a link.
void pripis_do_protokolu(const fs::path& soubor, const std::vector<std::string>& radky);

// The run over all profiles; always 0.
int uklid_instalace_z_webu(Registr& registr, Soustava& soustava, const fs::path& slozka_msi, Mazani& mazani);
// The entry as the process calls it for --uklid-instalaci-z-webu; always 0.
int uklid_instalace_z_webu();

}  // namespace installation::uklid

namespace installation {
using uklid::uklid_instalace_z_webu;
}
