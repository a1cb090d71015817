// The WebKitGTK side of the text menu. Every handler here runs on the main thread, so the
// pending requests need no lock.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <string>
#include <utility>

#include "framework/origin.h"
#include "framework/webview.h"
#include "services/nabidka_textu.h"
#include "services/pravopis.h"

namespace services::nabidka {

namespace {

static_assert(WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD == 4 && WEBKIT_CONTEXT_MENU_ACTION_COPY == 14 &&
              WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL == 18 && WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS == 21 &&
              WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING == 24 && WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT == 45,
              "polozky.cpp numbers WebKit's actions");

// Our own script world: the page's scripts cannot see or change what runs there.
constexpr const char* kSvet = "korvelin-nabidka";

// The selection the menu is about. A right click in WebKitGTK only moves the caret, so for
// a misspelled word an empty selection is first widened to the word around the caret.
constexpr const char* kVyberSlovo = R"JS((() => {
  let rozsireno = false;
  const pismeno = (c) => c !== undefined && /[\p{L}\p{M}\p{N}'\u2019]/u.test(c);
  let doc = document, el = doc.activeElement;
  while (el && (el.tagName === 'IFRAME' || el.tagName === 'FRAME')) {
    try { doc = el.contentDocument; el = doc && doc.activeElement; } catch (e) { return ['', false]; }
  }
  if (!doc) return ['', false];
  if (el && typeof el.selectionStart === 'number' && typeof el.value === 'string') {
    let s = el.selectionStart, k = el.selectionEnd;
    const v = el.value;
    if (s === k) {
      while (s > 0 && pismeno(v[s - 1])) s--;
      while (k < v.length && pismeno(v[k])) k++;
        if (s < k) { el.setSelectionRange(s, k); rozsireno = true; }
    }
    return [v.substring(s, k), rozsireno];
  }
  const sel = doc.getSelection();
  if (!sel || sel.rangeCount === 0) return ['', false];
  if (sel.isCollapsed && sel.focusNode && sel.focusNode.nodeType === Node.TEXT_NODE) {
    const uzel = sel.focusNode, t = uzel.data;
    let s = sel.focusOffset, k = sel.focusOffset;
    while (s > 0 && pismeno(t[s - 1])) s--;
    while (k < t.length && pismeno(t[k])) k++;
    if (s < k) { sel.setBaseAndExtent(uzel, s, uzel, k); rozsireno = true; }
  }
  return [sel.toString(), rozsireno];
})())JS";

struct CekajiciNabidka {
  uint64_t cislo = 0;
  std::map<int32_t, Ukon> ukony;
  std::string odkaz;
  GWeakRef pohled;
  CekajiciNabidka() { g_weak_ref_init(&pohled, nullptr); }
  ~CekajiciNabidka() { g_weak_ref_clear(&pohled); }
  CekajiciNabidka(const CekajiciNabidka&) = delete;
  CekajiciNabidka& operator=(const CekajiciNabidka&) = delete;
};

// Label → the request the page has not answered yet. Main thread only.
std::map<std::string, std::unique_ptr<CekajiciNabidka>>& cekajici_nabidky() {
  static std::map<std::string, std::unique_ptr<CekajiciNabidka>> mapa;
  return mapa;
}

uint64_t dalsi_cislo() {
  static uint64_t cislo = 0;
  return ++cislo;
}

struct Obsluha {
  framework::App app;
  std::string label;
};

Druh druh_polozky(WebKitContextMenuItem* polozka, GtkAction* akce) {
  if (webkit_context_menu_item_is_separator(polozka)) return Druh::Oddelovac;
  if (webkit_context_menu_item_get_submenu(polozka)) return Druh::Podnabidka;
  if (akce && GTK_IS_RADIO_ACTION(akce)) return Druh::Prepinac;
  if (akce && GTK_IS_TOGGLE_ACTION(akce)) return Druh::Zaskrtavatko;
  return Druh::Prikaz;
}

std::vector<SurovaPolozka> precti_polozky(WebKitContextMenu* menu) {
  std::vector<SurovaPolozka> polozky;
  for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next) {
    auto* polozka = WEBKIT_CONTEXT_MENU_ITEM(l->data);
    SurovaPolozka s;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkAction* akce = webkit_context_menu_item_get_action(polozka);
    s.druh = druh_polozky(polozka, akce);
    s.akce = static_cast<int>(webkit_context_menu_item_get_stock_action(polozka));
    if (akce) {
      if (const char* popisek = gtk_action_get_label(akce)) s.popisek = popisek;
      s.zapnuto = gtk_action_get_sensitive(akce);
      if (GTK_IS_TOGGLE_ACTION(akce)) s.zaskrtnuto = gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(akce));
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!g_utf8_validate(s.popisek.data(), static_cast<gssize>(s.popisek.size()), nullptr)) s.popisek.clear();
    if (WebKitContextMenu* pod = webkit_context_menu_item_get_submenu(polozka)) s.deti = precti_polozky(pod);
    polozky.push_back(std::move(s));
  }
  return polozky;
}

