/*
 * Keeps a window's outer position and size across runs. Window events feed the current placement
 * into a small JSON text, and at a later start its numbers are read back, checked against the
 * connected monitors and applied. Saving is throttled while the window moves or resizes, but not
 * when it closes. The last placement, the throttle time and the flag written as "m" sit behind
 * separate locks, held one at a time, so no lock order has to be kept. When the saved text is
 * unusable, the window stays as it is.
 */
#include "shell/poloha.h"

#include <glib.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "framework/text.h"
#include "common/protokol.h"

namespace app_lib {
using namespace framework;

// Minus signs are taken anywhere in the run, so "5-3" comes back whole and the caller refuses it
// instead of reading 5.
std::string vezmi_cislice(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && (text[n] == '-' || (text[n] >= '0' && text[n] <= '9'))) ++n;
  return std::string(text.substr(0, n));
}

// A plain text search, not a JSON parser: the colon must follow the key's closing quote directly.
// A missing, quoted or overflowing number gives nullopt, and a fraction is cut at the point, so
// "x":12.7 reads as 12.
std::optional<int64_t> precti_cislo_z_json(std::string_view text, std::string_view klic) {
  std::string vzor = "\"" + std::string(klic) + "\":";
  auto zacatek = text.find(vzor);
  if (zacatek == std::string_view::npos) return std::nullopt;
  zacatek += vzor.size();
  auto dalsi = text.find(vzor, zacatek);
  std::string_view zbytek = text.substr(zacatek, dalsi == std::string_view::npos ? text.npos : dalsi - zacatek);
  zbytek = framework::trim_white_space_start(zbytek);
  std::string cislice = vezmi_cislice(zbytek);
  std::size_t i = 0;
  bool zaporne = false;
  if (i < cislice.size() && cislice[i] == '-') zaporne = true, ++i;
  if (i == cislice.size()) return std::nullopt;
  int64_t hodnota = 0;
  for (; i < cislice.size(); ++i) {
    if (cislice[i] == '-') return std::nullopt;
    int d = cislice[i] - '0';
    if (__builtin_mul_overflow(hodnota, 10, &hodnota)) return std::nullopt;
    // Digits of a negative number are subtracted as they come, because the lowest int64_t has no
    // positive counterpart: "-12" goes 0, -1, -12.
    if (zaporne ? __builtin_sub_overflow(hodnota, d, &hodnota) : __builtin_add_overflow(hodnota, d, &hodnota))
      return std::nullopt;
  }
  return hodnota;
}

std::string poloha_jako_text(int32_t x, int32_t y, uint32_t w, uint32_t h, bool m) {
  return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"w\":" + std::to_string(w) +
         ",\"h\":" + std::to_string(h) + ",\"m\":" + (m ? "true" : "false") + "}";
}

void UkladaniPolohy::uloz(Window& okno, bool okamzite, Hodiny::time_point ted) {
  auto pozice = okno.outer_position();
  auto velikost = okno.outer_size();
  if (!pozice || !velikost) return;
  // Such coordinates and a minimised window leave posledni_ untouched, so the last usable
  // placement stays on record.
  if (pozice->x < -30000 || pozice->y < -30000) return;
  if (auto min = okno.is_minimized(); min.ok() && *min) return;
  {
    std::lock_guard lock(zamek_polohy_);
    posledni_ = {true, pozice->x, pozice->y, velikost->width, velikost->height};
  }
  if (!okamzite) {
    std::lock_guard lock(zamek_omezeni_);
    // Moves come in bursts: an event 300 ms after the last throttled write only updates posledni_,
    // one after 500 ms writes. The time is noted before the write, so a failed write uses up the
    // interval too.
    if (posledni_zapis_ && ted - *posledni_zapis_ < std::chrono::milliseconds(500)) return;
    posledni_zapis_ = ted;
  }
  if (mistni_soubor.empty()) return;
  Poloha p;
  {
    std::lock_guard lock(zamek_polohy_);
    p = posledni_;
  }
  if (!p.platna) return;
  bool m;
  {
    std::lock_guard lock(zamek_m_);
    m = m_;
  }
  // Written aside and renamed over, so a crash mid-write never leaves a truncated file. The
  // temporary name is one the data-folder move knows as the program's own, not the user's data.
  auto docasny = mistni_soubor;
  docasny += ".novy";
  std::error_code ec;
  {
    std::ofstream out(docasny, std::ios::binary | std::ios::trunc);
    out << poloha_jako_text(p.x, p.y, p.w, p.h, m);
    // Buffered output may fail only when flushed, and the stream's destructor would hide that. The
    // enclosing scope closes the stream before the rename.
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(docasny, ec);
      return;
    }
  }
  std::filesystem::rename(docasny, mistni_soubor, ec);
  if (ec) std::filesystem::remove(docasny, ec);
}

