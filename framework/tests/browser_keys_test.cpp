/*
 * Checks which key presses count as the browser's own shortcuts and which belong to typing and
 * editing in the page. Each row gives a key value and its modifiers, so the same key can appear on
 * both sides: Left with Alt is navigation, but alone or with Ctrl or Shift it moves or selects.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "../src/gtk/browser_keys.h"

namespace {

using framework::gtk::is_browser_shortcut;

TEST(BrowserKeys, TheBrowsersShortcutsAndNotTheKeysOfTyping) {
  // Combining two masks with | gives an integer, hence the casts back in the rows below.
  const auto C = GDK_CONTROL_MASK, S = GDK_SHIFT_MASK, A = GDK_MOD1_MASK, N = GdkModifierType(0);
  struct Case {
    const char* name;
    // Shift changes the key value too: Ctrl+Shift+R arrives as GDK_KEY_R, not GDK_KEY_r.
    guint key;
    GdkModifierType mods;
    bool browser;
  } cases[] = {
      {"F5", GDK_KEY_F5, N, true},
      {"Ctrl+R", GDK_KEY_r, C, true},
      {"Ctrl+Shift+R", GDK_KEY_R, GdkModifierType(C | S), true},
      {"Alt+Left", GDK_KEY_Left, A, true},
      {"Alt+Right", GDK_KEY_Right, A, true},
      {"Ctrl+F", GDK_KEY_f, C, true},
      {"F3", GDK_KEY_F3, N, true},
      {"Ctrl+P", GDK_KEY_p, C, true},
      {"Ctrl+Plus", GDK_KEY_plus, GdkModifierType(C | S), true},
      {"Ctrl+=", GDK_KEY_equal, C, true},
      {"Ctrl+-", GDK_KEY_minus, C, true},
      {"Ctrl+0", GDK_KEY_0, C, true},
      {"F7", GDK_KEY_F7, N, true},
      {"F12", GDK_KEY_F12, N, true},
      {"Ctrl+Shift+I", GDK_KEY_I, GdkModifierType(C | S), true},
      {"Ctrl+U", GDK_KEY_u, C, true},
      // typing and editing stay the page's
      {"r", GDK_KEY_r, N, false},
      {"Shift+F", GDK_KEY_F, S, false},
      {"Left", GDK_KEY_Left, N, false},
      {"Ctrl+Left (word)", GDK_KEY_Left, C, false},
      {"Shift+Left (select)", GDK_KEY_Left, S, false},
      {"BackSpace", GDK_KEY_BackSpace, N, false},
      {"Ctrl+C", GDK_KEY_c, C, false},
      {"Ctrl+Shift+Z", GDK_KEY_Z, GdkModifierType(C | S), false},
      {"Ctrl+A", GDK_KEY_a, C, false},
      {"AltGr+F (Ctrl+Alt)", GDK_KEY_f, GdkModifierType(C | A), false},
      {"Enter", GDK_KEY_Return, N, false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_browser_shortcut(c.key, c.mods), c.browser) << c.name;
}

}  // namespace
