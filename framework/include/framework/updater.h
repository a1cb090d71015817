#pragma once
// The updater: a JSON manifest names the newest release and its signed package; the package is
// downloaded beside the program's folder, its Ed25519 signature checked, and the folder swapped.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/result.h"

namespace framework::updater {

// A minisign public key. The compiled configuration holds it as base64 of the key file's text
// (comment line and key line); the bare key line is accepted as well.
struct PublicKey {
  std::array<uint8_t, 8> key_id{};
  std::array<uint8_t, 32> key{};
};
Result<PublicKey> parse_public_key(std::string_view text);

// Checks a file against a minisign signature given the same way (base64 of the signature file's
// text, or the text itself). Both the pre-hashed (BLAKE2b-512) and the plain form are verified,
// together with the signature over the trusted comment, which is the answer. The plain form is
// checked in memory, so only for files up to `kPlainSignatureLimit`.
inline constexpr uint64_t kPlainSignatureLimit = 64ull << 20;
Result<std::string> verify_file(const PublicKey& key, std::string_view signature, const std::filesystem::path& file);
// The release a trusted comment vouches for: its `version:<version>` field (fields are separated
// by white space, as minisign writes them). None when the comment names no version or two.
std::optional<std::string> signed_version(std::string_view trusted_comment);

// The release the manifest offers for this platform.
struct Release {
  std::string version;
  std::string notes;
  std::string date;
  std::string url;
  std::string signature;
  uint64_t length = 0;  // the package's size in bytes; 0 when the manifest does not say
};
// No package may be larger, whatever the manifest says.
inline constexpr uint64_t kPackageLimit = 512ull << 20;
// `target` is the platform key, e.g. "linux-x86_64".
Result<Release> parse_manifest(std::string_view json, std::string_view target);
// This machine's platform key.
std::string current_target();

// Semantic-version order of dotted versions; a pre-release ("-beta") sorts before its release.
bool is_newer(std::string_view candidate, std::string_view current);
bool same_version(std::string_view a, std::string_view b);

// Only HTTPS, except plain HTTP to a loopback address when `allow_loopback_http` (test builds).
Result<void> check_url(std::string_view url, bool allow_loopback_http);

// Network reads (libsoup). They block: run them off the main thread.
struct Progress {
  std::function<void(uint64_t content_length)> started;  // 0 when the server gives no length
  std::function<void(uint64_t chunk_length)> chunk;
  std::function<void()> finished;
};
// Every read ends by its `deadline`, however slowly the server sends.
Result<std::string> fetch_text(const std::string& url, bool allow_loopback_http, std::size_t limit = 1 << 20,
                               std::chrono::seconds deadline = std::chrono::seconds(60));
// Writes into `file` (created fresh, readable only by the user); fails and removes it when the
// transfer breaks off, is shorter than the length the server announced, grows past `limit` bytes
// or runs past `deadline`.
struct DownloadLimits {
  uint64_t limit = kPackageLimit;
  std::chrono::seconds deadline = std::chrono::minutes(30);
};
Result<void> download(const std::string& url, bool allow_loopback_http, const std::filesystem::path& file,
                      const Progress& progress, const DownloadLimits& limits = {});

// Unpacks a .tar.gz package into a prepared folder beside `program_dir` and swaps it in by renames.
// The old folder stays as `<program_dir>.old` until the new program has started
// (`remove_previous`); when the swap fails half-way, the old folder is put back.
Result<void> install_package(const std::filesystem::path& package, const std::filesystem::path& program_dir);
void remove_previous(const std::filesystem::path& program_dir);

// Everything from manifest to installed folder; the caller stops its helpers between download
// and install through `before_install`, and gets `after_failed_install` when installing fails.
struct Settings {
  std::string endpoint;
  std::string pubkey;
  std::string current_version;
  std::filesystem::path program_dir;
  bool allow_loopback_http = false;
  std::chrono::seconds download_deadline = std::chrono::minutes(30);
};
// None when no newer release is offered.
Result<std::optional<Release>> check(const Settings& settings);
// Downloads into a file beside the program's folder and checks its signature; a package that does
// not verify, or whose signed version is not the release's or not newer than the running one, is
// removed at once. The manifest is not signed, so only the signed version counts. The caller installs the file with `install_package` and removes it.
Result<std::filesystem::path> download_verified(const Settings& settings, const Release& release,
                                               const Progress& progress);
// Downloads beside the program's folder, verifies, then installs. The package file is removed
// in every case; a bad signature writes nothing into the program's folder.
Result<void> download_and_install(const Settings& settings, const Release& release, const Progress& progress,
                                  const std::function<void()>& before_install,
                                  const std::function<void()>& after_failed_install);

}  // namespace framework::updater