// Events through the framework lose the order of an object's members, which the page's
// records promise; this delivers the ordered text the same way the framework does.
void posli_udalost(const framework::App& app, const std::string& udalost, const Json& data) {
  app.emit(udalost, data);
}

struct RozpracovanaNabidka {
  framework::App app;
  uint64_t cislo;
  NabidkaTextu nabidka;
};

bool stale_ceka(const std::string& label, uint64_t cislo) {
  auto& mapa = cekajici_nabidky();
  auto it = mapa.find(label);
  return it != mapa.end() && it->second->cislo == cislo;
}

void vysli(const RozpracovanaNabidka& r) { posli_udalost(r.app, kUdalostNabidka, do_json(r.nabidka)); }

void po_vyberu_slova(GObject* zdroj, GAsyncResult* vysledek, gpointer data) {
  std::unique_ptr<RozpracovanaNabidka> r(static_cast<RozpracovanaNabidka*>(data));
  std::string slovo;
  bool rozsireno = false;
  if (JSCValue* hodnota = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(zdroj), vysledek, nullptr)) {
    if (char* json = jsc_value_to_json(hodnota, 0)) {
      Json v = Json::parse(json, nullptr, false);
      if (v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_boolean()) {
        slovo = v[0].get<std::string>();
        rozsireno = v[1].get<bool>();
      }
      g_free(json);
    }
    g_object_unref(hodnota);
  }
  // A later request of the same web view took over meanwhile: this menu is gone.
  if (!stale_ceka(r->nabidka.okno, r->cislo)) return;
  auto it = cekajici_nabidky().find(r->nabidka.okno);
  r->nabidka.slovo = slovo;
  if (rozsireno) zapni_upravy_vyberu(r->nabidka.polozky, it->second->ukony);
  // Loading a dictionary takes a few hundred milliseconds for Czech: not on the main thread,
  // which every window needs. The menu still goes out only once the suggestions are known.
  std::shared_ptr<RozpracovanaNabidka> sdilena(std::move(r));
  sdilena->app.runtime().spawn_blocking([sdilena] {
    auto navrhy = pravopis::navrhni_opravy(sdilena->nabidka.slovo);
    (void)sdilena->app.run_on_main_thread([sdilena, navrhy = std::move(navrhy)] {
      if (!stale_ceka(sdilena->nabidka.okno, sdilena->cislo)) return;
      sdilena->nabidka.polozky = s_navrhy(std::move(sdilena->nabidka.polozky), navrhy);
      vysli(*sdilena);
    });
  });
}

gboolean obsluz_zadost_o_nabidku(WebKitWebView* pohled, WebKitContextMenu* menu, GdkEvent* udalost,
                                 WebKitHitTestResult* zasah, gpointer data) {
  auto* obsluha = static_cast<Obsluha*>(data);
  bool upravitelne = zasah && webkit_hit_test_result_context_is_editable(zasah);
  PrevedenaNabidka prevedena = preved_polozky(precti_polozky(menu), upravitelne);

  auto cekajici = std::make_unique<CekajiciNabidka>();
  cekajici->cislo = dalsi_cislo();
  cekajici->ukony = std::move(prevedena.ukony);
  if (zasah && webkit_hit_test_result_context_is_link(zasah))
    if (const char* odkaz = webkit_hit_test_result_get_link_uri(zasah)) cekajici->odkaz = odkaz;
  g_weak_ref_set(&cekajici->pohled, pohled);
  const uint64_t cislo = cekajici->cislo;
  cekajici_nabidky()[obsluha->label] = std::move(cekajici);  // an unanswered earlier one closes unrun

  auto r = std::make_unique<RozpracovanaNabidka>(RozpracovanaNabidka{obsluha->app, cislo, {}});
  r->nabidka.okno = obsluha->label;
  gdouble x = 0, y = 0;
  if (udalost && gdk_event_get_coords(udalost, &x, &y)) {
    const int meritko = gtk_widget_get_scale_factor(GTK_WIDGET(pohled));
    r->nabidka.x = static_cast<int32_t>(x * meritko);
    r->nabidka.y = static_cast<int32_t>(y * meritko);
  }
  r->nabidka.polozky = std::move(prevedena.polozky);
  if (prevedena.znacka_pravopisu) {
    webkit_web_view_evaluate_javascript(pohled, kVyberSlovo, -1, kSvet, nullptr, nullptr, po_vyberu_slova,
                                        r.release());
  } else {
    vysli(*r);
  }
  return TRUE;  // the page draws the menu
}

