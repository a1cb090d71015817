#pragma once
// Cause texts of the print services' errors.
#include <glib.h>

#include <string>

namespace services::texty_chyb {

// A failed file or system call: the system's message and " (os error N)".
inline std::string systemova(int cislo) {
  return std::string(g_strerror(cislo)) + " (os error " + std::to_string(cislo) + ")";
}

// A failed GLib, GTK or WebKit call: its message, then its domain and code in parentheses.
inline std::string glib(const GError* e) {
  if (!e) return "neznámá chyba";
  std::string text = e->message ? e->message : "";
  while (!text.empty() && g_ascii_isspace(text.back())) text.pop_back();
  std::string kod = std::string(g_quark_to_string(e->domain)) + " " + std::to_string(e->code);
  return text.empty() ? kod : text + " (" + kod + ")";
}

inline std::string v_uvozovkach(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// A failed print in diagnostic notation: Err(Error { code: …, message: "…" }).
inline std::string vysledek_tisku(const std::string& kod, const std::string& zprava) {
  return "Err(Error { code: " + kod + ", message: " + v_uvozovkach(zprava) + " })";
}
inline std::string vysledek_tisku(const GError* e) {
  if (!e) return vysledek_tisku("0", "");
  return vysledek_tisku(std::string(g_quark_to_string(e->domain)) + "(" + std::to_string(e->code) + ")",
                        e->message ? e->message : "");
}
inline std::string vysledek_tisku(int cislo) {
  return vysledek_tisku("os error " + std::to_string(cislo), g_strerror(cislo));
}

}  // namespace services::texty_chyb
