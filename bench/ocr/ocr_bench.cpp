// How long and how much memory reading one PDF page takes through ocr_precti, as a ratio to
// the tesseract command-line tool reading the same page rendered at 2480 pixels, in one run.
//
//   ocr_bench [file.pdf] [pages]
//
// Without a file it draws a three-page A4 document of running text. Each measurement is a
// fresh process (this program again, or tesseract), so both carry their own start-up and
// the peak resident memory is the process's own. Needs the `tesseract` program
// (Debian package tesseract-ocr) and the English language data.
#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "services/ocr.h"
#include "services/ocr_casti.h"

namespace fs = std::filesystem;

namespace {

// One process's cost, filled by spust and merged over several runs by nejlepsi. The exit code
// starts at -1, which also stands for a process that did not exit by itself, for instance one
// ended by a signal.
struct Mereni {
  double sekundy = 0;
  double mib = 0;
  int kod = -1;
};

// Runs a program to its end with its output in `vystup`; wall time and peak resident memory.
Mereni spust(const std::vector<std::string>& argv, const std::vector<std::string>& prostredi,
             const fs::path& vystup) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    // putenv keeps the pointer instead of copying the text, so these strings have to stay alive
    // until execvp replaces the process.
    for (const auto& p : prostredi) putenv(const_cast<char*>(p.c_str()));
    // Mode "w" empties the file, so after repeated runs it holds the last run's output. Only
    // standard output goes there; error messages stay on the caller's standard error.
    FILE* f = std::fopen(vystup.c_str(), "w");
    if (f) dup2(fileno(f), 1);
    std::vector<char*> a;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    // execvp finds the end of the arguments by this null entry. It also searches PATH, which is
    // why a bare "tesseract" works.
    a.push_back(nullptr);
    execvp(a[0], a.data());
    // Reached only when execvp fails. _exit leaves the stdio buffers inherited from the parent
    // unflushed, so its pending output is not printed twice.
    _exit(127);
  }
  int stav = 0;
  rusage ru{};
  // wait4 reports the usage of this one child, whereas getrusage for children would give the
  // largest peak of all children waited for so far.
  wait4(pid, &stav, 0, &ru);
  Mereni m;
  m.sekundy = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Linux gives ru_maxrss in KiB, so 262144 becomes 256 MiB.
  m.mib = ru.ru_maxrss / 1024.0;
  m.kod = WIFEXITED(stav) ? WEXITSTATUS(stav) : -1;
  return m;
}

// The better of a few runs: the machine is shared, so the slowest runs say little.
Mereni nejlepsi(int kolikrat, const std::vector<std::string>& argv, const std::vector<std::string>& prostredi,
                const fs::path& vystup) {
  Mereni m = spust(argv, prostredi, vystup);
  for (int i = 1; i < kolikrat; ++i) {
    Mereni d = spust(argv, prostredi, vystup);
    // Time keeps the smallest value and memory the largest, so the two may come from different
    // runs: 1.2 s with 90 MiB and 1.0 s with 95 MiB give 1.0 s and 95 MiB.
    m.sekundy = std::min(m.sekundy, d.sekundy);
    m.mib = std::max(m.mib, d.mib);
    m.kod = std::max(m.kod, d.kod);
  }
  return m;
}

// The trailing space separates the last word from the first one of the next copy when the
// paragraph is repeated.
const char* kOdstavec =
    "The committee met on Tuesday to review the quarterly report. Revenue grew by eleven percent, "
    "while the costs of shipping and storage stayed level with the previous year. Several members "
    "asked for a clearer breakdown of the regional figures before the next meeting, and the chair "
    "agreed to circulate a draft by the end of the month. ";

void nakresli_dokument(const fs::path& soubor, int stran) {
  // Sizes are in PDF points. With a margin of 60 a line may be 475 wide, and baselines run from 60
  // in steps of 15 up to 780 at most.
  const double sirka = 595, vyska = 842, okraj = 60, velikost = 11, radek = 15;
  cairo_surface_t* s = cairo_pdf_surface_create(soubor.c_str(), sirka, vyska);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, velikost);
  for (int n = 0; n < stran; ++n) {
    double y = okraj;
    std::string slova;
    for (int k = 0; k < 8; ++k) slova += kOdstavec;
    std::string radka;
    size_t i = 0;
    while (y < vyska - okraj && i < slova.size()) {
      size_t mezera = slova.find(' ', i);
      if (mezera == std::string::npos) mezera = slova.size();
      // The line is measured with the next word added before that word is accepted.
      std::string zkus = radka.empty() ? slova.substr(i, mezera - i) : radka + " " + slova.substr(i, mezera - i);
      cairo_text_extents_t e;
      cairo_text_extents(cr, zkus.c_str(), &e);
      // On overflow the line without the new word is drawn and i stays put, so the same word is
      // tried again at the start of the next line.
      if (e.x_advance > sirka - 2 * okraj) {
        cairo_move_to(cr, okraj, y);
        cairo_show_text(cr, radka.c_str());
        y += radek;
        radka.clear();
      } else {
        radka = zkus;
        i = mezera + 1;
      }
    }
    cairo_show_page(cr);
  }
  // The context holds its own reference to the surface, so both must be released before the PDF is
  // finished and can be opened.
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void zapis_pgm(const fs::path& soubor, const services::ocr::SedyObrazek& o) {
  std::ofstream f(soubor, std::ios::binary);
  // P5 with a maximum of 255 means one byte per pixel, row after row with no padding, so pixely
  // has to hold sirka times vyska bytes.
  f << "P5\n" << o.sirka << " " << o.vyska << "\n255\n";
  f.write(reinterpret_cast<const char*>(o.pixely.data()), static_cast<std::streamsize>(o.pixely.size()));
}

