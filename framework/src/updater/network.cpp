// Reading the manifest and the package over HTTP(S) with libsoup.
#include <libsoup/soup.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/updater.h"

namespace framework::updater {
namespace {

// Gives up one GObject reference, so every early return in this code releases what it holds.
template <class T>
struct Unref {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using Ref = std::unique_ptr<T, Unref<T>>;

// Takes ownership of the error and frees it, so the caller must not use it afterwards.
std::string message_of(GError* e) {
  std::string s = e ? e->message : "neznámá chyba";
  if (e) g_error_free(e);
  return s;
}

// Cancels the transfer when the time is up; the socket timeouts alone let a server that sends a
// byte now and then hold it open for ever.
class Deadline {
 public:
  explicit Deadline(std::chrono::seconds limit) : cancellable_(g_cancellable_new()) {
    // Started in the constructor's body, when the mutex, the condition variable and done_ already
    // exist, because the thread uses them at once. The steady clock keeps changes of the system
    // time from moving the limit.
    watch_ = std::thread([this, until = std::chrono::steady_clock::now() + limit] {
      std::unique_lock lock(mutex_);
      // wait_until returns false only if the time ran out with done_ still unset, so a finished
      // transfer is not cancelled.
      if (!done_cv_.wait_until(lock, until, [this] { return done_; })) g_cancellable_cancel(cancellable_.get());
    });
  }
  // Sets done_ under the lock, wakes the thread and joins it, so destruction need not wait out the
  // limit and the thread cannot outlive the members it uses.
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    watch_.join();
  }
  GCancellable* cancellable() const { return cancellable_.get(); }
  bool passed() const { return g_cancellable_is_cancelled(cancellable_.get()); }

 private:
  Ref<GCancellable> cancellable_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread watch_;
};

// Running out of time surfaces as a cancelled read, so the deadline is asked first to give the
// real reason. The error is freed on both paths.
std::string broken_off(GError* e, const Deadline& deadline) {
  if (deadline.passed()) {
    if (e) g_error_free(e);
    return "stahování aktualizace nestihlo skončit včas";
  }
  return "stahování se přerušilo: " + message_of(e);
}

// An opened response: status checked, the final address (after redirects) checked again.
struct Response {
  Ref<SoupSession> session;
  Ref<SoupMessage> message;
  Ref<GInputStream> body;
  uint64_t length = 0;
};

// Sends the request and returns with the body still unread. The same deadline has to live on in
// the caller, whose reads use its cancellable. A length of 0 in the result means the server stated
// none.
Result<Response> open(const std::string& url, bool allow_loopback_http, const Deadline& deadline) {
  if (auto ok = check_url(url, allow_loopback_http); !ok) return error(ok.error());
  Response r;
  r.session.reset(soup_session_new_with_options("timeout", 60, "idle-timeout", 60, nullptr));
  r.message.reset(soup_message_new("GET", url.c_str()));
  if (!r.message) return error("neplatná adresa aktualizace");
  soup_message_headers_replace(soup_message_get_request_headers(r.message.get()), "Cache-Control", "no-cache");
  GError* err = nullptr;
  r.body.reset(soup_session_send(r.session.get(), r.message.get(), deadline.cancellable(), &err));
  if (!r.body) {
    if (deadline.passed()) return error(broken_off(err, deadline));
    return error("aktualizaci nelze stáhnout: " + message_of(err));
  }
  char* final_url = g_uri_to_string(soup_message_get_uri(r.message.get()));
  std::string final_text = final_url ? final_url : "";
  g_free(final_url);
  // An https address that was redirected to plain http elsewhere is refused here, before any of
  // its body is read.
  if (auto ok = check_url(final_text, allow_loopback_http); !ok) return error(ok.error());
  guint status = soup_message_get_status(r.message.get());
  if (status < 200 || status > 299) return error("HTTP " + std::to_string(status));
  goffset len = soup_message_headers_get_content_length(soup_message_get_response_headers(r.message.get()));
  r.length = len > 0 ? static_cast<uint64_t>(len) : 0;
  return r;
}

}  // namespace

Result<std::string> fetch_text(const std::string& url, bool allow_loopback_http, std::size_t limit,
                               std::chrono::seconds deadline_after) {
  Deadline deadline(deadline_after);
  auto r = open(url, allow_loopback_http, deadline);
  if (!r) return error(r.error());
  // Spares reading when the stated length is already too big. The check in the loop counts real
  // bytes, since the header may be missing.
  if (r->length > limit) return error("seznam aktualizací je příliš velký");
  std::string text;
  char buf[16384];
  while (true) {
    GError* err = nullptr;
    gssize n = g_input_stream_read(r->body.get(), buf, sizeof buf, deadline.cancellable(), &err);
    if (n < 0) return error(broken_off(err, deadline));
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > limit) return error("seznam aktualizací je příliš velký");
  }
  return text;
}

// Writes the body to a new file and removes it again on any failure after it was created. The
// limit holds for both the stated length and the bytes that really arrive.
Result<void> download(const std::string& url, bool allow_loopback_http, const std::filesystem::path& file,
                      const Progress& progress, const DownloadLimits& limits) {
  Deadline deadline(limits.deadline);
  auto r = open(url, allow_loopback_http, deadline);
  if (!r) return error(r.error());
  if (r->length > limits.limit) return error("balíček aktualizace je větší, než seznam aktualizací uvádí");
  // O_EXCL makes an existing file or symbolic link at this path an error instead of writing into
  // it. That error returns directly rather than through fail, which would delete a file this call
  // did not create.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return error("soubor pro stahování nelze založit: " + file.string());
  // Closes the descriptor if it is still open; fd is set to -1 after the normal close so that a
  // later failure does not close it twice.
  auto fail = [&](std::string why) -> Result<void> {
    if (fd >= 0) ::close(fd);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return error(std::move(why));
  };
  if (progress.started) progress.started(r->length);
  uint64_t total = 0;
  std::vector<char> buf(1 << 16);
  while (true) {
    GError* err = nullptr;
    gssize n = g_input_stream_read(r->body.get(), buf.data(), buf.size(), deadline.cancellable(), &err);
    if (n < 0) return fail(broken_off(err, deadline));
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    // Checked before the write, so the file does not grow past the limit.
    if (total > limits.limit) return fail("balíček aktualizace je větší, než seznam aktualizací uvádí");
    // write may take less than asked: if it takes 40000 of 65536 bytes, the next round writes the
    // remaining 25536. An interrupted call is simply repeated.
    for (gssize off = 0; off < n;) {
      ssize_t w = ::write(fd, buf.data() + off, static_cast<size_t>(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return fail("stažený balíček nelze uložit");
      off += w;
    }
    if (progress.chunk) progress.chunk(static_cast<uint64_t>(n));
  }
  // Some file systems report a failed write only on close, so its result counts as part of saving.
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("stažený balíček nelze uložit");
  if (r->length && total != r->length) return fail("stahování se přerušilo: balíček není celý");
  if (progress.finished) progress.finished();
  return {};
}

}  // namespace framework::updater
