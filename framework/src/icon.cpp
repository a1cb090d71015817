/*
 * Decodes PNG bytes held in memory into tightly packed RGBA pixels through a GdkPixbuf loader, and
 * returns an error in place of the Icon when decoding fails.
 */
#include "framework/icon.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace framework {

Result<Icon> icon_from_png(const uint8_t* data, std::size_t size) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  GError* err = nullptr;
  if (!loader || !gdk_pixbuf_loader_write(loader, data, size, &err) || !gdk_pixbuf_loader_close(loader, &err)) {
    std::string text = err ? err->message : "not a PNG file";
    if (err) g_error_free(err);
    if (loader) g_object_unref(loader);
    return error(text);
  }
  GdkPixbuf* pb = gdk_pixbuf_loader_get_pixbuf(loader);
  // Both branches yield a reference of our own, so the single unref below fits either. An opaque
  // picture gains an alpha channel, which gives four bytes per pixel.
  GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(pb) ? GDK_PIXBUF(g_object_ref(pb)) : gdk_pixbuf_add_alpha(pb, FALSE, 0, 0, 0);
  Icon icon;
  icon.width = static_cast<uint32_t>(gdk_pixbuf_get_width(rgba));
  icon.height = static_cast<uint32_t>(gdk_pixbuf_get_height(rgba));
  int stride = gdk_pixbuf_get_rowstride(rgba);
  const guint8* pixels = gdk_pixbuf_read_pixels(rgba);
  icon.rgba.reserve(static_cast<std::size_t>(icon.width) * icon.height * 4);
  // Pixbuf rows may be padded, so they are copied one by one: 3 pixels give 12 bytes whatever the
  // stride.
  for (uint32_t y = 0; y < icon.height; ++y)
    icon.rgba.insert(icon.rgba.end(), pixels + y * stride, pixels + y * stride + icon.width * 4);
  g_object_unref(rgba);
  g_object_unref(loader);
  return icon;
}

}  // namespace framework
