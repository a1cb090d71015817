#pragma once
// Saving a page as a PDF file through the hidden print window (ulozit_pdf) and printing PDF
// bytes through the print dialog (tiskni_pdf). The GTK and WebKit work runs on the main
// thread; the functions below may be called from any other thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/invoke.h"
#include "framework/result.h"

namespace services {

// The one hidden print window; no capability grants this label any command.
inline constexpr const char* kOknoProTisk = "pdf-tisk";
// Its inner size in logical pixels.
inline constexpr int kSirkaOknaProTisk = 820;
inline constexpr int kVyskaOknaProTisk = 1160;
// How long one export may take before it is given up.
inline constexpr std::chrono::seconds kLimitUlozeni{60};

inline constexpr const char* kChybaDlouho = "uložení do PDF trvalo moc dlouho";
inline constexpr const char* kChybaNacteni = "tiskový list se nepodařilo načíst";

using HotovoUlozeni = std::function<void(framework::Result<std::string>)>;

// Starts an export of the page at `url` into the PDF file `cesta` (A4, backgrounds) and
// returns at once; `hotovo` gets `cesta` or the error text exactly once, on the main thread.
// Exports run one after another; a file is only ever replaced by a whole PDF.
void spust_ulozeni_pdf(const framework::App& app, std::string url, std::string cesta, HotovoUlozeni hotovo,
                       std::chrono::milliseconds limit = kLimitUlozeni);

// The same, waiting for the answer: the body of the command ulozit_pdf. It holds the calling
// thread for as long as the export takes (at most the limit, plus any export before it), so
// the shell calls it from the blocking pool. Never from the main thread.
framework::Result<std::string> ulozit_pdf(const framework::App& app, const std::string& url, const std::string& cesta,
                                          std::chrono::milliseconds limit = kLimitUlozeni);

// Print job of tiskni_pdf: the PDF bytes and the file name the page sent.
struct TiskPdf {
  std::vector<uint8_t> pdf;
  std::string nazev;  // decoded; may be empty
  std::string okno;   // label of the calling window, the dialog's parent
};

// Reads the job from the call: the raw body and the percent-encoded header `nazev`.
TiskPdf tisk_z_volani(const framework::Invoke& call);

using HotovoTisku = std::function<void(framework::Result<framework::Json>)>;

// Opens the print dialog for the PDF's pages; `hotovo` gets null once the dialog has ended
// (printed or cancelled) or the error text, exactly once, on the main thread.
void spust_tisk_pdf(const framework::App& app, TiskPdf tisk, HotovoTisku hotovo);

// Prints the sheet at `url` through the same dialog: it is exported to a private temporary PDF
// (removed once read), whose pages the dialog then shows under the job name `nazev`, parented to
// the window labelled `okno`. `hotovo` gets null or the error text exactly once.
void spust_tisk_listu(const framework::App& app, std::string url, std::string nazev, std::string okno,
                      HotovoTisku hotovo);

// The body of the command tiskni_pdf: waits until the dialog has ended, so the shell calls
// it from the blocking pool. Never from the main thread.
framework::Result<framework::Json> tiskni_pdf(const framework::App& app, const framework::Invoke& call);

}  // namespace services
