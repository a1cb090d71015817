// obrazek_ze_schranky: the clipboard's picture for a paste that carries neither text nor HTML.
#include <gtk/gtk.h>

#include <future>
#include <memory>

#include "services/soubory.h"

namespace services {
namespace {

using Bajty = std::vector<uint8_t>;
using Slib = std::promise<framework::Result<Bajty>>;

void po_obrazku(GtkClipboard*, GdkPixbuf* obrazek, gpointer d) {
  std::unique_ptr<std::shared_ptr<Slib>> slib(static_cast<std::shared_ptr<Slib>*>(d));
  // No picture on the clipboard is an answer of its own: no bytes.
  if (!obrazek) return (*slib)->set_value(Bajty{});
  gchar* data = nullptr;
  gsize delka = 0;
  GError* e = nullptr;
  if (!gdk_pixbuf_save_to_buffer(obrazek, &data, &delka, "png", &e, nullptr)) {
    std::string text = "obrázek ze schránky se nepodařilo převést na PNG: ";
    text += e && e->message ? e->message : "neznámá chyba";
    if (e) g_error_free(e);
    return (*slib)->set_value(framework::error(text));
  }
  Bajty png(reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + delka);
  g_free(data);
  (*slib)->set_value(std::move(png));
}

}  // namespace

framework::Result<Bajty> obrazek_ze_schranky(const framework::App& app) {
  if (app.on_main_thread()) return framework::error("schránku se nepodařilo přečíst: čekalo by hlavní vlákno");
  auto slib = std::make_shared<Slib>();
  auto odpoved = slib->get_future();
  auto zarazeno = app.run_on_main_thread([slib] {
    GtkClipboard* schranka = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_request_image(schranka, po_obrazku, new std::shared_ptr<Slib>(slib));
  });
  if (!zarazeno) return framework::error("schránku se nepodařilo přečíst: " + zarazeno.error());
  // GTK gives up on an owner that does not answer by itself; this only guards a stopped loop.
  if (odpoved.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
    return framework::error("schránku se nepodařilo přečíst: neodpověděla včas");
  return odpoved.get();
}

}  // namespace services
