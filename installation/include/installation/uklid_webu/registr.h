#pragma once
// The registry as the cleanup of an older installation uses it: a thin layer shaped like the
// system's registry calls (key handles, two-step value queries, hives that load and unload), with
// a stand-in kept in a JSON file. On top of it: reading a value as text and the access to one
// user's hive.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace installation::uklid {

namespace fs = std::filesystem;

// Status codes as the registry calls answer them.
inline constexpr long kUspech = 0;
inline constexpr long kNenalezeno = 2;
inline constexpr long kOdepreno = 5;
inline constexpr long kSdileni = 32;
inline constexpr long kChybnaData = 1009;
inline constexpr long kVicDat = 234;
inline constexpr long kZadneDalsi = 259;

// Value types.
inline constexpr uint32_t kRegNone = 0, kRegSz = 1, kRegExpandSz = 2, kRegBinary = 3, kRegDword = 4,
                          kRegMultiSz = 7, kRegQword = 11;

enum class Koren { local_machine, users };
enum class Pristup { cteni, vse };

using Klic = std::uint64_t;

class Registr {
 public:
  virtual ~Registr() = default;
  virtual long otevri(Koren koren, const std::u16string& cesta, Pristup pristup, Klic* klic) = 0;
  virtual void zavri(Klic klic) = 0;
  // Without `data`, answers the type and size; with it, copies at most `*velikost` bytes and
  // answers kVicDat when they do not fit. `*velikost` is then the value's size.
  virtual long hodnota(Klic klic, const std::u16string& jmeno, uint32_t* typ, uint8_t* data, uint32_t* velikost) = 0;
  // The index-th subkey's name; `*delka` is the buffer's length in units, then the name's.
  virtual long podklic(Klic klic, uint32_t index, char16_t* jmeno, uint32_t* delka) = 0;
  virtual long smaz_strom(Klic klic, const std::u16string& podklic) = 0;
  virtual long smaz_klic(Klic klic, const std::u16string& podklic) = 0;
  virtual long smaz_hodnotu(Klic klic, const std::u16string& jmeno) = 0;
  // Opens the key, creating it and its missing parents.
  virtual long vytvor(Koren koren, const std::u16string& cesta, Klic* klic) = 0;
  virtual long zapis_hodnotu(Klic klic, const std::u16string& jmeno, uint32_t typ, const std::vector<uint8_t>& data) = 0;
  // Hives of users who are not logged on, under HKEY_USERS.
  virtual long nacti_hive(const std::u16string& jmeno, const fs::path& soubor) = 0;
  virtual long uvolni_hive(const std::u16string& jmeno) = 0;
};

// Process-level facilities the cleanup needs beside the registry.
class Soustava {
 public:
  virtual ~Soustava() = default;
  // Schedules the file's deletion at the next restart; false when it cannot.
  virtual bool smaz_po_restartu(const std::string& cesta) = 0;
  // Enables a privilege of the process; failures are swallowed.
  virtual void povol_privilegium(const std::string& jmeno) = 0;
};

std::u16string na_utf16(const std::string& text);
// UTF-16 units to UTF-8, unpaired surrogates as U+FFFD.
std::string z_utf16(const char16_t* jednotky, std::size_t pocet);

// A value as text: strings as stored without their trailing NULs, DWORD in decimal, others none.
std::optional<std::string> precti_retezec_registru(Registr& registr, Klic klic, const std::string& jmeno);

// Registry access below one user's hive root under HKEY_USERS.
class RegistrUzivatele {
 public:
  virtual ~RegistrUzivatele() = default;
  virtual std::optional<std::string> precti_hodnotu_uzivatele(const std::string& klic, const std::string& jmeno) = 0;
  virtual bool smaz_klic_registru(const std::string& klic) = 0;
  virtual bool smaz_hodnotu_registru(const std::string& klic, const std::string& jmeno) = 0;
};

class RegistrHive : public RegistrUzivatele {
 public:
  RegistrHive(Registr& registr, std::string koren) : registr_(registr), koren_(std::move(koren)) {}
  const std::string& koren() const { return koren_; }
  std::optional<std::string> precti_hodnotu_uzivatele(const std::string& klic, const std::string& jmeno) override;
  bool smaz_klic_registru(const std::string& klic) override;
  bool smaz_hodnotu_registru(const std::string& klic, const std::string& jmeno) override;

 private:
  std::u16string cesta(const std::string& klic) const;
  Registr& registr_;
  std::string koren_;
};

using SmazPoRestartu = std::function<bool(const std::string& cesta)>;

// The stand-in: a JSON document of keys and values in a file, saved after every change.
// Hives are JSON key documents in their own files, written back when unloaded.
//   {"HKEY_LOCAL_MACHINE": KEY, "HKEY_USERS": KEY}
//   KEY   = {"podklice": {"name": KEY, ...}, "hodnoty": {"name": VALUE, ...}, "jen_cteni": bool}
//   VALUE = {"typ": "REG_SZ" | "REG_EXPAND_SZ" | "REG_DWORD" | "REG_MULTI_SZ" | "REG_BINARY" | ...,
//            and one of "text": "…", "texty": ["…"], "cislo": n, "hex": "00ff…" (the raw bytes)}
// Names compare without regard to case; subkeys enumerate in document order.
std::unique_ptr<Registr> souborovy_registr(const fs::path& soubor);
// No registry on this system: every key is missing.
std::unique_ptr<Registr> prazdny_registr();

// Deletion at restart recorded where the system keeps it (PendingFileRenameOperations).
std::unique_ptr<Soustava> soustava_nad_registrem(Registr& registr);
// No such facility: nothing can be scheduled.
std::unique_ptr<Soustava> soustava_bez_restartu();

}  // namespace installation::uklid
