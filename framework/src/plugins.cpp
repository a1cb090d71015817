/*
 * Builds the plugin descriptors, two of which can carry a script for the page. Both scripts run in
 * the top window when __KORVELIN__ is present, catch clicks on links and pass the address to a
 * native command through invoke. When both are loaded, a click bubbles through the body first, and
 * the preventDefault there makes the opener script stand down by its defaultPrevented check.
 */
#include "framework/plugins.h"

namespace framework::plugins {

const char* child_process_link_script() {
  // Sits on the page body, so it sees a click before the opener's listener on the window.
  return R"JS((() => {
  if (window.top !== window || !window.__KORVELIN__) return;
  const ADRESY = /^(https?:\/\/|mailto:|tel:)/i;
  const pripoj = () => document.body && document.body.addEventListener('click', (e) => {
    const a = e.target instanceof Element ? e.target.closest('a') : null;
    if (!a || a.target !== '_blank' || typeof a.href !== 'string' || !ADRESY.test(a.href)) return;
    e.preventDefault();
    window.__KORVELIN__.invoke('plugin:shell|open', { path: a.href }).catch(() => {});
  });
  if (document.body) pripoj();
  else document.addEventListener('DOMContentLoaded', pripoj, { once: true });
})();)JS";
}

// Takes plain left clicks on _blank links, or on other links with Ctrl or Shift held. The address
// is resolved against the page's base, and a scheme outside the set leaves the click to the web
// view.
const char* opener_link_script() {
  return R"JS((() => {
  if (window.top !== window || !window.__KORVELIN__) return;
  const PROTOKOLY = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  window.addEventListener('click', (e) => {
    if (e.defaultPrevented || e.button !== 0 || e.altKey || e.metaKey) return;
    const a = e.target instanceof Element ? e.target.closest('a') : null;
    if (!a || typeof a.href !== 'string' || !a.href) return;
    if (a.target !== '_blank' && !e.ctrlKey && !e.shiftKey) return;
    let adresa;
    try { adresa = new URL(a.href, document.baseURI); } catch (_) { return; }
    if (!PROTOKOLY.has(adresa.protocol)) return;
    e.preventDefault();
    window.__KORVELIN__.invoke('plugin:opener|open_url', { url: adresa.href }).catch(() => {});
  });
})();)JS";
}

Plugin updater() { return Plugin{"updater", nullptr, nullptr, {}, {}, "updater"}; }

Plugin process() { return Plugin{"process", nullptr, nullptr, {}, {}, "process"}; }

// The command string here is the one the script invokes, so the two must change together.
Plugin child_process() {
  return Plugin{"shell", nullptr, nullptr, child_process_link_script(), "plugin:shell|open", "shell"};
}

Plugin opener(bool link_script) {
  return Plugin{"opener", nullptr, nullptr, link_script ? opener_link_script() : "", {}, "opener"};
}

Plugin notification() { return Plugin{"notification", nullptr, nullptr, {}, {}, "notification"}; }

Plugin dialog() { return Plugin{"dialog", nullptr, nullptr, {}, {}, "dialog"}; }

}  // namespace framework::plugins
