// Pictures: decoded with gdk-pixbuf, turned as their EXIF orientation says, read in grey.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>

#include "services/ocr_casti.h"

namespace services::ocr {

namespace {

// The pixbuf and its loader are both GObjects, so one deleter that drops a single reference serves
// both.
struct UvolniObjekt {
  void operator()(gpointer o) const {
    if (o) g_object_unref(o);
  }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, UvolniObjekt>;
using Nacitac = std::unique_ptr<GdkPixbufLoader, UvolniObjekt>;

// Filled by the size callback and read by dekoduj once the loader is closed; it stays at its
// defaults when the size is acceptable.
struct Rozmer {
  bool prilis_velky = false;
  int sirka = 0;
  int vyska = 0;
};

// The header gives the size before any pixel is decoded: a picture over the budget is
// stopped there (a size of 0 makes every loader give up), so a small file that declares a
// huge picture never gets its memory.
void pri_zjisteni_rozmeru(GdkPixbufLoader* nacitac, int sirka, int vyska, gpointer data) {
  auto* r = static_cast<Rozmer*>(data);
  // Both factors are widened before multiplying: 50000 × 50000 is 2.5 billion, which an int cannot
  // hold. Zero or negative sizes are refused along with oversized ones.
  if (sirka > 0 && vyska > 0 && uint64_t(sirka) * uint64_t(vyska) <= kMaxPixelu) return;
  r->prilis_velky = true;
  r->sirka = sirka;
  r->vyska = vyska;
  gdk_pixbuf_loader_set_size(nacitac, 0, 0);
}

// Takes over the error and frees it, so the message is copied first and the caller must not use
// `chyba` afterwards.
std::string zprava(GError* chyba, const char* jinak) {
  std::string text = chyba && chyba->message ? chyba->message : jinak;
  if (chyba) g_error_free(chyba);
  return text;
}

// Feeds all the bytes to the loader at once, then judges the outcome in a fixed order: refused
// size, failed write, failed close, no picture.
framework::Result<Pixbuf> dekoduj(const std::string& bajty) {
  Nacitac nacitac(gdk_pixbuf_loader_new());
  Rozmer rozmer;
  g_signal_connect(nacitac.get(), "size-prepared", G_CALLBACK(pri_zjisteni_rozmeru), &rozmer);
  GError* chyba = nullptr;
  bool zapsano = true;
  // With empty input nothing is written, and the failure shows up at the close or as a missing
  // pixbuf.
  if (!bajty.empty())
    zapsano = gdk_pixbuf_loader_write(nacitac.get(), reinterpret_cast<const guchar*>(bajty.data()), bajty.size(),
                                      &chyba);
  // Always closed, also after a failed write, or the loader warns when it is released.
  GError* chyba_zavreni = nullptr;
  // After a failed write the close gets no error slot, because the write's error is the one
  // reported.
  bool zavreno = gdk_pixbuf_loader_close(nacitac.get(), zapsano ? &chyba_zavreni : nullptr);
  // Tested before the write and close results: refusing the size can make either of them fail too,
  // and their generic message would hide the real dimensions.
  if (rozmer.prilis_velky) {
    if (chyba) g_error_free(chyba);
    if (chyba_zavreni) g_error_free(chyba_zavreni);
    return framework::error("obrázek se nepodařilo přečíst: obrázek má " + std::to_string(rozmer.sirka) + " × " +
                            std::to_string(rozmer.vyska) + " pixelů, víc než se dá číst (nejvýš " +
                            std::to_string(kMaxPixelu / 1'000'000) + " milionů)");
  }
  if (!zapsano) return framework::error("obrázek se nepodařilo přečíst: " + zprava(chyba, "neznámá chyba"));
  if (!zavreno)
    return framework::error("obrázek se nepodařilo přečíst: " + zprava(chyba_zavreni, "neúplná data"));
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(nacitac.get());
  if (!pixbuf) return framework::error("obrázek se nepodařilo přečíst: neúplná data");
  // The loader owns its pixbuf and is released on return, so the result needs a reference of its
  // own.
  return Pixbuf(GDK_PIXBUF(g_object_ref(pixbuf)));
}

// Luma of each pixel; transparent parts count as white paper.
SedyObrazek na_sedy(GdkPixbuf* p) {
  SedyObrazek s;
  s.sirka = static_cast<uint32_t>(gdk_pixbuf_get_width(p));
  s.vyska = static_cast<uint32_t>(gdk_pixbuf_get_height(p));
  const int kanaly = gdk_pixbuf_get_n_channels(p);
  const bool alfa = gdk_pixbuf_get_has_alpha(p);
  const int radek = gdk_pixbuf_get_rowstride(p);
  const guchar* data = gdk_pixbuf_read_pixels(p);
  s.pixely.resize(size_t{s.sirka} * s.vyska);
  for (uint32_t y = 0; y < s.vyska; ++y) {
    // Rows can be padded at the end, so each one starts at a multiple of the rowstride, not of
    // width times channels.
    const guchar* px = data + size_t(y) * radek;
    uint8_t* cil = s.pixely.data() + size_t(y) * s.sirka;
    for (uint32_t x = 0; x < s.sirka; ++x, px += kanaly) {
      // The weights add up to 1000 and the 500 rounds to nearest: (200, 100, 50) gives 124700 /
      // 1000 = 124. With fewer than three channels the first one already is the grey value.
      uint32_t l = kanaly >= 3 ? (299u * px[0] + 587u * px[1] + 114u * px[2] + 500u) / 1000u : px[0];
      // Blends with white by the alpha in the last channel: grey 100 at alpha 128 gives (12800 +
      // 32385 + 127) / 255 = 177, and alpha 0 gives 255.
      if (alfa) l = (l * px[kanaly - 1] + 255u * (255u - px[kanaly - 1]) + 127u) / 255u;
      cil[x] = static_cast<uint8_t>(l);
    }
  }
  return s;
}

}  // namespace

framework::Result<std::string> precti_text_obrazku(const std::string& bajty, CteniTextu& cteni) {
  auto dekodovany = dekoduj(bajty);
  if (!dekodovany.ok()) return framework::error(dekodovany.error());
  GdkPixbuf* puvodni = dekodovany->get();
  // Stored dimensions, before the orientation turns the picture.
  const auto sirka = static_cast<uint32_t>(gdk_pixbuf_get_width(puvodni));
  const auto vyska = static_cast<uint32_t>(gdk_pixbuf_get_height(puvodni));

  // One reading attempt, at full size when `rozmer` is empty. Each smaller attempt scales the
  // original again, not the previous reduction, so the losses do not add up.
  auto pruchod = [&](std::optional<std::pair<uint32_t, uint32_t>> rozmer) -> framework::Result<std::string> {
    Pixbuf zmenseny;
    GdkPixbuf* zdroj = puvodni;
    if (rozmer) {
      // Scaling comes before turning, because the requested size was worked out from the stored
      // width and height.
      zmenseny.reset(gdk_pixbuf_scale_simple(puvodni, static_cast<int>(rozmer->first),
                                             static_cast<int>(rozmer->second), GDK_INTERP_BILINEAR));
      if (!zmenseny) return framework::error("obrázek se nepodařilo zmenšit: nedostatek paměti");
      // A scaled pixbuf does not inherit the options, and the orientation is one of them; without
      // this copy a reduced photo would be read unturned.
      gdk_pixbuf_copy_options(puvodni, zmenseny.get());
      zdroj = zmenseny.get();
    }
    Pixbuf otoceny(gdk_pixbuf_apply_embedded_orientation(zdroj));
    if (!otoceny)
      return framework::error(rozmer ? "obrázek se nepodařilo zmenšit: nedostatek paměti"
                                     : "obrázek se nepodařilo připravit: nedostatek paměti");
    // `otoceny` holds its own reference, so the scaled copy can be let go before the slow
    // recognition starts.
    zmenseny.reset();
    auto radky = cteni.rozpoznej(na_sedy(otoceny.get()), 0);
    if (!radky.ok()) return framework::error("text se nepodařilo přečíst: " + radky.error());
    return text_z_radku(*radky);
  };
  // The smaller attempts run only while the text found is blank; an error ends the reading at
  // once.
  return cti_s_opakovanim(sirka, vyska, pruchod);
}

}  // namespace services::ocr
