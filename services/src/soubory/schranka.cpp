// obrazek_ze_schranky: the clipboard's picture for a paste that carries neither text nor HTML.
#include <gtk/gtk.h>

#include <future>
#include <memory>

#include "services/soubory.h"

namespace services {
namespace {

using Bajty = std::vector<uint8_t>;

void po_obrazku(GtkClipboard*, GdkPixbuf* obrazek, gpointer d) {
  std::unique_ptr<HotovoSchranky> hotovo(static_cast<HotovoSchranky*>(d));
  // No picture on the clipboard is an answer of its own: no bytes.
  if (!obrazek) return (*hotovo)(Bajty{});
  gchar* data = nullptr;
  gsize delka = 0;
  GError* e = nullptr;
  if (!gdk_pixbuf_save_to_buffer(obrazek, &data, &delka, "png", &e, nullptr)) {
    std::string text = "obrázek ze schránky se nepodařilo převést na PNG: ";
    text += e && e->message ? e->message : "neznámá chyba";
    if (e) g_error_free(e);
    return (*hotovo)(framework::error(text));
  }
  Bajty png(reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + delka);
  g_free(data);
  (*hotovo)(std::move(png));
}

}  // namespace

void spust_obrazek_ze_schranky(const framework::App& app, HotovoSchranky hotovo) {
  auto sdilene = std::make_shared<HotovoSchranky>(std::move(hotovo));
  auto zarazeno = app.run_on_main_thread([sdilene] {
    GtkClipboard* schranka = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // GTK gives up on a clipboard owner that does not answer by itself.
    gtk_clipboard_request_image(schranka, po_obrazku, new HotovoSchranky(std::move(*sdilene)));
  });
  if (!zarazeno && *sdilene) (*sdilene)(framework::error("schránku se nepodařilo přečíst: " + zarazeno.error()));
}

framework::Result<Bajty> obrazek_ze_schranky(const framework::App& app) {
  if (app.on_main_thread()) return framework::error("schránku se nepodařilo přečíst: čekalo by hlavní vlákno");
  auto slib = std::make_shared<std::promise<framework::Result<Bajty>>>();
  auto odpoved = slib->get_future();
  spust_obrazek_ze_schranky(app, [slib](framework::Result<Bajty> r) { slib->set_value(std::move(r)); });
  // Only a stopped loop keeps the answer away for good.
  if (odpoved.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
    return framework::error("schránku se nepodařilo přečíst: neodpověděla včas");
  return odpoved.get();
}

}  // namespace services