std::string obsah(const fs::path& soubor) {
  std::ifstream f(soubor);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Reduces each run of whitespace to one space and drops it at both ends, so " a \n b " becomes "a
// b". A space is written only once a following character turns up.
std::string slova(const std::string& text) {
  std::string v;
  bool mezera = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      mezera = !v.empty();
    } else {
      if (mezera) v += ' ';
      v += c;
      mezera = false;
    }
  }
  return v;
}

// Child mode: one page through the command body, its text on standard output.
int jedna_strana(const std::string& pdf, uint32_t strana) {
  auto odpoved = services::ocr_precti(pdf, strana, 1, nullptr);
  if (!odpoved.ok()) {
    // Errors go to standard error because the parent captures standard output as the recognised
    // text.
    std::cerr << odpoved.error() << "\n";
    return 1;
  }
  std::cout << odpoved->at(0).at("text").get<std::string>() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Handled before any other work, so the measured child does not pay for the parent's setup.
  if (argc == 4 && std::string(argv[1]) == "--jedna-strana") return jedna_strana(argv[2], std::stoul(argv[3]));

  fs::path slozka = fs::temp_directory_path() / ("korvelin-ocr-bench-" + std::to_string(getpid()));
  fs::create_directories(slozka);
  fs::path pdf = argc > 1 ? fs::path(argv[1]) : slozka / "document.pdf";
  if (argc <= 1) nakresli_dokument(pdf, 3);

  auto dokument = services::ocr::otevri_pdf(pdf.string());
  if (!dokument.ok()) {
    std::cerr << dokument.error() << "\n";
    return 1;
  }
  uint32_t stran = (*dokument)->pocet_stran();
  if (argc > 2) stran = std::min<uint32_t>(stran, static_cast<uint32_t>(std::stoul(argv[2])));

  // The children run this same binary by its resolved path, whatever name or directory it was
  // started from.
  const std::string ja = fs::canonical("/proc/self/exe").string();
  const std::vector<std::string> anglicky = {"LANGUAGE=en", "OMP_THREAD_LIMIT=1"};
  std::printf("page  ours s  cli s  ratio   ours MiB  cli MiB  ratio   cli(all threads) s  same text\n");
  double suma_nase = 0, suma_cli = 0, max_nase = 0, max_cli = 0;
  for (uint32_t n = 1; n <= stran; ++n) {
    int dpi = 0;
    // This render happens outside the timed runs, so tesseract's time excludes it while ours
    // includes its own. The resulting dpi is passed on to tesseract because a PGM carries no
    // resolution.
    auto obrazek = (*dokument)->vykresli(n, dpi);
    if (!obrazek.ok()) {
      std::cerr << obrazek.error() << "\n";
      return 1;
    }
    fs::path pgm = slozka / ("page-" + std::to_string(n) + ".pgm");
    zapis_pgm(pgm, *obrazek);

    auto nase = nejlepsi(3, {ja, "--jedna-strana", pdf.string(), std::to_string(n)}, anglicky, slozka / "ours.txt");
    std::vector<std::string> cli_argv = {"tesseract", pgm.string(), "stdout", "-l", "eng", "--psm", "3",
                                         "--dpi", std::to_string(dpi)};
    auto cli = nejlepsi(3, cli_argv, {"OMP_THREAD_LIMIT=1"}, slozka / "cli.txt");
    // No thread limit is added here, so tesseract follows the caller's environment. This single
    // run feeds only the all-threads column.
    auto cli_vse = nejlepsi(1, cli_argv, {}, slozka / "cli-all.txt");
    if (nase.kod != 0 || cli.kod != 0) {
      std::cerr << "page " << n << ": a run failed (ours " << nase.kod << ", tesseract " << cli.kod << ")\n";
      return 1;
    }
    // Whitespace is evened out first, so different line breaks alone do not count as different
    // text.
    bool stejny = slova(obsah(slozka / "ours.txt")) == slova(obsah(slozka / "cli.txt"));
    std::printf("%4u  %6.2f  %5.2f  %5.2f   %8.1f  %7.1f  %5.2f   %18.2f  %s\n", n, nase.sekundy, cli.sekundy,
                nase.sekundy / cli.sekundy, nase.mib, cli.mib, nase.mib / cli.mib, cli_vse.sekundy,
                stejny ? "yes" : "no");
    suma_nase += nase.sekundy;
    suma_cli += cli.sekundy;
    // Pages run one after another, so times add up while memory keeps the highest peak. The final
    // time ratio is therefore one of sums, in which slow pages weigh more.
    max_nase = std::max(max_nase, nase.mib);
    max_cli = std::max(max_cli, cli.mib);
  }
  std::printf("all   %6.2f  %5.2f  %5.2f   %8.1f  %7.1f  %5.2f\n", suma_nase, suma_cli, suma_nase / suma_cli,
              max_nase, max_cli, max_nase / max_cli);
  std::printf("ours: open, render %u px wide and read each page in a fresh process; cli: tesseract on the "
              "rendered page; both one OpenMP thread\n",
              services::ocr::kSirkaStrany);
  std::error_code ec;
  fs::remove_all(slozka, ec);
  return 0;
}
