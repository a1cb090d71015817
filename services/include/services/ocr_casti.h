#pragma once
// The pieces below the OCR commands: language data, the recogniser of one job, pictures,
// PDF pages and the rules that decide what is read. Separate from ocr.h so that tests can
// reach the rules without a real file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/result.h"

namespace services::ocr {

// Pictures and rendered pages above this many pixels are refused before they are decoded:
// a small file can declare a huge picture and hold all memory and a thread for minutes.
inline constexpr uint64_t kMaxPixelu = 100'000'000;
// Width of a rendered PDF page.
inline constexpr uint32_t kSirkaStrany = 2480;

// ---- languages -----------------------------------------------------------------------

// The folder of the language data: TESSDATA_PREFIX when set, else the system's.
std::filesystem::path slozka_jazyku();
// The languages in a language folder, sorted as Tesseract lists them; a missing folder has none.
framework::Result<std::vector<std::string>> jazyky_ve_slozce(const std::filesystem::path& slozka);
// Tesseract codes for the user's languages from LANGUAGE, then LC_ALL, LC_MESSAGES or LANG,
// in order of preference (duplicates dropped).
std::vector<std::string> jazyky_profilu();
// The language tag the pages get for an installed language ("ces" → "cs", "chi_sim" →
// "zh-Hans", "srp_latn" → "sr-Latn"); none for data that is no language of its own.
std::optional<std::string> znacka_jazyka(std::string_view kod_tesseractu);
// One locale entry or language tag ("cs_CZ.UTF-8", "en-US", "sr@latin", "zh-Hant", "ces") as
// Tesseract codes to try.
std::vector<std::string> kody_tesseractu(std::string_view polozka_locale);

// ---- pictures in memory --------------------------------------------------------------

// An 8-bit grey picture, rows without padding.
struct SedyObrazek {
  uint32_t sirka = 0;
  uint32_t vyska = 0;
  std::vector<uint8_t> pixely;
};

// The recogniser of one job (a Tesseract instance). Used by one thread at a time.
class CteniTextu {
 public:
  struct Tess;  // the library's instance, private to the implementation
  ~CteniTextu();
  CteniTextu(const CteniTextu&) = delete;
  CteniTextu& operator=(const CteniTextu&) = delete;

  const std::string& jazyk() const { return jazyk_; }
  // The text lines of the picture in reading order, as recognised; `dpi` 0 lets the
  // recogniser estimate the resolution.
  framework::Result<std::vector<std::string>> rozpoznej(const SedyObrazek& obrazek, int dpi);

 private:
  friend framework::Result<std::unique_ptr<CteniTextu>> priprav_cteni_textu();
  CteniTextu(std::unique_ptr<Tess> tess, std::string jazyk);
  std::unique_ptr<Tess> tess_;
  std::string jazyk_;
};

// The recogniser for the first installed profile language, else the first installed one.
framework::Result<std::unique_ptr<CteniTextu>> priprav_cteni_textu();

// Lines joined by LF, each without white space at its end, the whole without it at its end.
std::string text_z_radku(const std::vector<std::string>& radky);
// Removes Unicode White_Space from the end of UTF-8 text.
std::string_view bez_mezer_na_konci(std::string_view text);
bool je_prazdny(std::string_view text);

// The smaller sizes a picture is read again at when the full size gave no text.
std::vector<std::pair<uint32_t, uint32_t>> zmenseni_obrazku(uint32_t sirka, uint32_t vyska);
// The full-size pass, then the smaller ones while the text stays blank; an error of any
// pass ends the read. `pruchod` gets no size for the full-size pass.
framework::Result<std::string> cti_s_opakovanim(
    uint32_t sirka, uint32_t vyska,
    const std::function<framework::Result<std::string>(std::optional<std::pair<uint32_t, uint32_t>>)>& pruchod);

// Recognised text of one encoded picture (any format gdk-pixbuf reads; EXIF orientation applied).
framework::Result<std::string> precti_text_obrazku(const std::string& bajty, CteniTextu& cteni);

// ---- files and PDF -------------------------------------------------------------------

// A picture file is read whole into memory, so files above this are refused unread. Its
// decoded picture is bounded by kMaxPixelu anyway, and no picture format that size needs
// more bytes than this.
inline constexpr uint64_t kMaxVelikostSouboru = 512ull << 20;
// A PDF is read where it lies, page by page, but a damaged one is searched through whole;
// files above this are refused unopened.
inline constexpr uint64_t kMaxVelikostPdf = 1ull << 30;
// The system's message for an error number, with " (os error N)".
std::string text_chyby_os(int cislo);

// The path ends in ".pdf", ASCII letters in any case.
bool je_pdf(std::string_view cesta);
// The whole file, at most kMaxVelikostSouboru; the error is the system's message with
// " (os error N)", or that the file is too large.
framework::Result<std::string> precti_soubor(const std::string& cesta);
// First and last page of a run; none when the run lies past the last page.
std::optional<std::pair<uint32_t, uint32_t>> rozsah_stran(uint32_t od, uint32_t pocet, uint32_t pocet_stran);

class DokumentPdf {
 public:
  ~DokumentPdf();
  DokumentPdf(const DokumentPdf&) = delete;
  DokumentPdf& operator=(const DokumentPdf&) = delete;

  uint32_t pocet_stran() const;
  // Page n (from 1) rendered kSirkaStrany pixels wide on white, in grey; `dpi` gets the
  // resolution that width means for the page.
  framework::Result<SedyObrazek> vykresli(uint32_t n, int& dpi) const;

 private:
  friend framework::Result<std::unique_ptr<DokumentPdf>> otevri_pdf(const std::string& cesta);
  struct Poppler;
  explicit DokumentPdf(std::unique_ptr<Poppler> p);
  std::unique_ptr<Poppler> p_;
};

framework::Result<std::unique_ptr<DokumentPdf>> otevri_pdf(const std::string& cesta);

// Caps the OpenMP threads that Tesseract starts from the calling thread at one for the
// guard's life: jobs already run one per blocking-pool thread, and Tesseract's own teams on
// top of that would oversubscribe the machine. OMP_THREAD_LIMIT is read only once at process
// start, so the cap is set per thread instead.
class JedenVlaknovyTym {
 public:
  JedenVlaknovyTym();
  ~JedenVlaknovyTym();
  JedenVlaknovyTym(const JedenVlaknovyTym&) = delete;
  JedenVlaknovyTym& operator=(const JedenVlaknovyTym&) = delete;

 private:
  int predtim_;
};

}  // namespace services::ocr
