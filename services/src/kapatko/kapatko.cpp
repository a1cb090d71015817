// The picker's state is four process-wide atomics shared by the run, its event handling and
// the exit clean-up; no lock is taken anywhere. The run has its own X connection, used only
// by its thread, so GTK's connection on the main thread is never touched.
#include "services/kapatko.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace services::kapatko {

namespace {

using Hodiny = std::chrono::steady_clock;

std::atomic<bool> KAPATKO_BEZI{false};
std::atomic<uint8_t> STAV_KAPATKA{0};  // 0 waiting, 1 left press caught, 2 cancelled
std::atomic<bool> TLACITKO_PUSTENO{false};
std::atomic<uint64_t> BOD_KLIKNUTI{0};  // x in the high 32 bits, y in the low
// Set by the exit clean-up and never cleared: the runtime joins the blocking pool at exit, so
// no run may keep its thread for the rest of its minute once the program is ending.
std::atomic<bool> KONCI{false};

constexpr auto kLimit = std::chrono::seconds(60);
constexpr auto kPoKliknuti = std::chrono::milliseconds(500);
constexpr int kKrok = 30;  // ms between passes at most

void zapis_znacku() {
  // The temp folder may be shared: never follow a link someone planted there.
  int fd = open(cesta_znacky().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}

void smaz_znacku() { (void)unlink(cesta_znacky().c_str()); }

// Guard of one run: lets go of the pointer and keyboard, removes the marker and clears the
// running flag on every way out, also when an exception unwinds.
struct Uklid {
  Display* displej = nullptr;
  Cursor kurzor = 0;
  bool mys = false;
  bool klavesnice = false;
  ~Uklid() {
    if (displej) {
      if (mys) XUngrabPointer(displej, CurrentTime);
      if (klavesnice) XUngrabKeyboard(displej, CurrentTime);
      if (kurzor) XFreeCursor(displej, kurzor);
      XCloseDisplay(displej);  // also ends any grab left
    }
    smaz_znacku();
    KAPATKO_BEZI.store(false);
  }
};

uint8_t slozka(unsigned long pixel, unsigned long maska) {
  if (!maska) return 0;
  const int posun = std::countr_zero(maska);
  const int bitu = std::popcount(maska);
  unsigned long hodnota = (pixel & maska) >> posun;
  if (bitu >= 8) return static_cast<uint8_t>(hodnota >> (bitu - 8));
  return static_cast<uint8_t>(hodnota * 255 / ((1ul << bitu) - 1));
}

std::optional<std::string> precti_pixel(Display* d, int32_t x, int32_t y) {
  Screen* obrazovka = DefaultScreenOfDisplay(d);
  // Outside the root window XGetImage raises an X error, which ends the process by default.
  if (x < 0 || y < 0 || x >= WidthOfScreen(obrazovka) || y >= HeightOfScreen(obrazovka)) return std::nullopt;
  XImage* obraz = XGetImage(d, RootWindowOfScreen(obrazovka), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!obraz) return std::nullopt;
  const unsigned long pixel = XGetPixel(obraz, 0, 0);
  XDestroyImage(obraz);
  Visual* v = DefaultVisualOfScreen(obrazovka);
  if (v->c_class == TrueColor || v->c_class == DirectColor)
    return text_barvy(slozka(pixel, v->red_mask), slozka(pixel, v->green_mask), slozka(pixel, v->blue_mask));
  XColor barva{};
  barva.pixel = pixel;
  XQueryColor(d, DefaultColormapOfScreen(obrazovka), &barva);
  return text_barvy(barva.red >> 8, barva.green >> 8, barva.blue >> 8);
}

const char* nazev_chyby_zachyceni(int kod) {
  switch (kod) {
    case AlreadyGrabbed: return "AlreadyGrabbed";
    case GrabInvalidTime: return "GrabInvalidTime";
    case GrabNotViewable: return "GrabNotViewable";
    case GrabFrozen: return "GrabFrozen";
  }
  return "?";
}

// The grab delivers every press and release to us alone: the press that picks or cancels
// and the release after it reach no window.
void obsluz_udalost(const XEvent& e, bool& escape) {
  if (e.type == ButtonPress) {
    if (STAV_KAPATKA.load() != 0) return;
    if (e.xbutton.button == Button1) {
      const uint64_t bod = (uint64_t(uint32_t(e.xbutton.x_root)) << 32) | uint32_t(e.xbutton.y_root);
      BOD_KLIKNUTI.store(bod);  // before the state: whoever sees 1 reads this press's point
      STAV_KAPATKA.store(1);
    } else if (e.xbutton.button == Button3) {
      STAV_KAPATKA.store(2);
    }
  } else if (e.type == ButtonRelease) {
    if ((e.xbutton.button == Button1 || e.xbutton.button == Button3) && STAV_KAPATKA.load() != 0)
      TLACITKO_PUSTENO.store(true);
  } else if (e.type == KeyPress) {
    XKeyEvent klavesa = e.xkey;
    if (XLookupKeysym(&klavesa, 0) == XK_Escape) escape = true;
  }
}

bool escape_dole(Display* d) {
  const KeyCode kod = XKeysymToKeycode(d, XK_Escape);
  if (!kod) return false;
  char stav[32];
  XQueryKeymap(d, stav);
  return stav[kod / 8] & (1 << (kod % 8));
}

}  // namespace

std::string text_barvy(uint8_t cervena, uint8_t zelena, uint8_t modra) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", cervena, zelena, modra);
  return text;
}

