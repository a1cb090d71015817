#include "browser_keys.h"

#include <gdk/gdkkeysyms.h>

namespace framework::gtk {

bool is_browser_shortcut(guint keyval, GdkModifierType state) {
  const guint mods = state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);
  const bool ctrl = mods & GDK_CONTROL_MASK, shift = mods & GDK_SHIFT_MASK, alt = mods & GDK_MOD1_MASK;
  const guint key = gdk_keyval_to_lower(keyval);
  switch (key) {
    // Reload, find again, caret browsing, developer tools: whatever the modifiers.
    case GDK_KEY_F5:
    case GDK_KEY_F3:
    case GDK_KEY_F7:
    case GDK_KEY_F12:
    case GDK_KEY_Reload:
    case GDK_KEY_Back:
    case GDK_KEY_Forward:
    case GDK_KEY_Refresh:
    case GDK_KEY_Search:
    case GDK_KEY_ZoomIn:
    case GDK_KEY_ZoomOut:
      return true;
    // Back, forward and home page.
    case GDK_KEY_Left:
    case GDK_KEY_Right:
    case GDK_KEY_Home:
    case GDK_KEY_KP_Left:
    case GDK_KEY_KP_Right:
      return alt && !ctrl;
    default:
      break;
  }
  if (!ctrl || alt) return false;
  switch (key) {
    case GDK_KEY_r:  // reload
    case GDK_KEY_f:  // find
    case GDK_KEY_g:  // find next and previous
    case GDK_KEY_p:  // print
    case GDK_KEY_u:  // page source
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_minus:
    case GDK_KEY_0:
    case GDK_KEY_KP_Add:
    case GDK_KEY_KP_Subtract:
    case GDK_KEY_KP_0:
    case GDK_KEY_KP_Insert:
      return true;
    case GDK_KEY_i:  // developer tools, console, element picker
    case GDK_KEY_j:
    case GDK_KEY_c:
      return shift;
    default:
      return false;
  }
}

}  // namespace framework::gtk
