#pragma once
// The browser's own keyboard shortcuts: reload, back and forward, find, print, zoom, caret
// browsing, developer tools and page source. A web view with them switched off still hands
// such keys to the page, but nothing beyond the page acts on them.
#include <gdk/gdk.h>

namespace framework::gtk {

// `state` is the event's modifier mask; only Ctrl, Shift, Alt and Super count.
bool is_browser_shortcut(guint keyval, GdkModifierType state);

}  // namespace framework::gtk
