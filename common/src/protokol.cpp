/*
 * Builds timestamped lines and appends them to a log file, moving a file that has grown too large
 * aside first. Window messages take their path from a cell that is set once, get a prefix and then
 * follow the same route as other lines. One mutex covers the size check, the rotation and the
 * append, while the cells rely on atomics, so they can be read without a lock. The file is opened
 * and closed for each line, so no descriptor is kept between calls.
 */
#include "common/protokol.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include <glib.h>

#include "framework/file_io.h"

namespace app_lib {

CestaBunka CESTA_PROTOKOLU;
CestaBunka CESTA_OKNA;
CestaBunka CESTA_OKNA_STARA;

bool CestaBunka::nastav(std::filesystem::path cesta) {
  // The first caller wins the flag; later ones return false and never touch the path.
  if (nastavovano_.test_and_set()) return false;
  cesta_ = std::move(cesta);
  // Published after the path is written: a reader that sees true through the acquire load in cti
  // also sees the complete path. Until then cti returns an empty one.
  hotovo_.store(true, std::memory_order_release);
  return true;
}

std::filesystem::path CestaBunka::cti() const {
  if (!hotovo_.load(std::memory_order_acquire)) return {};
  return cesta_;
}

CasRadku mistni_cas_ted() {
  auto ted = std::chrono::system_clock::now();
  std::time_t sekundy = std::chrono::system_clock::to_time_t(ted);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ted.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&sekundy, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms)};
}

std::string radek_protokolu(const CasRadku& c, std::string_view zprava) {
  char cas[40];
  std::snprintf(cas, sizeof cas, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", c.rok, c.mesic, c.den, c.hodina, c.minuta,
                c.sekunda, c.milisekunda);
  std::string radek(cas);
  radek.append(zprava);
  radek.push_back('\n');
  return radek;
}

namespace {
// Rotation and append are serialised inside the process: two threads rotating at once would
// otherwise move each other's fresh file aside and lose it.
std::mutex zamek_protokolu;

// Only the last extension is replaced, so engine.log becomes engine.log.1.
std::filesystem::path rotovane_jmeno(std::filesystem::path soubor) {
  return soubor.replace_extension("log.1");
}
}  // namespace

void zapis_do_protokolu(const std::filesystem::path& soubor, std::string_view zprava) {
  zapis_do_protokolu(soubor, zprava, mistni_cas_ted());
}

void zapis_do_protokolu(const std::filesystem::path& soubor, std::string_view zprava, const CasRadku& cas) {
  std::string radek = radek_protokolu(cas, zprava);
  std::lock_guard lock(zamek_protokolu);
  std::error_code ec;
  auto velikost = std::filesystem::file_size(soubor, ec);
  // A missing file sets ec and skips rotation, and a file of exactly 2 MiB is still appended to.
  if (!ec && velikost > kMezRotace) {
    auto stary = rotovane_jmeno(soubor);
    // One older log is kept. If the rename fails, the line still goes to the existing file.
    std::filesystem::remove(stary, ec);
    std::filesystem::rename(soubor, stary, ec);
  }
  // The log carries the engine's output: readable by the user only.
  int fd = ::open(soubor.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  (void)framework::write_all(fd, radek);
  ::close(fd);
}

void zapis_radek_okna(std::string_view zprava) {
  auto cesta = CESTA_PROTOKOLU.cti();
  if (cesta.empty()) return;
  std::string radek = "[okno] ";
  radek.append(zprava);
  zapis_do_protokolu(cesta, radek);
}

std::string preved_cestu_na_text(const std::filesystem::path& cesta) {
  const std::string& surova = cesta.native();
  gchar* platny = g_utf8_make_valid(surova.data(), static_cast<gssize>(surova.size()));
  std::string text(platny);
  g_free(platny);
  // For example, "\\?\C:\data" becomes "C:\data".
  if (text.rfind("\\\\?\\", 0) == 0) text.erase(0, 4);
  return text;
}

}  // namespace app_lib
