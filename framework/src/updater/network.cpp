// Reading the manifest and the package over HTTP(S) with libsoup.
#include <libsoup/soup.h>

#include <fstream>
#include <memory>

#include "framework/updater.h"

namespace framework::updater {
namespace {

template <class T>
struct Unref {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using Ref = std::unique_ptr<T, Unref<T>>;

std::string message_of(GError* e) {
  std::string s = e ? e->message : "neznámá chyba";
  if (e) g_error_free(e);
  return s;
}

// An opened response: status checked, the final address (after redirects) checked again.
struct Response {
  Ref<SoupSession> session;
  Ref<SoupMessage> message;
  Ref<GInputStream> body;
  uint64_t length = 0;
};

Result<Response> open(const std::string& url, bool allow_loopback_http) {
  if (auto ok = check_url(url, allow_loopback_http); !ok) return error(ok.error());
  Response r;
  r.session.reset(soup_session_new_with_options("timeout", 60, "idle-timeout", 60, nullptr));
  r.message.reset(soup_message_new("GET", url.c_str()));
  if (!r.message) return error("neplatná adresa aktualizace");
  soup_message_headers_replace(soup_message_get_request_headers(r.message.get()), "Cache-Control", "no-cache");
  GError* err = nullptr;
  r.body.reset(soup_session_send(r.session.get(), r.message.get(), nullptr, &err));
  if (!r.body) return error("aktualizaci nelze stáhnout: " + message_of(err));
  char* final_url = g_uri_to_string(soup_message_get_uri(r.message.get()));
  std::string final_text = final_url ? final_url : "";
  g_free(final_url);
  if (auto ok = check_url(final_text, allow_loopback_http); !ok) return error(ok.error());
  guint status = soup_message_get_status(r.message.get());
  if (status < 200 || status > 299) return error("HTTP " + std::to_string(status));
  goffset len = soup_message_headers_get_content_length(soup_message_get_response_headers(r.message.get()));
  r.length = len > 0 ? static_cast<uint64_t>(len) : 0;
  return r;
}

}  // namespace

Result<std::string> fetch_text(const std::string& url, bool allow_loopback_http, std::size_t limit) {
  auto r = open(url, allow_loopback_http);
  if (!r) return error(r.error());
  std::string text;
  char buf[16384];
  while (true) {
    GError* err = nullptr;
    gssize n = g_input_stream_read(r->body.get(), buf, sizeof buf, nullptr, &err);
    if (n < 0) return error("aktualizaci nelze stáhnout: " + message_of(err));
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > limit) return error("seznam aktualizací je příliš velký");
  }
  return text;
}

Result<void> download(const std::string& url, bool allow_loopback_http, const std::filesystem::path& file,
                      const Progress& progress) {
  auto r = open(url, allow_loopback_http);
  if (!r) return error(r.error());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return error("soubor pro stahování nelze založit: " + file.string());
  auto fail = [&](std::string why) -> Result<void> {
    out.close();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return error(std::move(why));
  };
  if (progress.started) progress.started(r->length);
  uint64_t total = 0;
  std::vector<char> buf(1 << 16);
  while (true) {
    GError* err = nullptr;
    gssize n = g_input_stream_read(r->body.get(), buf.data(), buf.size(), nullptr, &err);
    if (n < 0) return fail("stahování se přerušilo: " + message_of(err));
    if (n == 0) break;
    out.write(buf.data(), n);
    if (!out) return fail("stažený balíček nelze uložit");
    total += static_cast<uint64_t>(n);
    if (progress.chunk) progress.chunk(static_cast<uint64_t>(n));
  }
  out.close();
  if (!out) return fail("stažený balíček nelze uložit");
  if (r->length && total != r->length) return fail("stahování se přerušilo: balíček není celý");
  if (progress.finished) progress.finished();
  return {};
}

}  // namespace framework::updater
