/*
 * Produces the JavaScript that connects a page with the native side. A call made with invoke()
 * gets an id and is posted to the page's own window; the private script forwards it as JSON and
 * posts the reply back under the same id, which settles the waiting promise. Events travel the
 * other way as messages built by event_script(). Guard messages tell the native side whether the
 * page handles close requests. The drop guard stands apart from this exchange.
 */
#include "bridge_scripts.h"

#include <nlohmann/json.hpp>

#include "framework/window.h"

namespace framework::gtk {

// Builds the script for the page's own world, with the window's label filled in. It does nothing
// in a subframe or where the bridge object already exists, so a second run cannot reset the ids
// and listeners.
std::string page_bridge_script(const std::string& label) {
  // An event goes to a copy of the listener set, so a handler may unsubscribe while it runs, as
  // once() does. A handler that throws is logged and the others still run. The close guard goes on
  // with the first listener and off with the last; each close request is answered by the number of
  // handlers present when it arrived, so a once() handler still counts as an answer. Binary
  // arguments are copied from the view alone, not from the whole buffer behind it.
  std::string script = R"JS((() => {
  if (window.top !== window || window.__KORVELIN__) return;
  const LABEL = %LABEL%;
  let next = 1;
  const pending = new Map();
  const listeners = new Map();
  // The native side keeps a window's close only while the page listens for the request, and
  // closes it anyway when the page does not confirm it got the request.
  const CLOSE = %CLOSE%;
  const guard = (state) => window.postMessage({ __korvelin: 'guard', state }, '*');
  window.addEventListener('message', (e) => {
    const d = e.data;
    if (e.source !== window || !d || typeof d !== 'object') return;
    if (d.__korvelin === 'answer') {
      const p = pending.get(d.id);
      if (!p) return;
      pending.delete(d.id);
      if (!d.ok) p.reject(d.error);
      else if (typeof d.binary === 'string') {
        const raw = atob(d.binary);
        const bytes = new Uint8Array(raw.length);
        for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
        p.resolve(bytes.buffer);
      } else p.resolve(d.value);
    } else if (d.__korvelin === 'event') {
      const set = listeners.get(d.event);
      const handlers = set ? [...set] : [];
      for (const h of handlers) { try { h(d.payload); } catch (err) { console.error(err); } }
      if (d.event === CLOSE) guard(handlers.length ? 'answered' : 'off');
    }
  });
  function invoke(cmd, args, options) {
    return new Promise((resolve, reject) => {
      const id = next++;
      pending.set(id, { resolve, reject });
      const msg = { __korvelin: 'invoke', id, cmd: String(cmd) };
      if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
        const view = args instanceof ArrayBuffer ? new Uint8Array(args)
          : new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
        msg.bytes = new Uint8Array(view);
        msg.headers = (options && options.headers) || {};
      } else {
        msg.args = args === undefined ? {} : args;
      }
      window.postMessage(msg, '*');
    });
  }
  function listen(event, handler) {
    let set = listeners.get(event);
    if (!set) listeners.set(event, set = new Set());
    const first = set.size === 0;
    set.add(handler);
    if (event === CLOSE && first && set.size === 1) guard('on');
    return () => {
      if (set.delete(handler) && event === CLOSE && set.size === 0) guard('off');
    };
  }
  function once(event, handler) {
    const off = listen(event, (p) => { off(); handler(p); });
    return off;
  }
  function emit(event, payload) {
    return invoke('plugin:event|emit', { event, payload: payload === undefined ? null : payload });
  }
  Object.defineProperty(window, '__KORVELIN__', {
    value: Object.freeze({ invoke, listen, once, emit, label: LABEL }),
    writable: false, configurable: false, enumerable: false,
  });
})();)JS";
  // The label goes in as a JSON literal, quotes included, so main becomes const LABEL = "main";
  // and special characters stay escaped. Both placeholders are 7 characters long. dump() throws if
  // the label is not valid UTF-8.
  script.replace(script.find("%LABEL%"), 7, nlohmann::json(label).dump());
  script.replace(script.find("%CLOSE%"), 7, nlohmann::json(kCloseRequestedEvent).dump());
  return script;
}

// The counterpart in the private world, which passes on only messages the window posted to itself.
// Guard states other than the three known ones are dropped, and a failed guard message is ignored.
// A failed call is turned into an answer with ok false, so the page's promise is rejected instead
// of waiting forever.
const char* private_bridge_script() {
  // Bytes are converted to base64 in slices of 0x8000, because each byte becomes a function
  // argument and engines limit their number; 100000 bytes take four slices.
  return R"JS((() => {
  if (window.top !== window) return;
  const handler = window.webkit.messageHandlers.korvelin;
  const toBase64 = (bytes) => {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  };
  window.addEventListener('message', async (e) => {
    const d = e.data;
    if (e.source !== window || !d || typeof d !== 'object') return;
    if (d.__korvelin === 'guard') {
      if (d.state === 'on' || d.state === 'off' || d.state === 'answered')
        handler.postMessage(JSON.stringify({ guard: d.state })).catch(() => {});
      return;
    }
    if (d.__korvelin !== 'invoke') return;
    let reply;
    try {
      const call = { cmd: d.cmd, args: d.args === undefined ? null : d.args };
      if (d.bytes instanceof Uint8Array) { call.bytes = toBase64(d.bytes); call.headers = d.headers || {}; }
      reply = await handler.postMessage(JSON.stringify(call));
    } catch (err) {
      reply = { ok: false, error: String(err && err.message || err) };
    }
    window.postMessage(Object.assign({ __korvelin: 'answer', id: d.id }, reply), '*');
  });
})();)JS";
}

// Files are refused even over a text field, and other data is refused everywhere except over an
// editable element. A drag the page has already cancelled is left to the page. Both events are
// needed: without cancelling dragover, the drop event might not arrive to be cancelled.
const char* drop_guard_script() {
  // Listens on the window in the bubbling phase, so the page's own handlers come first. WebKit
  // loads whatever the document does not accept, so the guard accepts the drag itself and then
  // drops it on the floor; text dragged into a field keeps its default.
  return R"JS((() => {
  if (window.top !== window) return;
  const soubory = (e) => !!e.dataTransfer && Array.from(e.dataTransfer.types || []).includes('Files');
  const upravitelny = (t) => t instanceof Element &&
    (t.closest('input, textarea') !== null || (t instanceof HTMLElement && t.isContentEditable));
  const prevezmi = (e) => !e.defaultPrevented && (soubory(e) || !upravitelny(e.target));
  window.addEventListener('dragover', (e) => { if (prevezmi(e)) e.preventDefault(); });
  window.addEventListener('drop', (e) => { if (prevezmi(e)) e.preventDefault(); });
})();)JS";
}

// The event name is escaped here, but the payload is pasted in as it is, so it must already be
// valid JSON, with null for no payload; an empty text would break the script. Event "tick" with
// payload {"n":1} gives event:"tick",payload:{"n":1}.
std::string event_script(const std::string& event, const std::string& payload_json) {
  return "window.postMessage({__korvelin:'event',event:" + nlohmann::json(event).dump(-1, ' ', true) +
         ",payload:" + payload_json + "},'*');";
}

}  // namespace framework::gtk
