// The fair floor: the least a WebKitGTK program does to show a window with its page in it. The
// window is shown only once its small page has loaded, as the program shows its main window only
// with the main view drawn. Prints the milliseconds from its start to the page loaded and to the
// window being mapped.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>

static const auto kStart = std::chrono::steady_clock::now();

static long ms() {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kStart).count());
}

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 920);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                     std::printf("shown %ld\n", ms());
                     std::fflush(stdout);
                     return FALSE;
                   }),
                   nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer okno) {
                     if (e != WEBKIT_LOAD_FINISHED) return;
                     std::printf("ready %ld\n", ms());
                     std::fflush(stdout);
                     gtk_widget_show_all(GTK_WIDGET(okno));
                   }),
                   window);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view),
                            "<!doctype html><html lang=\"cs\"><meta charset=\"utf-8\"><title>okno</title>"
                            "<body><h1>Doručená pošta</h1><p>Okno se ukáže, až je stránka načtená.</p></body></html>",
                            nullptr);
  gtk_main();
}
