#pragma once
// What every step of the data-folder move shares: marker names, the names that are not data,
// phases, name comparison and the texts of path errors.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "installation/soubory.h"

namespace installation {

inline constexpr const char* kZnacka = ".stehuje-se";
inline constexpr const char* kPoznamka = "PRESTEHOVANO.txt";
inline constexpr const char* kZkouska = ".stehuje-se-zkouska";
inline constexpr const char* kPripona = ".stehuje-se-kopie";

inline constexpr std::array<std::string_view, 3> kJmenaZnacek = {".stehuje-se", "PRESTEHOVANO.txt",
                                                                 ".stehuje-se-zkouska"};
// The program's own files, which the new folder may hold before any data arrives. The window's
// placement is written beside okno.json under its temporary name and renamed over it, so a
// program killed in between leaves that name behind.
inline constexpr std::array<std::string_view, 11> kNedatovaJmena = {
    "EBWebView",   "logs",          "engine.log",      "engine.log.1",     "okno.json",          "okno.json.novy",
    "engine.json", "naplanovane.log", ".stehuje-se",     "PRESTEHOVANO.txt", ".stehuje-se-zkouska"};

inline constexpr const char* kTextZkousky = "korvelin";
inline constexpr const char* kVarovnaZnacka = "korvelino právě stěhuje data — nesahat.\r\n";

enum class Faze { presun, kopie, uklid };

const char* nazev_faze(Faze faze);
std::string obsah_znacky(Faze faze);  // "faze=<phase>\r\n"

// One line of the move's log.
using ZapisStehovani = std::function<void(std::string_view)>;

std::optional<Faze> precti_fazi(Soubory& soubory, const fs::path& znacka);
bool obsahuje_data(Soubory& soubory, const fs::path& slozka, std::span<const std::string_view> jmena);
bool je_v_seznamu(const fs::path& jmeno, std::span<const std::string_view> jmena);
std::string porovnatelna_cesta(const fs::path& cesta);

// Full Unicode lower case, the same under every locale; invalid UTF-8 becomes U+FFFD.
std::string mala_pismena(std::string_view text);
// The path as text, invalid sequences replaced by U+FFFD.
std::string jako_text(const fs::path& cesta);

// "{phrase}: {path} ({cause})"
std::string chyba_cesty(std::string_view fraze, const fs::path& cesta, std::string_view pricina);
// "⚠ {text}"
std::string varovani(std::string_view text);

}  // namespace installation
