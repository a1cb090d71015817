/* A borderless window of one colour at a given place, for picking that colour off the screen. */
#include <gtk/gtk.h>
#include <stdlib.h>

static gboolean kresli(GtkWidget* w, cairo_t* cr, gpointer barva) {
  (void)w;
  gdk_cairo_set_source_rgba(cr, barva);
  cairo_paint(cr);
  return TRUE;
}

/* Without a window manager a window that presents itself (the program under test does when it
   is driven) is stacked over ours; staying on top keeps our colour under the pointer. */
static gboolean navrch(gpointer okno) {
  GdkWindow* w = gtk_widget_get_window(okno);
  if (w) gdk_window_raise(w);
  return G_SOURCE_CONTINUE;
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
  g_timeout_add(100, navrch, okno);
  gtk_main();
  return 0;
}