std::filesystem::path cesta_znacky() {
  const char* tmp = std::getenv("TMPDIR");
  return std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / kJmenoZnacky;
}

bool bezi() { return KAPATKO_BEZI.load(); }

std::optional<std::string> barva_na_obrazovce(int32_t x, int32_t y) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return std::nullopt;
  auto barva = precti_pixel(d, x, y);
  XCloseDisplay(d);
  return barva;
}

framework::Result<std::optional<std::string>> vezmi_barvu_z_obrazovky(
    const std::function<void(const std::string&)>& nahled) {
  if (KAPATKO_BEZI.exchange(true)) return framework::error(kUzBezi);
  STAV_KAPATKA.store(0);
  TLACITKO_PUSTENO.store(false);
  Uklid uklid;
  zapis_znacku();

  uklid.displej = XOpenDisplay(nullptr);
  if (!uklid.displej) {
    const char* jmeno = std::getenv("DISPLAY");
    return framework::error(std::string("kapátko: obrazovku se nepodařilo otevřít (DISPLAY=") + (jmeno ? jmeno : "") +
                            ")");
  }
  Display* d = uklid.displej;
  const Window koren = DefaultRootWindow(d);
  uklid.kurzor = XCreateFontCursor(d, XC_crosshair);  // the system's crosshair, for every window
  int vysledek = GrabSuccess;
  // A button of the page that started us may still hold the pointer for a moment.
  for (int pokus = 0; pokus < 20; ++pokus) {
    vysledek = XGrabPointer(d, koren, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                            GrabModeAsync, None, uklid.kurzor, CurrentTime);
    if (vysledek == GrabSuccess) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (vysledek != GrabSuccess)
    return framework::error(std::string("kapátko: myš se nepodařilo zachytit (") + nazev_chyby_zachyceni(vysledek) +
                            ")");
  uklid.mys = true;
  uklid.klavesnice = XGrabKeyboard(d, koren, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  XFlush(d);

  const auto zacatek = Hodiny::now();
  std::optional<Hodiny::time_point> kliknuti;
  std::string posledni;
  bool escape = false;
  for (bool prvni = true;; prvni = false) {
    if (!prvni) {
      pollfd cekani{ConnectionNumber(d), POLLIN, 0};
      (void)poll(&cekani, 1, kKrok);  // wakes at once when input arrives
    }
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      obsluz_udalost(e, escape);
    }
    if (KONCI.load()) return std::optional<std::string>();
    const auto ted = Hodiny::now();
    switch (STAV_KAPATKA.load()) {
      case 1: {
        if (!kliknuti) kliknuti = ted;
        if (TLACITKO_PUSTENO.load() || ted - *kliknuti > kPoKliknuti) {
          const uint64_t bod = BOD_KLIKNUTI.load();
          return precti_pixel(d, static_cast<int32_t>(uint32_t(bod >> 32)), static_cast<int32_t>(uint32_t(bod)));
        }
        break;
      }
      case 2:
        if (TLACITKO_PUSTENO.load() || ted - zacatek > kLimit) return std::optional<std::string>();
        break;
      default: {
        if (escape || escape_dole(d) || ted - zacatek > kLimit) return std::optional<std::string>();
        Window koren_ukazatele, dite;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned int tlacitka = 0;
        if (!XQueryPointer(d, koren, &koren_ukazatele, &dite, &x, &y, &wx, &wy, &tlacitka)) break;
        auto barva = precti_pixel(d, x, y);
        if (!barva || *barva == posledni) break;
        if (nahled) nahled(*barva);
        posledni = *barva;
      }
    }
  }
}

framework::Result<framework::Json> kapatko(const framework::App& app) {
  auto barva = vezmi_barvu_z_obrazovky([&app](const std::string& text) { app.emit(kUdalostNahled, text); });
  if (!barva) return framework::error(barva.error());
  if (!*barva) return framework::Json(nullptr);
  return framework::Json(**barva);
}

void oprav_kurzory_po_padu() {
  // The crosshair belonged to the grab and went with the ended process; only the marker is left.
  struct stat udaje;
  if (lstat(cesta_znacky().c_str(), &udaje) == 0) smaz_znacku();
}

void uklid_kapatko_pri_konci() {
  if (!KAPATKO_BEZI.load()) return;
  KONCI.store(true);
  smaz_znacku();
}

}  // namespace services::kapatko
