#pragma once
// What the page asks about the installation: its kind, its package format and the user's rights.
#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace installation {

// The 24-character prefix of the package-format marker; the packaging sets the three letters after it.
inline constexpr std::string_view kPredponaZnackyTvaru = "korvelin-tvar-instalace:";
// The marker compiled into this program.
std::string_view znacka_tvaru();

// "vlastni" when the program lies inside the local data folder, else "spravovana".
const char* urci_druh_podle_cesty(const std::filesystem::path& program, const std::optional<std::filesystem::path>& slozka);
// "deb", "rpm", "appimage", "msi", "nsis" or "neznamy".
const char* tvar_podle_znacky(std::string_view znacka);

// The rights of the process as the system reports them.
class Opravneni {
 public:
  virtual ~Opravneni() = default;
  // 1 default, 2 full (elevated), 3 limited (may elevate); none when it cannot be asked.
  virtual std::optional<int> typ_zvyseni() = 0;
  // Membership in the administrators' group; none when the check fails.
  virtual std::optional<bool> je_spravce() = 0;
};

// root: full; a member of sudo, wheel or admin: limited; else default. Administrators: group 0.
class LinuxovaOpravneni : public Opravneni {
 public:
  std::optional<int> typ_zvyseni() override;
  std::optional<bool> je_spravce() override;
};

bool muze_spravovat(Opravneni& opravneni);

// The command bodies; none of them fails.
nlohmann::json druh_instalace();
nlohmann::json tvar_instalace();
nlohmann::json muze_spravovat();

}  // namespace installation
