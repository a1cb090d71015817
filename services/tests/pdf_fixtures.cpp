/*
 * Supplies both ends of a print test: prepared HTML served over loopback HTTP, and a reader that
 * turns the finished PDF into page sizes, text and one pixel's colour. MistniServer runs an accept
 * thread plus one thread per connection; they share the request counts, the stop flag and the
 * thread list under mutex_. v_aplikaci runs a test body beside the application's main loop, and
 * na_hlavnim lets that body hand work to the main thread and wait for it.
 */
#include "pdf_fixtures.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <netinet/in.h>
#include <poppler.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace pdf_testy {

MistniServer::MistniServer(std::map<std::string, Odpoved> cesty) : cesty_(std::move(cesty)) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port is still 0 here, so the kernel picks a free port; getsockname reads it back for
  // adresa().
  bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(fd_, 16);
  socklen_t len = sizeof a;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  prijem_ = std::thread([this] {
    while (true) {
      int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) return;
      std::lock_guard lock(mutex_);
      // Checked under the lock, so vlakna_ stops growing once the destructor has set konci_.
      if (konci_) {
        close(c);
        return;
      }
      vlakna_.emplace_back([this, c] { obsluz(c); });
    }
  });
}

// The order matters. Setting the flag and notifying releases held answers, and shutdown gets the
// accept thread out of accept4. Once that thread is joined nobody adds to vlakna_, so the loop can
// walk it without the lock.
MistniServer::~MistniServer() {
  {
    std::lock_guard lock(mutex_);
    konci_ = true;
  }
  konec_.notify_all();
  shutdown(fd_, SHUT_RDWR);
  close(fd_);
  prijem_.join();
  for (auto& v : vlakna_) v.join();
}

std::string MistniServer::adresa(const std::string& cesta) const {
  return "http://127.0.0.1:" + std::to_string(port_) + cesta;
}

int MistniServer::dotazu(const std::string& cesta) {
  std::lock_guard lock(mutex_);
  // Looking up a path nobody asked for adds an entry with 0, so this method can't be const.
  return dotazy_[cesta];
}

void MistniServer::obsluz(int c) {
  std::string pozadavek;
  char buf[4096];
  while (pozadavek.find("\r\n\r\n") == std::string::npos) {
    ssize_t n = read(c, buf, sizeof buf);
    if (n <= 0) break;
    pozadavek.append(buf, static_cast<size_t>(n));
  }
  std::string cesta;
  // "GET /list HTTP/1.1" has spaces at 3 and 9, so substr(4, 5) gives "/list". With no space the
  // path stays empty.
  if (auto mezera = pozadavek.find(' '); mezera != std::string::npos)
    cesta = pozadavek.substr(mezera + 1, pozadavek.find(' ', mezera + 1) - mezera - 1);
  Odpoved odpoved{404, "<!doctype html><title>nic</title><p>nenalezeno</p>"};
  if (auto it = cesty_.find(cesta); it != cesty_.end()) odpoved = it->second;
  {
    // The request is counted before any wait, so a test can poll dotazu() to learn that a held
    // request has arrived. Waiting releases mutex_, so other connections carry on.
    std::unique_lock lock(mutex_);
    dotazy_[cesta]++;
    if (odpoved.zdrzet) konec_.wait(lock, [this] { return konci_; });
  }
  std::string text =
      "HTTP/1.1 " + std::to_string(odpoved.stav) +
      " X\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(odpoved.telo.size()) +
      "\r\nConnection: close\r\n\r\n" + odpoved.telo;
  (void)write(c, text.data(), text.size());
  close(c);
}

// Binding reserves a free port number and closing gives it up without ever listening, so a
// connection there is refused.
std::string nedosazitelna_adresa() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/list";
}

std::string docasna_slozka() {
  std::string vzor = (std::filesystem::temp_directory_path() / "korvelin-pdf-XXXXXX").string();
  // mkdtemp replaces the X's inside vzor itself; an empty string means the folder could not be
  // made.
  return mkdtemp(vzor.data()) ? vzor : "";
}

void smaz_slozku(const std::string& cesta) {
  std::error_code ec;
  std::filesystem::remove_all(cesta, ec);
}

// Names come without their folder and in no fixed order. A folder that can't be opened gives an
// empty list.
std::vector<std::string> soubory_ve_slozce(const std::string& cesta) {
  std::vector<std::string> jmena;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(cesta, ec)) jmena.push_back(e.path().filename().string());
  return jmena;
}

