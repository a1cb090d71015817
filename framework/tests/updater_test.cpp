// The updater against a local manifest server, with a key pair made for the test.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <sodium.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>

#include <nlohmann/json.hpp>
#include <map>
#include <mutex>
#include <thread>

#include "framework/updater.h"

namespace fs = std::filesystem;
namespace up = framework::updater;

namespace {

std::string b64(const std::vector<uint8_t>& bytes) {
  // The length macro counts the terminating NUL that sodium writes. Three bytes need 5 characters
  // here, and the resize below drops the NUL to leave 4.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}
std::string b64(const std::string& s) { return b64(std::vector<uint8_t>(s.begin(), s.end())); }

// A minisign key pair with a random key id. The id goes into both the public key text and every
// signature, so a verifier can match the two; two instances yield signatures that do not verify
// under each other's key.
struct KeyPair {
  uint8_t pk[crypto_sign_PUBLICKEYBYTES];
  uint8_t sk[crypto_sign_SECRETKEYBYTES];
  uint8_t id[8];
  KeyPair() {
    // sodium_init() returns 1 when the library is already initialised, which happens as soon as a
    // process makes a second pair; only a negative result is a failure.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(pk, sk);
    randombytes_buf(id, sizeof id);
  }
  // As the configuration holds it: base64 of the key file's text.
  std::string public_text() const {
    // Two algorithm bytes, 8 id bytes and 32 key bytes make 42 bytes, or 56 base64 characters. The
    // whole text is then encoded once more.
    std::vector<uint8_t> raw{'E', 'd'};
    raw.insert(raw.end(), id, id + 8);
    raw.insert(raw.end(), pk, pk + 32);
    return b64("untrusted comment: minisign public key\n" + b64(raw) + "\n");
  }
  // The trusted comment names the release, as the release tooling writes it with `minisign -t`.
  std::string sign(const std::string& data, bool prehashed = true,
                   const std::string& comment = "timestamp:1 file:korvelin.tar.gz version:1.8.0") const {
    // Signs either the content itself or, when prehashed, its 64-byte BLAKE2b digest. The verifier
    // learns which form it has from the two letters put before the key id: "ED" for the digest,
    // "Ed" for the content.
    std::vector<uint8_t> msg(data.begin(), data.end());
    if (prehashed) {
      msg.assign(crypto_generichash_BYTES_MAX, 0);
      crypto_generichash(msg.data(), msg.size(), reinterpret_cast<const uint8_t*>(data.data()), data.size(), nullptr, 0);
    }
    uint8_t sig[64];
    crypto_sign_detached(sig, nullptr, msg.data(), msg.size(), sk);
    std::vector<uint8_t> line{'E', prehashed ? uint8_t('D') : uint8_t('d')};
    line.insert(line.end(), id, id + 8);
    line.insert(line.end(), sig, sig + 64);
    // The second signature covers the 64 bytes of the first one followed by the comment text,
    // without its "trusted comment: " label. That ties the version in the comment to this package:
    // changing the comment, or moving it to another signature, breaks the check.
    std::vector<uint8_t> global_msg(sig, sig + 64);
    global_msg.insert(global_msg.end(), comment.begin(), comment.end());
    uint8_t global[64];
    crypto_sign_detached(global, nullptr, global_msg.data(), global_msg.size(), sk);
    return b64("untrusted comment: signature\n" + b64(line) + "\ntrusted comment: " + comment + "\n" +
               b64(std::vector<uint8_t>(global, global + 64)) + "\n");
  }
};

// A .tar.gz in memory with the given files (name → content); executables when the name says so.
std::string tar_gz(const std::map<std::string, std::string>& files) {
  // libarchive hands the compressed bytes to the callback below, which appends them here;
  // returning n tells it that the whole block was taken.
  std::string out;
  struct archive* a = archive_write_new();
  archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  archive_write_open(
      a, &out, nullptr,
      [](struct archive*, void* p, const void* buf, size_t n) -> la_ssize_t {
        static_cast<std::string*>(p)->append(static_cast<const char*>(buf), n);
        return static_cast<la_ssize_t>(n);
      },
      nullptr);
  for (const auto& [name, content] : files) {
    struct archive_entry* e = archive_entry_new();
    // Names go in as given, including ones such as "../venku" that point out of the unpacking
    // folder, so tests can build such packages.
    archive_entry_set_pathname(e, name.c_str());
    // The size belongs to the header, so it must be set before archive_write_header(); data beyond
    // it would not be stored.
    archive_entry_set_size(e, static_cast<la_int64_t>(content.size()));
    archive_entry_set_filetype(e, AE_IFREG);
    // The install test starts the unpacked program, which needs the execute bit.
    archive_entry_set_perm(e, name.find("korvelin") != std::string::npos ? 0755 : 0644);
    archive_write_header(a, e);
    archive_write_data(a, content.data(), content.size());
    archive_entry_free(e);
  }
  // Closing flushes the last compressed block and the gzip trailer into out; before this the
  // archive is incomplete.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

// A plain-HTTP server on 127.0.0.1 in its own thread, serving fixed paths.
class LocalServer {
 public:
  struct Reply {
    std::string body;
    guint status = 200;
    std::size_t cut_at = std::string::npos;  // send only so many bytes while announcing the whole length
  };
  // Returns only after the server thread has found its port, so url() gives a usable address as
  // soon as the object exists.
  LocalServer() {
    std::mutex m;
    std::condition_variable ready;
    bool up = false;
    thread_ = std::thread([&] {
      context_ = g_main_context_new();
      // libsoup attaches its sources to the thread's default context, so this must precede the
      // creation of the server and the listen call. Requests are then handled on this thread,
      // inside its own loop.
      g_main_context_push_thread_default(context_);
      loop_ = g_main_loop_new(context_, FALSE);
      server_ = soup_server_new(nullptr, nullptr);
      soup_server_add_handler(server_, nullptr, &LocalServer::handle, this, nullptr);
      // Port 0 lets the system choose a free port, which is read back from the server's address
      // list.
      soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
      GSList* uris = soup_server_get_uris(server_);
      port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
      g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
      {
        std::lock_guard lock(m);
        // Set under the mutex that the constructor waits with, so the wake-up cannot slip in
        // between its test of the flag and its sleep.
        up = true;
      }
      ready.notify_all();
      g_main_loop_run(loop_);
      g_object_unref(server_);
      g_main_loop_unref(loop_);
      g_main_context_pop_thread_default(context_);
      g_main_context_unref(context_);
    });
    std::unique_lock lock(m);
    ready.wait(lock, [&] { return up; });
  }
  ~LocalServer() {
    // The quit is queued on the server's context, not called from this thread. If the loop has not
    // started yet, the queued call still runs once it does, whereas a direct quit would be
    // forgotten when g_main_loop_run() begins. Returning FALSE makes it run once.
    g_main_context_invoke(context_, [](gpointer l) { g_main_loop_quit(static_cast<GMainLoop*>(l)); return FALSE; }, loop_);
    // The handler uses the members, so they may be destroyed only after its thread has ended.
    thread_.join();
  }
  // A later call for the same path replaces the reply, which lets a table of cases reuse one
  // address.
  void set(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
    auto* s = static_cast<LocalServer*>(self);
    // Held for the whole reply, because r below refers into the map that set() may change from the
    // test's thread.
    std::lock_guard lock(s->mutex_);
    auto it = s->replies_.find(path);
    if (it == s->replies_.end()) {
      soup_server_message_set_status(msg, 404, nullptr);
      return;
    }
    const Reply& r = it->second;
    soup_server_message_set_status(msg, r.status, nullptr);
    if (r.cut_at == std::string::npos) {
      // SOUP_MEMORY_COPY gives libsoup its own bytes. Sending goes on after this handler has
      // released the lock, when the map entry may already have been replaced.
      soup_server_message_set_response(msg, "application/octet-stream", SOUP_MEMORY_COPY, r.body.data(), r.body.size());
      return;
    }
    // Announces the full length, sends part of it and closes the connection.
    auto* headers = soup_server_message_get_response_headers(msg);
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CONTENT_LENGTH);
    // With a body of 1000 bytes and cut_at 500, the client is told 1000 and receives 500.
    soup_message_headers_set_content_length(headers, static_cast<goffset>(r.body.size()));
    auto* body = soup_server_message_get_response_body(msg);
    soup_message_body_append(body, SOUP_MEMORY_COPY, r.body.data(), r.cut_at);
    // Without this close the client would keep waiting for the missing bytes. Stealing the
    // connection passes its reference to the handler, hence the unref.
    g_signal_connect(msg, "wrote-body-data", G_CALLBACK(+[](SoupServerMessage* m, guint, gpointer) {
                       if (GIOStream* io = soup_server_message_steal_connection(m)) {
                         g_io_stream_close(io, nullptr, nullptr);
                         g_object_unref(io);
                       }
                     }),
                     nullptr);
  }

  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  SoupServer* server_ = nullptr;
  guint port_ = 0;
  // Guards replies_, which the test's thread fills and the server's thread reads.
  std::mutex mutex_;
  std::map<std::string, Reply> replies_;
};

// A bare HTTP server on 127.0.0.1 that sends a fixed head and then its body piece by piece with
// a pause between pieces, for servers that send too much or too slowly. Bounded by the body.
class TrickleServer {
 public:
  // The socket listens before the thread starts, so a client that connects at once is queued
  // instead of refused.
  TrickleServer(std::string head, std::string body, size_t piece, std::chrono::milliseconds pause)
      : head_(std::move(head)), body_(std::move(body)), piece_(piece), pause_(pause) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(listener_, 4), 0);
    // The address was bound with port 0; getsockname() writes the port that the system picked into
    // a.
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~TrickleServer() {
    // The thread sees the flag at its next poll slice or after its current pause. The listener is
    // closed after the join because serve() polls and accepts on it until then.
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  // Waits in slices of 50 ms so that stop_ is noticed while no client is active. True also covers
  // a closed or broken connection, which the following recv() or accept4() then reports; false
  // means stop or a failed poll.
  bool wait(int fd, short events) {
    while (!stop_) {
      pollfd p{fd, events, 0};
      int n = ::poll(&p, 1, 50);
      if (n > 0) return true;
      if (n < 0) return false;
    }
    return false;
  }
  void serve() {
    while (wait(listener_, POLLIN)) {
      int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::string request;
      char buf[4096];
      // Reads up to the blank line that ends the request head. The content is not looked at, so
      // whatever path is asked for gets the same answer.
      while (request.find("\r\n\r\n") == std::string::npos && wait(c, POLLIN)) {
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      // Clients are expected to hang up early in these tests. MSG_NOSIGNAL turns that into a
      // failed send, which ends the loop below, instead of a SIGPIPE that would end the test
      // process.
      bool open = ::send(c, head_.data(), head_.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head_.size());
      for (size_t at = 0; open && at < body_.size() && !stop_; at += piece_) {
        // The last piece may be shorter: 10 bytes in pieces of 4 go out as 4, 4 and 2.
        size_t n = std::min(piece_, body_.size() - at);
        open = ::send(c, body_.data() + at, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
        std::this_thread::sleep_for(pause_);
      }
      ::close(c);
    }
  }

  std::string head_, body_;
  size_t piece_;
  std::chrono::milliseconds pause_;
  int listener_ = -1;
  uint16_t port_ = 0;
  // Atomic because the destructor sets it while the server's thread reads it.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A file that cannot be opened reads as an empty string, so comparing with the expected content
// also catches a missing file.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the content is on file when the
// function returns.
void write_file(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// The entry is filed under up::current_target(), so check() finds it on whichever platform runs
// the tests. It carries no length.
std::string manifest(const std::string& version, const std::string& url, const std::string& signature) {
  nlohmann::json m = {{"version", version},
                      {"notes", "opravy"},
                      {"pub_date", "2026-12-01T00:00:00Z"},
                      {"platforms", {{up::current_target(), {{"url", url}, {"signature", signature}}}}}};
  return m.dump();
}

// Gives each test its own server, keys and folder. The program sits one level below root, which
// makes root the place where an update's leftovers or the kept old version would show up.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep simultaneous runs apart; a leftover folder of the same
    // name is cleared before use.
    root = fs::temp_directory_path() / ("korvelin-updater-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    program = root / "korvelin";
    fs::create_directories(program);
    write_file(program / "korvelin", "#!/bin/sh\necho stara\n");
    fs::permissions(program / "korvelin", fs::perms::owner_all);
    settings.endpoint = server.url("/aktualizace.json");
    settings.pubkey = keys.public_text();
    // The baseline for the version cases: an offer must be newer than 1.7.1 to be installed.
    settings.current_version = "1.7.1";
    settings.program_dir = program;
    settings.allow_loopback_http = true;
  }
  void TearDown() override { fs::remove_all(root); }

  // The program's folder holds only the old program, and nothing was left beside it.
  void expect_old_program_untouched() {
    EXPECT_EQ(read_all(program / "korvelin"), "#!/bin/sh\necho stara\n");
    std::vector<std::string> beside;
    for (const auto& e : fs::directory_iterator(root)) beside.push_back(e.path().filename().string());
    // Comparing the whole listing catches partial downloads, unpacking folders and a korvelin.old
    // under whatever name they were left.
    EXPECT_EQ(beside, std::vector<std::string>{"korvelin"});
  }

  LocalServer server;
  KeyPair keys;
  fs::path root, program;
  up::Settings settings;
};

const std::string kNewProgram = "#!/bin/sh\necho nova\n";

TEST_F(UpdaterTest, NewerSignedVersionIsDownloadedWithProgressAndInstalled) {
  const std::string package = tar_gz({{"korvelin", kNewProgram}, {"resources/data.txt", std::string(300000, 'x')}});
  server.set("/balik.tar.gz", {package});
  server.set("/aktualizace.json", {manifest("1.8.0", server.url("/balik.tar.gz"), keys.sign(package))});

  // Success has two levels: the outer result says that the manifest could be fetched and read, the
  // inner optional that it offers something newer.
  auto found = up::check(settings);
  ASSERT_TRUE(found) << found.error();
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ((*found)->version, "1.8.0");

  uint64_t announced = 0, received = 0;
  int chunks = 0;
  bool finished = false, stopped_before_install = false, restarted = false;
  up::Progress p;
  p.started = [&](uint64_t len) { announced = len; };
  p.chunk = [&](uint64_t n) { received += n, ++chunks; };
  p.finished = [&] { finished = true; };
  // The first hook stops the engine before the swap, the second restarts it if the install fails.
  // The stop hook records true only if the download was already reported finished and the old
  // program was still in place, which fixes the order of the three steps.
  auto ok = up::download_and_install(
      settings, **found, p,
      [&] { stopped_before_install = finished && read_all(program / "korvelin") != kNewProgram; },
      [&] { restarted = true; });
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(announced, package.size());
  // Progress counts the compressed bytes transferred, not the unpacked size, and the chunks must
  // add up to exactly the announced length.
  EXPECT_EQ(received, package.size());
  EXPECT_GT(chunks, 0);
  EXPECT_TRUE(stopped_before_install);
  EXPECT_FALSE(restarted);

  // The new program is in place and runs; the old one waits beside it until the new one starts.
  EXPECT_EQ(read_all(program / "resources/data.txt").size(), 300000u);
  std::string out;
  // Running the script also proves that the execute permission survived unpacking, which comparing
  // its text would not.
  FILE* run = popen((program / "korvelin").c_str(), "r");
  ASSERT_NE(run, nullptr);
  char buf[64];
  while (fgets(buf, sizeof buf, run)) out += buf;
  EXPECT_EQ(pclose(run), 0);
  EXPECT_EQ(out, "nova\n");
  EXPECT_TRUE(fs::exists(root / "korvelin.old" / "korvelin"));
  up::remove_previous(program);
  EXPECT_FALSE(fs::exists(root / "korvelin.old"));
}

TEST_F(UpdaterTest, SameOrOlderVersionIsNotOffered) {
  // Having no update is a successful check with an empty result, not an error. The leading v is
  // ignored, and a pre-release ranks below its release, so 1.7.1-rc.1 is older than the running
  // 1.7.1.
  for (const char* v : {"1.7.1", "1.7.0", "v1.7.1", "1.7.1-rc.1"}) {
    server.set("/aktualizace.json", {manifest(v, server.url("/b"), "x")});
    auto found = up::check(settings);
    ASSERT_TRUE(found) << v << ": " << found.error();
    EXPECT_FALSE(found->has_value()) << v;
  }
}

TEST_F(UpdaterTest, RefusedDownloadsWriteNothing) {
  const std::string package = tar_gz({{"korvelin", kNewProgram}});
  KeyPair other;
  std::string tampered = package;
  // XOR with a nonzero value is certain to change the byte while keeping the length, so the
  // signature has to reveal it, not the size.
  tampered[tampered.size() / 2] ^= 0x55;
  struct Case {
    const char* name;
    LocalServer::Reply reply;
    std::string signature;
  };
  // The truncated case announces the full package and sends half. The plain-signature case uses
  // the form without a digest, so both forms are tried against content they do not match.
  const Case cases[] = {
      {"signed by another key", {package}, other.sign(package)},
      {"content changed after signing", {tampered}, keys.sign(package)},
      {"plain signature of other content", {package}, keys.sign(tampered, false)},
      {"truncated transfer", {package, 200, package.size() / 2}, keys.sign(package)},
      {"server error", {"", 500}, keys.sign(package)},
      {"not a signature", {package}, "nesmysl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.set("/balik.tar.gz", c.reply);
    // Built by hand instead of through check(), so each case goes straight to the download with
    // its own signature.
    up::Release r{"1.8.0", "", "", server.url("/balik.tar.gz"), c.signature};
    bool stopped = false;
    auto ok = up::download_and_install(settings, r, {}, [&] { stopped = true; }, [] {});
    EXPECT_FALSE(ok);
    // Verification must therefore come before the stop hook: a refused package may not interrupt
    // the running engine.
    EXPECT_FALSE(stopped) << "the engine must not be stopped for a package that was refused";
    expect_old_program_untouched();
  }
}

TEST_F(UpdaterTest, OnlyTheSignedNewerVersionIsInstalled) {
  // The manifest is not signed: an attacker who serves it can offer an old, validly signed package
  // under a newer version number.
  const std::string package = tar_gz({{"korvelin", "#!/bin/sh\necho zranitelna\n"}});
  server.set("/balik.tar.gz", {package});
  struct Case {
    const char* name;
    const char* offered;
    std::string comment;
  };
  // The signed comment must hold one version, not empty and equal to the offered one, and it must
  // be newer than 1.7.1. The first four cases offer 1.8.0 but break the comment rule; in the last
  // three the comment matches the offer, which is not newer.
  const Case cases[] = {
      {"old package under a newer manifest", "1.8.0", "timestamp:1 file:korvelin.tar.gz version:1.6.0"},
      {"signed comment without a version", "1.8.0", "timestamp:1 file:korvelin.tar.gz"},
      {"two versions in the signed comment", "1.8.0", "version:1.8.0 version:1.6.0"},
      {"empty version in the signed comment", "1.8.0", "version: file:korvelin.tar.gz"},
      {"older release signed as such", "1.6.0", "timestamp:1 version:1.6.0"},
      {"the running version again", "1.7.1", "timestamp:1 version:1.7.1"},
      {"a pre-release of the running version", "1.7.1-rc.1", "version:1.7.1-rc.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The signature is valid for both package and comment, so only the version rule can cause the
    // refusal.
    up::Release r{c.offered, "", "", server.url("/balik.tar.gz"), keys.sign(package, true, c.comment)};
    bool stopped = false;
    auto ok = up::download_and_install(settings, r, {}, [&] { stopped = true; }, [] {});
    EXPECT_FALSE(ok);
    EXPECT_FALSE(stopped);
    expect_old_program_untouched();
  }

  // Through the manifest as well: the rollback it offers is found but never installed.
  server.set("/aktualizace.json",
             {manifest("1.9.0", server.url("/balik.tar.gz"), keys.sign(package, true, "version:1.6.0"))});
  auto found = up::check(settings);
  ASSERT_TRUE(found) << found.error();
  // check() compares just the manifest's version, here 1.9.0 with 1.7.1; the signed comment comes
  // into play during download_and_install().
  ASSERT_TRUE(found->has_value());
  auto ok = up::download_and_install(settings, **found, {}, [] {}, [] {});
  ASSERT_FALSE(ok);
  // The error has to name the signed version, which shows that the mismatch was the reason and not
  // some other failure.
  EXPECT_NE(ok.error().find("1.6.0"), std::string::npos) << ok.error();
  expect_old_program_untouched();

  // The same version written another way is the same release.
  up::Release same{"v1.8.0", "", "", server.url("/balik.tar.gz"), keys.sign(package, true, "version:1.8.0")};
  // Kept for last because it succeeds and replaces the program, after which
  // expect_old_program_untouched() would no longer hold.
  EXPECT_TRUE(up::download_and_install(settings, same, {}, [] {}, [] {}));
}

TEST_F(UpdaterTest, DownloadsStopAtTheAnnouncedLengthAndTheDeadline) {
  const std::string package = tar_gz({{"korvelin", kNewProgram}, {"resources/data.txt", std::string(300000, 'y')}});
  // Short enough for the trickling server to overrun: at one byte per 100 ms, only about ten bytes
  // arrive within it.
  settings.download_deadline = std::chrono::seconds(1);

  // Announced larger than the manifest says: refused before anything is written.
  server.set("/velky.tar.gz", {package});
  // Sent without a length, and more of it than the manifest says.
  TrickleServer endless("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n",
                        std::string(4 << 20, 'z'), 64 << 10, std::chrono::milliseconds(0));
  // One byte at a time: each read is quick enough for the socket timeouts, the whole is not.
  TrickleServer slow("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(package.size()) + "\r\n\r\n", package, 1,
                     std::chrono::milliseconds(100));
  struct Case {
    const char* name;
    std::string url;
    uint64_t length;
  };
  const Case cases[] = {
      {"announced larger than the manifest", server.url("/velky.tar.gz"), 1000},
      {"sent without a length, past the manifest's", endless.url("/balik.tar.gz"), 1000},
      {"trickling past the deadline", slow.url("/balik.tar.gz"), package.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    up::Release r{"1.8.0", "", "", c.url, keys.sign(package), c.length};
    const auto start = std::chrono::steady_clock::now();
    auto ok = up::download_and_install(settings, r, {}, [] {}, [] {});
    EXPECT_FALSE(ok);
    // Leaves room above the one-second deadline for slow machines, yet fails if a download waits
    // for the trickle to run out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    expect_old_program_untouched();
  }

  // A package of the announced length goes through.
  up::Release exact{"1.8.0", "", "", server.url("/velky.tar.gz"), keys.sign(package), package.size()};
  // The short deadline served the refusals; this transfer should not fail merely because the
  // machine is busy.
  settings.download_deadline = std::chrono::seconds(30);
  EXPECT_TRUE(up::download_and_install(settings, exact, {}, [] {}, [] {}));
}

TEST_F(UpdaterTest, FailedInstallKeepsTheOldProgramAndRestartsTheEngine) {
  // A package that cannot be unpacked although it is signed.
  const std::string package = "not a tar archive at all";
  server.set("/balik.tar.gz", {package});
  up::Release r{"1.8.0", "", "", server.url("/balik.tar.gz"), keys.sign(package)};
  // The signature is good, so the update gets past verification and stops the engine before
  // unpacking fails. Both hooks must therefore run, unlike for a refused package, where neither
  // the stop nor the install is reached.
  bool stopped = false, restarted = false;
  auto ok = up::download_and_install(settings, r, {}, [&] { stopped = true; }, [&] { restarted = true; });
  EXPECT_FALSE(ok);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(restarted);
  expect_old_program_untouched();
}

TEST_F(UpdaterTest, PackagesCannotWriteOutsideTheirFolder) {
  for (const char* name : {"../venku", "/tmp/korvelin-updater-absolutni"}) {
    SCOPED_TRACE(name);
    write_file(root / "balik.tar.gz", tar_gz({{name, "zlo"}}));
    // Called directly, without any signature check, so unpacking has to refuse such names by
    // itself.
    EXPECT_FALSE(up::install_package(root / "balik.tar.gz", program));
    // Removed before the folder check below, which accepts nothing but the program's folder in
    // root.
    fs::remove(root / "balik.tar.gz");
    EXPECT_FALSE(fs::exists(root / "venku"));
    EXPECT_FALSE(fs::exists("/tmp/korvelin-updater-absolutni"));
    expect_old_program_untouched();
  }
}

TEST(UpdaterRules, AddressesNeedHttpsExceptLoopbackInTests) {
  struct Case {
    const char* url;
    bool loopback_allowed;
    bool ok;
  };
  const Case cases[] = {
      {"https://aktualizace.example/m.json", false, true},
      {"http://aktualizace.example/m.json", false, false},
      {"http://aktualizace.example/m.json", true, false},
      {"http://127.0.0.1:8080/m.json", false, false},
      {"http://127.0.0.1:8080/m.json", true, true},
      {"http://[::1]:8080/m.json", true, true},
      {"http://localhost.example/m.json", true, false},
      {"file:///etc/passwd", true, false},
      {"ne adresa", true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(up::check_url(c.url, c.loopback_allowed).ok(), c.ok) << c.url;
}

TEST(UpdaterRules, VersionOrder) {
  struct Case {
    const char* a;
    const char* b;
    bool newer;
  };
  const Case cases[] = {
      {"1.8.0", "1.7.1", true},     {"1.10.0", "1.9.9", true}, {"v1.10.0", "1.9.9", true},
      {"1.7.1", "1.7.1", false},    {"1.7.1", "1.7.1.0", false}, {"1.7.1.1", "1.7.1", true},
      {"1.7.2-beta", "1.7.1", true}, {"1.7.1-beta", "1.7.1", false}, {"1.7.1", "1.7.1-beta", true},
      {"1.7.1-beta.2", "1.7.1-beta.1", true}, {"1.7.1+build5", "1.7.1", false}, {"1.6.9", "1.7.0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(up::is_newer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

TEST(UpdaterRules, ManifestAndKeyMistakesAreReported) {
  EXPECT_FALSE(up::parse_manifest("{", "linux-x86_64"));
  EXPECT_FALSE(up::parse_manifest(R"({"version":"1.8.0","platforms":{}})", "linux-x86_64"));
  EXPECT_FALSE(up::parse_manifest(R"({"platforms":{"linux-x86_64":{"url":"u","signature":"s"}}})", "linux-x86_64"));
  auto ok = up::parse_manifest(R"({"version":"1.8.0","platforms":{"linux-x86_64":{"url":"u","signature":"s"}}})",
                               "linux-x86_64");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->url, "u");
  // A manifest without a length is accepted and reads as 0, so an explicit 0 can be rejected below
  // as a mistake.
  EXPECT_EQ(ok->length, 0u);
  // Each text is pasted into the JSON as it stands, so the first one stays a quoted string. The
  // others are negative, zero, fractional and 2 to the power of 40, which is beyond the accepted
  // range.
  for (const char* length : {R"("12")", "-1", "0", "1.5", "1099511627776"})
    EXPECT_FALSE(up::parse_manifest(std::string(R"({"version":"1.8.0","platforms":{"linux-x86_64":{"url":"u","signature":"s","length":)") +
                                        length + "}}}",
                                    "linux-x86_64"))
        << length;
  auto sized = up::parse_manifest(R"({"version":"1.8.0","platforms":{"linux-x86_64":{"url":"u","signature":"s","length":4096}}})",
                                  "linux-x86_64");
  ASSERT_TRUE(sized);
  EXPECT_EQ(sized->length, 4096u);
  KeyPair k;
  EXPECT_TRUE(up::parse_public_key(k.public_text()));
  EXPECT_FALSE(up::parse_public_key("bm90IGEga2V5"));
}

TEST(UpdaterRules, PlainSignaturesAreNotCheckedOnHugeFiles) {
  // The plain form signs the whole file and is checked in memory: a huge package must be refused
  // by its size, not read.
  KeyPair k;
  auto key = up::parse_public_key(k.public_text());
  ASSERT_TRUE(key);
  const fs::path file = fs::temp_directory_path() / ("korvelin-updater-plain-" + std::to_string(::getpid()));
  write_file(file, "");
  // One byte over the limit is the smallest size that has to be refused.
  fs::resize_file(file, up::kPlainSignatureLimit + 1);  // sparse: takes no disk space
  // The signature was made for empty content and would not match this file in any case. The test
  // therefore looks at the error text, which must speak of the size and not of a bad signature.
  auto ok = up::verify_file(*key, k.sign("", false), file);
  // Deleted before the assertions, since a failed ASSERT leaves the function at once.
  fs::remove(file);
  ASSERT_FALSE(ok);
  EXPECT_NE(ok.error().find("příliš velký"), std::string::npos) << ok.error();
}

}  // namespace