void UkladaniPolohy::obsluz_udalost(Window& okno, const WindowEvent& udalost) {
  switch (udalost.kind) {
    case WindowEventKind::Resized:
    case WindowEventKind::Moved: uloz(okno, false); break;
    case WindowEventKind::CloseRequested:
    case WindowEventKind::Destroyed: uloz(okno, true); break;
    default: break;
  }
}

namespace {
std::optional<std::string> precti_text(const std::filesystem::path& cesta) {
  if (cesta.empty()) return std::nullopt;
  std::ifstream in(cesta, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
  return text;
}
}  // namespace

// The second path is tried only when the first gives no readable UTF-8 text; a readable first text
// with bad numbers leads straight to the default.
void UkladaniPolohy::obnov(Window& okno) {
  auto text = precti_text(mistni_soubor);
  if (!text) text = precti_text(roamingovy_soubor);
  const char* vychozi = "uložená poloha okna není — použije se výchozí";
  if (!text) return zapis_radek_okna(vychozi);
  auto x = precti_cislo_z_json(*text, "x"), y = precti_cislo_z_json(*text, "y");
  auto w = precti_cislo_z_json(*text, "w"), h = precti_cislo_z_json(*text, "h");
  if (!x || !y || !w || !h || *w < 320 || *h < 240) return zapis_radek_okna(vychozi);
  // The file is the user's to edit: a value the window system cannot take is no placement.
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  if (*x < kMin || *x > kMax || *y < kMin || *y > kMax || *w > kMax || *h > kMax) return zapis_radek_okna(vychozi);
  const int32_t sx = static_cast<int32_t>(*x), sy = static_cast<int32_t>(*y);
  const uint32_t sw = static_cast<uint32_t>(*w), sh = static_cast<uint32_t>(*h);
  auto monitory = okno.available_monitors();
  bool nalezen = false;
  if (monitory)
    for (const auto& m : *monitory) {
      // In 64 bits: the saved edges plus the sizes overflow 32 bits near the ends of the range.
      const int64_t wx = m.work_position.x, wy = m.work_position.y, ww = m.work_size.width, wh = m.work_size.height;
      const int64_t vodorovne = std::min(wx + ww, *x + *w) - std::max(wx, *x);
      const int64_t svisle = std::min(wy + wh, *y + *h) - std::max(wy, *y);
      // Enough of the window must stay visible to be grabbed: on a work area 1920 wide from 0, a
      // saved x of 1850 with width 800 shows only 70 and does not count.
      if (vodorovne >= 120 && svisle >= 40) {
        nalezen = true;
        break;
      }
    }
  auto popis = std::to_string(sx) + "," + std::to_string(sy) + " " + std::to_string(sw) + "x" + std::to_string(sh);
  if (!nalezen) return zapis_radek_okna("uložená poloha " + popis + " NELEŽÍ na žádné připojené obrazovce — beru výchozí");
  auto vnejsi = okno.outer_size();
  auto vnitrni = okno.inner_size();
  if (vnejsi && vnitrni) {
    // The saved size is the outer one but set_size takes the inner one, so the current frame is
    // taken off: saved 1000, outer 816 and inner 800 give 984.
    int64_t ramw = static_cast<int64_t>(vnejsi->width) - vnitrni->width;
    int64_t ramh = static_cast<int64_t>(vnejsi->height) - vnitrni->height;
    (void)okno.set_size({static_cast<uint32_t>(std::max<int64_t>(sw - ramw, 320)),
                         static_cast<uint32_t>(std::max<int64_t>(sh - ramh, 240))});
  }
  (void)okno.set_position({sx, sy});
  zapis_radek_okna("obnovena poloha okna " + popis);
}

UkladaniPolohy& ukladani_polohy() {
  static UkladaniPolohy u;
  return u;
}

}  // namespace app_lib
