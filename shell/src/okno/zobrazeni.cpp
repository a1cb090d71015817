/*
 * Fits a window into the work area of its monitor before showing it, then brings it to the front.
 * The geometry is worked out by a function that touches no window, and the code around it
 * measures, applies the result and logs both target and outcome. Two paths lead here: the page
 * reporting that it is ready, and a timed fallback that acts if the window is still not visible
 * after two seconds.
 */
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "shell/okno.h"
#include "common/protokol.h"

namespace app_lib {
using namespace framework;

namespace {

// A failed reading becomes a dash, so one missing value does not cost the whole log line.
template <class T>
std::string volitelne(const Result<T>& r, std::string (*popis)(const T&)) {
  return r.ok() ? popis(r.value()) : std::string("—");
}
std::string popis_pozice(const PhysicalPosition& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
std::string popis_velikosti(const PhysicalSize& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// Falls from the window's own monitor to the primary one and then to the first listed; a failed
// query counts as an empty answer. Nullopt means that all three gave nothing.
std::optional<Monitor> vyber_monitor(Window& okno) {
  if (auto m = okno.current_monitor(); m.ok() && m.value()) return m.value();
  if (auto m = okno.primary_monitor(); m.ok() && m.value()) return m.value();
  if (auto list = okno.available_monitors(); list.ok() && !list->empty()) return list->front();
  return std::nullopt;
}

// std::to_string writes six decimals, so 1.500000 becomes "1.5" and 2.000000 first "2." and then
// "2".
std::string cislo(double d) {
  std::string s = std::to_string(d);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// A window lying wholly inside the work area is left alone, and then only vejde_se is set. Without
// a known position it is always placed anew, even if its size would fit. Sizes here are outer
// ones, except vnitrni_sirka and vnitrni_vyska, which have the frame taken off and are set only
// together with zmensit.
Srovnani spocitej_srovnani(const Monitor& m, PhysicalSize vnejsi, PhysicalSize vnitrni,
                           std::optional<PhysicalPosition> pozice) {
  Srovnani s;
  const int32_t wx = m.work_position.x, wy = m.work_position.y;
  const int32_t ww = static_cast<int32_t>(m.work_size.width), wh = static_cast<int32_t>(m.work_size.height);
  const int32_t ow = static_cast<int32_t>(vnejsi.width), oh = static_cast<int32_t>(vnejsi.height);
  const int32_t fw = ow - static_cast<int32_t>(vnitrni.width), fh = oh - static_cast<int32_t>(vnitrni.height);
  const int32_t maxW = std::max(ww - 24, 320), maxH = std::max(wh - 24, 320);
  if (pozice && pozice->x >= wx && pozice->y >= wy && int64_t{pozice->x} + ow <= int64_t{wx} + ww &&
      int64_t{pozice->y} + oh <= int64_t{wy} + wh) {
    s.vejde_se = true;
    return s;
  }
  // Work area 1366x728, outer 1400x800, inner 1384x761: the limits are 1342x704, the frame is
  // 16x39, the inner target is 1326x665 and the position offset is 12,12.
  s.cil_sirka = std::min(maxW, ow);
  s.cil_vyska = std::min(maxH, oh);
  if (maxW < ow || maxH < oh) {
    s.zmensit = true;
    s.vnitrni_sirka = std::max(s.cil_sirka - fw, 320);
    s.vnitrni_vyska = std::max(s.cil_vyska - fh, 240);
  }
  // If the 320 minimum makes the target larger than the work area, the centring offset turns
  // negative; the outer max keeps the top left corner on the monitor.
  s.x = std::max(wx + (ww - s.cil_sirka) / 2, wx);
  s.y = std::max(wy + (wh - s.cil_vyska) / 2, wy);
  return s;
}

void srovnej_okno(Window& okno) {
  auto m = vyber_monitor(okno);
  if (!m) {
    zapis_radek_okna("ŽÁDNÝ MONITOR — okno se nesrovnalo");
    return;
  }
  zapis_radek_okna("monitor " + (m->name.empty() ? std::string("—") : m->name) + " scale=" + cislo(m->scale_factor) +
                   " work_area " + std::to_string(m->work_size.width) + "x" + std::to_string(m->work_size.height) +
                   " @ " + std::to_string(m->work_position.x) + "," + std::to_string(m->work_position.y) +
                   " | monitor " + std::to_string(m->size.width) + "x" + std::to_string(m->size.height));
  auto vnejsi = okno.outer_size();
  auto vnitrni = okno.inner_size();
  if (!vnejsi || !vnitrni) return;
  auto pozice = okno.outer_position();
  auto s = spocitej_srovnani(*m, *vnejsi, *vnitrni, pozice ? std::optional(*pozice) : std::nullopt);
  if (s.vejde_se) {
    zapis_radek_okna("okno se do plochy vejde — nehýbu s ním");
    return;
  }
  if (s.zmensit)
    (void)okno.set_size({static_cast<uint32_t>(s.vnitrni_sirka), static_cast<uint32_t>(s.vnitrni_vyska)});
  (void)okno.set_position({s.x, s.y});
  const int32_t fw = static_cast<int32_t>(vnejsi->width) - static_cast<int32_t>(vnitrni->width);
  const int32_t fh = static_cast<int32_t>(vnejsi->height) - static_cast<int32_t>(vnitrni->height);
  // Read back after the change, so the log shows what the window reports next to what was asked
  // for.
  auto po_pozice = okno.outer_position();
  auto po_velikost = okno.outer_size();
  zapis_radek_okna("vnější " + popis_velikosti(*vnejsi) + " (rám " + std::to_string(fw) + "x" + std::to_string(fh) +
                   ") → cíl vnější " + std::to_string(s.cil_sirka) + "x" + std::to_string(s.cil_vyska) + " na " +
                   std::to_string(s.x) + "," + std::to_string(s.y) + " | po nastavení: pozice " +
                   volitelne(po_pozice, popis_pozice) + " vnější " + volitelne(po_velikost, popis_velikosti) +
                   " | spodek " + std::to_string(s.y + s.cil_vyska) + " vs. konec plochy " +
                   std::to_string(m->work_position.y + static_cast<int32_t>(m->work_size.height)));
}

// Being on top is switched on only to lift the window above the others and is taken back at once,
// so it does not stay there.
void vytahni_okno(Window& okno) {
  (void)okno.unminimize();
  (void)okno.set_always_on_top(true);
  (void)okno.set_focus();
  (void)okno.set_always_on_top(false);
}

// Aligned while still hidden, so that the user does not see the window jump.
void app_pripravena(const App&, const std::shared_ptr<Window>& okno) {
  zapis_radek_okna("srovnávám v app_ready (okno se za chvíli ukáže)");
  srovnej_okno(*okno);
  (void)okno->show();
  vytahni_okno(*okno);
}

// Sleeps on the calling thread, so it needs a thread of its own and not the one serving the
// windows. A failed visibility query counts as not visible, since showing the window twice does
// less harm than leaving it hidden.
void pojisti_ukazani_okna(std::shared_ptr<Window> okno) {
  std::this_thread::sleep_for(std::chrono::seconds(2));
  auto viditelne = okno->is_visible();
  if (viditelne.ok() && *viditelne) return;
  zapis_radek_okna("srovnávám v POJISTCE — appka se do 2 s neozvala");
  srovnej_okno(*okno);
  (void)okno->show();
  vytahni_okno(*okno);
}

// An empty list leaves the present icons in place.
void nastav_ikony_okna(Window& okno, std::vector<Icon> ikony) {
  if (!ikony.empty()) (void)okno.set_icons(std::move(ikony));
}

}  // namespace app_lib
