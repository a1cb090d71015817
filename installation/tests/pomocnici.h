#pragma once
// Shared fixtures of the installation tests: temporary folders, files, a file layer that fails or
// "dies" on demand, and the Node runtime for the checkpoint.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "installation/soubory.h"

namespace pomocnici {

namespace fs = std::filesystem;

struct DocasnaSlozka {
  fs::path cesta;
  explicit DocasnaSlozka(const fs::path& zaklad = "/tmp");
  ~DocasnaSlozka();
  DocasnaSlozka(const DocasnaSlozka&) = delete;
  DocasnaSlozka& operator=(const DocasnaSlozka&) = delete;
};

void zapis(const fs::path& soubor, const std::string& obsah);
std::string precti(const fs::path& soubor);

// Relative path → content ("/" for a folder) of every entry under `koren`; links as "->target".
std::map<std::string, std::string> snimek(const fs::path& koren);

// The process "dies" here: thrown by the test layer after the chosen step.
struct Smrt {};

class TestovaciSoubory : public installation::SystemoveSoubory {
 public:
  // Throws Smrt right after the N-th change (1-based). A copy counts twice: after the first count
  // the staging file is left half written.
  std::optional<int> umri_po;
  int kroky = 0;
  // Returns a failure to inject instead of doing the operation.
  std::function<std::optional<installation::Chyba>(const char* operace, const fs::path& cesta)> selhani;
  // Renames between these two trees fail with EXDEV, as between two file systems.
  std::optional<std::pair<fs::path, fs::path>> ruzne_svazky;

  installation::Krok prejmenuj(const fs::path& z, const fs::path& na) override;
  installation::Krok smaz_soubor(const fs::path& cesta) override;
  installation::Krok smaz_prazdnou_slozku(const fs::path& cesta) override;
  installation::Krok smaz_vse(const fs::path& cesta) override;
  installation::Krok vytvor_slozky(const fs::path& cesta) override;
  installation::Krok zapis(const fs::path& soubor, const std::string& obsah) override;
  installation::Vysledek<installation::KopieObsahu> zkopiruj_obsah(const fs::path& zdroj,
                                                                  const fs::path& pripravny) override;
  installation::Vysledek<std::vector<installation::PolozkaVypisu>> vypis(const fs::path& slozka) override;

 private:
  std::optional<installation::Chyba> vnutit(const char* operace, const fs::path& cesta);
  void krok();
};

// Another process: runs `priprav`, reports that it is ready and holds on until released.
class CiziProces {
 public:
  explicit CiziProces(const std::function<void()>& priprav);
  ~CiziProces();
  CiziProces(const CiziProces&) = delete;
  CiziProces& operator=(const CiziProces&) = delete;
  void pust();

 private:
  int pid_ = -1;
  int k_procesu_[2] = {-1, -1}, od_procesu_[2] = {-1, -1};
};

// A Node runtime of at least 22.13 (node:sqlite without flags), or empty.
std::optional<fs::path> najdi_node();

// A log callback that keeps the lines.
struct Zapisy {
  std::vector<std::string> radky;
  std::function<void(std::string_view)> zapis() {
    return [this](std::string_view r) { radky.emplace_back(r); };
  }
};

// The old and the new data folder of one move, in a temporary folder, with the move's log.
struct DveSlozky {
  DocasnaSlozka d;
  fs::path old = d.cesta / "old", nova = d.cesta / "new";
  Zapisy log;
};

}  // namespace pomocnici
