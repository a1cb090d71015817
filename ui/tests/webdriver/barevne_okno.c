/* A borderless window of one colour at a given place, for picking that colour off the screen. */
#include <gtk/gtk.h>
#include <stdlib.h>

static gboolean kresli(GtkWidget* w, cairo_t* cr, gpointer barva) {
  (void)w;
  gdk_cairo_set_source_rgba(cr, barva);
  cairo_paint(cr);
  return TRUE;
}

static gboolean hotovo(gpointer data) {
  (void)data;
  g_print("ready\n");
  return G_SOURCE_REMOVE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 6) return 2;
  GdkRGBA barva;
  if (!gdk_rgba_parse(&barva, argv[1])) return 3;
  GtkWidget* okno = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_move(GTK_WINDOW(okno), atoi(argv[2]), atoi(argv[3]));
  gtk_window_resize(GTK_WINDOW(okno), atoi(argv[4]), atoi(argv[5]));
  g_signal_connect(okno, "draw", G_CALLBACK(kresli), &barva);
  gtk_widget_show_all(okno);
  /* the first frame is painted by now once the main loop has run a while */
  g_timeout_add(300, hotovo, NULL);
  gtk_main();
  return 0;
}
