// The OCR commands over whole files: page count and the reading job.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/ocr.h"
#include "services/ocr_casti.h"

namespace services::ocr {

// This is the GNU strerror_r, which may return a string of its own and leave `buf` untouched, so
// only the returned pointer is used.
std::string text_chyby_os(int cislo) {
  char buf[256];
  const char* zprava = strerror_r(cislo, buf, sizeof buf);
  return std::string(zprava) + " (os error " + std::to_string(cislo) + ")";
}

namespace {

std::string velky_soubor() {
  return "soubor je větší než " + std::to_string(kMaxVelikostSouboru >> 20) + " MiB, víc než se dá číst";
}

}  // namespace

// The size limit is applied twice: to the reported size, before any reading, and to the bytes that
// really arrive.
framework::Result<std::string> precti_soubor(const std::string& cesta) {
  int fd = ::open(cesta.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return framework::error(text_chyby_os(errno));
  std::string obsah;
  struct stat st {};
  // A failed fstat or a size of 0 is no error here; the loop then finds out how much there is.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    if (static_cast<uint64_t>(st.st_size) > kMaxVelikostSouboru) {
      ::close(fd);
      return framework::error(velky_soubor());
    }
    // Reserves only a size that has passed the limit; a file that grows meanwhile just makes the
    // string reallocate.
    obsah.reserve(static_cast<size_t>(st.st_size));
  }
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      // The size may grow while it is read, or not be known at all (a pipe).
      if (obsah.size() + static_cast<size_t>(n) > kMaxVelikostSouboru) {
        ::close(fd);
        return framework::error(velky_soubor());
      }
      obsah.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // A read interrupted by a signal is simply repeated. For other failures errno is saved
      // first, since close may change it.
      int cislo = errno;
      ::close(fd);
      return framework::error(text_chyby_os(cislo));
    }
  }
  ::close(fd);
  return obsah;
}

}  // namespace services::ocr

namespace services {

framework::Result<uint32_t> ocr_pocet_stran(const std::string& cesta) {
  // Judged by the file name alone: anything but a PDF counts as one page without being opened, so
  // a missing picture also gives 1 and fails only when it is read.
  if (!ocr::je_pdf(cesta)) return uint32_t{1};
  auto dokument = ocr::otevri_pdf(cesta);
  if (!dokument.ok()) return framework::error(dokument.error());
  return (*dokument)->pocet_stran();
}

namespace {

// Pages go out through `emit` as they are finished and are also collected for the result. When a
// later page fails, the call returns only the error, though the listener has already received the
// earlier pages.
framework::Result<nlohmann::json> precti_text_souboru(const std::string& cesta, uint32_t od, uint32_t pocet,
                                                      const std::function<void(const nlohmann::json&)>& emit) {
  using namespace ocr;
  // The recogniser is prepared before the file is touched, so its failure is reported first,
  // whatever state the file is in.
  auto cteni = priprav_cteni_textu();
  if (!cteni.ok()) return framework::error(cteni.error());

  nlohmann::json strany = nlohmann::json::array();
  // The listener sees the record before it is moved into the array; after the move it would be
  // empty.
  auto pridej = [&](uint32_t n, std::string text) {
    nlohmann::json zaznam{{"strana", n}, {"text", std::move(text)}};
    // A listener that fails must not cost the pages still to come.
    try {
      if (emit) emit(zaznam);
    } catch (...) {
    }
    strany.push_back(std::move(zaznam));
  };

  // A picture is a single page numbered 1, so `od` and `pocet` have no effect on it.
  if (!je_pdf(cesta)) {
    auto bajty = precti_soubor(cesta);
    if (!bajty.ok()) return framework::error("přílohu se nepodařilo přečíst: " + bajty.error());
    auto text = precti_text_obrazku(*bajty, **cteni);
    if (!text.ok()) return framework::error(text.error());
    pridej(1, std::move(*text));
    return strany;
  }

  auto dokument = otevri_pdf(cesta);
  if (!dokument.ok()) return framework::error(dokument.error());
  auto rozsah = rozsah_stran(od, pocet, (*dokument)->pocet_stran());
  // A range outside the document is not an error: the caller gets an empty array and `emit` is not
  // called.
  if (!rozsah) return strany;
  // The 64-bit counter can step past the largest 32-bit page number, so the loop ends for any
  // upper bound.
  for (uint64_t n = rozsah->first; n <= rozsah->second; ++n) {
    const auto strana = static_cast<uint32_t>(n);
    int dpi = 0;
    // Pages are rendered and read one by one, so only one grey picture is held at a time however
    // long the document is.
    auto obrazek = (*dokument)->vykresli(strana, dpi);
    if (!obrazek.ok()) return framework::error(obrazek.error());
    auto radky = (*cteni)->rozpoznej(*obrazek, dpi);
    if (!radky.ok())
      return framework::error("text na straně " + std::to_string(strana) + " se nepodařilo přečíst: " +
                              radky.error());
    pridej(strana, text_z_radku(*radky));
  }
  return strany;
}

}  // namespace

framework::Result<nlohmann::json> ocr_precti(const std::string& cesta, uint32_t od, uint32_t pocet,
                                             std::function<void(const nlohmann::json& strana)> emit) {
  try {
    // Constructed inside the try, so an exception from it also becomes an error result, and kept
    // alive until the whole reading is over.
    ocr::JedenVlaknovyTym jeden_tym;
    return precti_text_souboru(cesta, od, pocet, emit);
  } catch (const std::exception& e) {
    return framework::error(std::string("čtení textu se nepodařilo spustit: ") + e.what());
  }
}

}  // namespace services