// A file that is missing or not yet a readable PDF leaves otevreno false and stran 0, so a caller
// can poll while a printer is still writing.
ObsahPdf precti_pdf(const std::string& cesta, double x, double y) {
  ObsahPdf obsah;
  gchar* uri = g_filename_to_uri(cesta.c_str(), nullptr, nullptr);
  PopplerDocument* dokument = uri ? poppler_document_new_from_file(uri, nullptr, nullptr) : nullptr;
  g_free(uri);
  if (!dokument) return obsah;
  obsah.otevreno = true;
  obsah.stran = poppler_document_get_n_pages(dokument);
  for (int i = 0; i < obsah.stran; ++i) {
    PopplerPage* strana = poppler_document_get_page(dokument, i);
    gchar* text = poppler_page_get_text(strana);
    obsah.texty.push_back(text ? text : "");
    g_free(text);
    double w = 0, h = 0;
    poppler_page_get_size(strana, &w, &h);
    obsah.na_sirku.push_back(w > h);
    if (i == 0) {
      poppler_page_get_size(strana, &obsah.sirka, &obsah.vyska);
      int w = static_cast<int>(obsah.sirka), h = static_cast<int>(obsah.vyska);
      cairo_surface_t* plocha = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
      cairo_t* cr = cairo_create(plocha);
      // PDF pages have no background of their own, so white paper is painted first.
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      poppler_page_render(strana, cr);
      cairo_destroy(cr);
      cairo_surface_flush(plocha);
      // Scaling by size minus one keeps fractions 0 to 1 inside the image: on a 595 x 841 image,
      // 0.5 and 0.4 give pixel 297, 336.
      int px = static_cast<int>(x * (w - 1)), py = static_cast<int>(y * (h - 1));
      auto* radek = cairo_image_surface_get_data(plocha) + py * cairo_image_surface_get_stride(plocha);
      // RGB24 keeps a pixel in one native 32-bit word with red in bits 16 to 23, so 0x1e64c8
      // splits into 30, 100, 200.
      uint32_t bod = reinterpret_cast<uint32_t*>(radek)[px];
      obsah.barva = {static_cast<int>((bod >> 16) & 0xff), static_cast<int>((bod >> 8) & 0xff),
                     static_cast<int>(bod & 0xff)};
      cairo_surface_destroy(plocha);
    }
    g_object_unref(strana);
  }
  g_object_unref(dokument);
  return obsah;
}

std::vector<uint8_t> pdf_se_stranami(int stran, std::vector<int> na_sirku) {
  std::vector<uint8_t> bajty;
  cairo_surface_t* plocha = cairo_pdf_surface_create_for_stream(
      [](void* d, const unsigned char* data, unsigned int delka) {
        auto* v = static_cast<std::vector<uint8_t>*>(d);
        v->insert(v->end(), data, data + delka);
        return CAIRO_STATUS_SUCCESS;
      },
      &bajty, 595.28, 841.89);
  cairo_t* cr = cairo_create(plocha);
  for (int i = 1; i <= stran; ++i) {
    bool lezi = std::find(na_sirku.begin(), na_sirku.end(), i) != na_sirku.end();
    // The size applies to the current page and has to be set before anything is drawn on it.
    cairo_pdf_surface_set_size(plocha, lezi ? 841.89 : 595.28, lezi ? 595.28 : 841.89);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 28);
    cairo_move_to(cr, 72, 120);
    cairo_show_text(cr, ("strana " + std::to_string(i)).c_str());
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing writes the end of the PDF through the callback, so bajty is complete only after
  // this.
  cairo_surface_finish(plocha);
  cairo_surface_destroy(plocha);
  return bajty;
}

// Each channel is compared alone: with a tolerance of 8, red 30 matches 38 but not 39.
bool blizko(const Barva& a, const Barva& b, int odchylka) {
  return std::abs(a.r - b.r) <= odchylka && std::abs(a.g - b.g) <= odchylka && std::abs(a.b - b.b) <= odchylka;
}

}  // namespace pdf_testy

#include <future>

#include "framework_testing/test_app.h"

namespace pdf_testy {

int v_aplikaci(std::function<void(const framework::App&)> telo, std::chrono::seconds limit) {
  framework::testing::TestApp test;
  test.pages["/index.html"] = "<!doctype html><html><body><p>zkouška</p></body></html>";
  // std::function needs a copyable closure and std::thread can't be copied, hence the shared
  // pointer. It stays unjoinable if setup never runs.
  auto vlakno = std::make_shared<std::thread>();
  test.setup = [telo, vlakno](const framework::App& app) {
    *vlakno = std::thread([telo, app] {
      telo(app);
      app.exit(0);
    });
  };
  int kod = framework::testing::run_test_app(test, limit);
  // The body's waits end once the loop has gone, so it never outlives the test's objects.
  if (vlakno->joinable()) vlakno->join();
  return kod;
}

void na_hlavnim(const framework::App& app, std::function<void()> prace) {
  // Shared with the queued work, so the promise still exists if that work runs after the wait
  // below has timed out.
  auto slib = std::make_shared<std::promise<void>>();
  auto hotovo = slib->get_future();
  if (!app.run_on_main_thread([slib, prace] {
        prace();
        slib->set_value();
      }))
    return;
  // A loop that ends before it gets to the work never runs it.
  hotovo.wait_for(std::chrono::seconds(30));
}

}  // namespace pdf_testy
