/* Owns the X clipboard with one picture until it is killed, as a screenshot tool would. */
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) return 2;
  GError* e = NULL;
  GdkPixbuf* obrazek = gdk_pixbuf_new_from_file(argv[1], &e);
  if (!obrazek) return 3;
  gtk_clipboard_set_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), obrazek);
  g_print("ready\n");
  gtk_main();
  return 0;
}
