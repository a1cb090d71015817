#pragma once
// The file operations of the data-folder move, behind one small interface: the move's logic
// only ever touches the disk through it, so tests can make any step fail or end the "process"
// after the N-th change.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace installation {

namespace fs = std::filesystem;

// A failure: errno (0 for a description of our own) and its text, "… (os error N)" for the system's.
struct Chyba {
  int kod = 0;
  std::string popis;
};

Chyba chyba_os(int kod);
Chyba chyba_popis(std::string popis);

// Empty on success.
using Krok = std::optional<Chyba>;

template <class T>
class Vysledek {
 public:
  Vysledek(T hodnota) : v_(std::move(hodnota)) {}
  Vysledek(Chyba chyba) : v_(std::move(chyba)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& operator*() { return std::get<0>(v_); }
  const T& operator*() const { return std::get<0>(v_); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  const Chyba& chyba() const { return std::get<1>(v_); }

 private:
  std::variant<T, Chyba> v_;
};

enum class Druh { soubor, slozka, odkaz, jine };

struct StavCesty {
  Druh druh = Druh::jine;
  std::uintmax_t velikost = 0;
};

// One entry of a folder listing; an entry the system could not report carries its error.
struct PolozkaVypisu {
  fs::path jmeno;
  std::optional<Chyba> chyba;
};

struct KopieObsahu {
  std::uintmax_t zkopirovano = 0;
  std::uintmax_t velikost = 0;  // of the source, noted once it was locked
};

class Soubory {
 public:
  virtual ~Soubory() = default;

  // Reading.
  virtual Vysledek<StavCesty> stav(const fs::path& cesta, bool pres_odkazy) = 0;
  virtual Vysledek<std::vector<PolozkaVypisu>> vypis(const fs::path& slozka) = 0;
  virtual Vysledek<std::string> precti(const fs::path& soubor) = 0;
  // The final path with every link followed.
  virtual Vysledek<fs::path> kanonicka(const fs::path& cesta) = 0;

  // Changes. A rename never copies between file systems (EXDEV) and never replaces a folder.
  virtual Krok prejmenuj(const fs::path& z, const fs::path& na) = 0;
  virtual Krok smaz_soubor(const fs::path& cesta) = 0;
  virtual Krok smaz_prazdnou_slozku(const fs::path& cesta) = 0;
  // A folder with everything in it; links are removed, never followed.
  virtual Krok smaz_vse(const fs::path& cesta) = 0;
  virtual Krok vytvor_slozky(const fs::path& cesta) = 0;
  // Creates or replaces the whole file and forces it to the disk.
  virtual Krok zapis(const fs::path& soubor, const std::string& obsah) = 0;
  // Copies `zdroj` into `pripravny` (created or truncated) while holding a whole-file lock on the
  // source that no other holder may share; forces the copy to the disk. A failure after the
  // staging file was created leaves it in place.
  virtual Vysledek<KopieObsahu> zkopiruj_obsah(const fs::path& zdroj, const fs::path& pripravny) = 0;
  // Forces a folder's entries (names) to the disk.
  virtual Krok uloz_slozku(const fs::path& slozka) = 0;
};

// The real file system.
class SystemoveSoubory : public Soubory {
 public:
  Vysledek<StavCesty> stav(const fs::path& cesta, bool pres_odkazy) override;
  Vysledek<std::vector<PolozkaVypisu>> vypis(const fs::path& slozka) override;
  Vysledek<std::string> precti(const fs::path& soubor) override;
  Vysledek<fs::path> kanonicka(const fs::path& cesta) override;
  Krok prejmenuj(const fs::path& z, const fs::path& na) override;
  Krok smaz_soubor(const fs::path& cesta) override;
  Krok smaz_prazdnou_slozku(const fs::path& cesta) override;
  Krok smaz_vse(const fs::path& cesta) override;
  Krok vytvor_slozky(const fs::path& cesta) override;
  Krok zapis(const fs::path& soubor, const std::string& obsah) override;
  Vysledek<KopieObsahu> zkopiruj_obsah(const fs::path& zdroj, const fs::path& pripravny) override;
  Krok uloz_slozku(const fs::path& slozka) override;

 protected:
  // Called after each block written to a staging file (tests end the process here).
  virtual void po_bloku(const fs::path& /*pripravny*/, std::uintmax_t /*zkopirovano*/) {}
};

// The description of a lock refused because another program has the file open.
inline constexpr const char* kSouborDrziJinyProgram = "soubor má otevřený jiný program";

}  // namespace installation
