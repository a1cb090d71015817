#pragma once
// What the print tests share: a small HTTP server on 127.0.0.1, temp folders, PDFs to make
// and PDFs to look into.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pdf_testy {

struct Odpoved {
  int stav = 200;
  std::string telo;
  bool zdrzet = false;  // answer nothing until the server stops
};

class MistniServer {
 public:
  explicit MistniServer(std::map<std::string, Odpoved> cesty);
  ~MistniServer();
  std::string adresa(const std::string& cesta) const;
  int dotazu(const std::string& cesta);

 private:
  void obsluz(int spojeni);
  std::map<std::string, Odpoved> cesty_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::mutex mutex_;
  std::condition_variable konec_;
  bool konci_ = false;
  std::map<std::string, int> dotazy_;
  std::vector<std::thread> vlakna_;
  std::thread prijem_;
};

// An address on 127.0.0.1 where nothing listens.
std::string nedosazitelna_adresa();

std::string docasna_slozka();
void smaz_slozku(const std::string& cesta);
std::vector<std::string> soubory_ve_slozce(const std::string& cesta);

struct Barva {
  int r = 0, g = 0, b = 0;
};

struct ObsahPdf {
  bool otevreno = false;
  int stran = 0;
  double sirka = 0, vyska = 0;     // first page, points
  std::vector<std::string> texty;  // per page
  std::vector<bool> na_sirku;      // per page: wider than high
  Barva barva;                     // of the first page at the asked point
};

// Reads a PDF; `x`, `y` (fractions of the first page) say where to take the colour.
ObsahPdf precti_pdf(const std::string& cesta, double x = 0.5, double y = 0.5);

// A PDF with `stran` A4 pages that say "strana 1", "strana 2", …; the pages listed in
// `na_sirku` (from 1) lie on their side.
std::vector<uint8_t> pdf_se_stranami(int stran, std::vector<int> na_sirku = {});

bool blizko(const Barva& a, const Barva& b, int odchylka = 8);

}  // namespace pdf_testy

#include <chrono>
#include <functional>

#include "framework/app.h"

namespace pdf_testy {

// Runs `telo` on a thread of its own inside a real application with one visible window
// "main", then ends the application. Returns the application's exit code (0: telo ran).
int v_aplikaci(std::function<void(const framework::App&)> telo, std::chrono::seconds limit = std::chrono::seconds(240));

// Runs `prace` on the main thread and waits for it.
void na_hlavnim(const framework::App& app, std::function<void()> prace);

}  // namespace pdf_testy