gboolean povol_cteni_schranky(WebKitWebView* pohled, WebKitPermissionRequest* zadost, gpointer) {
  if (!WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(zadost)) return FALSE;
  const char* adresa = webkit_web_view_get_uri(pohled);
  if (!adresa || !framework::is_own_page(adresa)) return FALSE;  // WebKit's default: refused
  webkit_permission_request_allow(zadost);
  return TRUE;
}

constexpr const char* kPravopisZapnut = "korvelin-pravopis-zapnut";

// WebKit offers its spelling items only with checking on, in the language we suggest in.
// Turning it on loads Enchant and the dictionary into this process, so it waits for the first
// right click or the first key typed into editable text; a context does it once.
void zapni_pravopis(WebKitWebView* pohled) {
  WebKitWebContext* kontext = webkit_web_view_get_context(pohled);
  if (g_object_get_data(G_OBJECT(kontext), kPravopisZapnut)) return;
  g_object_set_data(G_OBJECT(kontext), kPravopisZapnut, GINT_TO_POINTER(1));
  if (auto slovnik = pravopis::slovnik_uzivatele()) {
    const gchar* jazyky[] = {slovnik->c_str(), nullptr};
    webkit_web_context_set_spell_checking_languages(kontext, jazyky);
    webkit_web_context_set_spell_checking_enabled(kontext, TRUE);
  }
}

// Both run before WebKit hands the event to the page, so the page already sees checking on.
gboolean pred_tlacitkem(GtkWidget* pohled, GdkEventButton* udalost, gpointer) {
  if (udalost->type == GDK_BUTTON_PRESS && udalost->button == GDK_BUTTON_SECONDARY)
    zapni_pravopis(WEBKIT_WEB_VIEW(pohled));
  return FALSE;
}

gboolean pred_klavesou(GtkWidget* pohled, GdkEventKey*, gpointer) {
  auto* v = WEBKIT_WEB_VIEW(pohled);
  // Paste is available exactly when the caret is in editable text.
  if (webkit_editor_state_is_paste_available(webkit_web_view_get_editor_state(v))) zapni_pravopis(v);
  return FALSE;
}

void pripoj_obsluhy_nabidky(WebKitWebView* pohled, const framework::App& app, const std::string& label) {
  if (!g_object_get_data(G_OBJECT(webkit_web_view_get_context(pohled)), kPravopisZapnut)) {
    g_signal_connect(pohled, "button-press-event", G_CALLBACK(pred_tlacitkem), nullptr);
    g_signal_connect(pohled, "key-press-event", G_CALLBACK(pred_klavesou), nullptr);
  }
  g_signal_connect_data(pohled, "context-menu", G_CALLBACK(obsluz_zadost_o_nabidku), new Obsluha{app, label},
                        [](gpointer d, GClosure*) { delete static_cast<Obsluha*>(d); }, GConnectFlags(0));
  g_signal_connect(pohled, "permission-request", G_CALLBACK(povol_cteni_schranky), nullptr);
}

void proved(WebKitWebView* pohled, const CekajiciNabidka& nabidka, const Ukon& ukon) {
  if (ukon.kopiruj_odkaz) {
    if (!nabidka.odkaz.empty())
      gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), nabidka.odkaz.c_str(), -1);
    return;
  }
  webkit_web_view_execute_editing_command(pohled, ukon.prikaz.c_str());
}

void dokonci_nabidku(const std::string& label, std::optional<int32_t> id) {
  auto& mapa = cekajici_nabidky();
  auto it = mapa.find(label);
  if (it == mapa.end()) return;
  std::unique_ptr<CekajiciNabidka> nabidka = std::move(it->second);
  mapa.erase(it);
  if (!id) return;
  // Only what this request offered: a page must not reach other editing commands this way.
  auto ukon = nabidka->ukony.find(*id);
  if (ukon == nabidka->ukony.end()) return;
  auto* pohled = static_cast<WebKitWebView*>(g_weak_ref_get(&nabidka->pohled));
  if (!pohled) return;
  proved(pohled, *nabidka, ukon->second);
  g_object_unref(pohled);
}

}  // namespace

void zapoj_nabidku_textu(const framework::App& app, std::shared_ptr<framework::Window> okno) {
  if (!okno) return;
  std::string label = okno->label();
  (void)okno->with_webview([app, label](framework::NativeWebView& pohled) {
    if (WebKitWebView* v = pohled.raw()) pripoj_obsluhy_nabidky(v, app, label);
  });
}

void vyber_z_nabidky_textu(const framework::App& app, const std::string& okno, std::optional<int32_t> id) {
  (void)app.run_on_main_thread([okno, id] { dokonci_nabidku(okno, id); });
}

}  // namespace services::nabidka
