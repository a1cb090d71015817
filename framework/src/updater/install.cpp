// Unpacking a package beside the program's folder and swapping the folders by renames.
#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include "framework/updater.h"

namespace framework::updater {
namespace fs = std::filesystem;
namespace {

// A member name that stays inside the folder: relative, no "..".
bool inside(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  // Compares whole parts, so "a..b" passes while "a/../b" is refused, even though it would resolve
  // inside the folder.
  for (const auto& part : fs::path(name))
    if (part == "..") return false;
  return true;
}

// A trailing slash leaves the path without a file name, so it is dropped first: both "/opt/app"
// and "/opt/app/" with ".new" give "/opt/app.new".
fs::path sibling(const fs::path& dir, const char* suffix) {
  fs::path d = dir;
  if (!d.has_filename()) d = d.parent_path();
  return d.parent_path() / (d.filename().string() + suffix);
}

// Copies entries one by one from the reader a to the disk writer w. The first failure fills why
// and ends the loop, and success and failure share the cleanup at the end. Entries already written
// stay in the folder, so the caller has to remove it after an error.
Result<void> unpack(const fs::path& package, const fs::path& into) {
  struct archive* a = archive_read_new();
  archive_read_support_filter_all(a);
  archive_read_support_format_tar(a);
  struct archive* w = archive_write_disk_new();
  // Member names are checked before they are placed under the folder; nothing is written through
  // a symbolic link.
  archive_write_disk_set_options(w, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                        ARCHIVE_EXTRACT_SECURE_SYMLINKS);
  std::string why;
  if (archive_read_open_filename(a, package.c_str(), 1 << 16) != ARCHIVE_OK) {
    why = archive_error_string(a) ? archive_error_string(a) : "?";
  } else {
    struct archive_entry* e = nullptr;
    int rc;
    while ((rc = archive_read_next_header(a, &e)) == ARCHIVE_OK) {
      // A name that libarchive cannot supply becomes empty, which inside() refuses.
      std::string name = archive_entry_pathname(e) ? archive_entry_pathname(e) : "";
      const char* link = archive_entry_hardlink(e);
      if (!inside(name) || (link && !inside(link))) {
        why = name + ": cesta mimo složku programu";
        break;
      }
      // The check has to come before this join: with an absolute right-hand side, operator/ drops
      // the folder and keeps just the name.
      archive_entry_set_pathname(e, (into / name).c_str());
      // A hard link names its target as a path within the archive, so the target has to move under
      // the folder too. Otherwise it would be looked up from the working directory.
      if (link) archive_entry_set_hardlink(e, (into / link).c_str());
      if (archive_write_header(w, e) != ARCHIVE_OK) {
        why = name + ": " + (archive_error_string(w) ? archive_error_string(w) : "?");
        break;
      }
      const void* buf;
      size_t size;
      la_int64_t offset;
      int r;
      while ((r = archive_read_data_block(a, &buf, &size, &offset)) == ARCHIVE_OK)
        if (archive_write_data_block(w, buf, size, offset) != ARCHIVE_OK) break;
      // ARCHIVE_OK is left in r only when a failed write broke the loop, so r also tells which
      // handle holds the message: w for a write, a for a read.
      if (r != ARCHIVE_EOF) {
        why = name + ": " + (archive_error_string(r == ARCHIVE_OK ? w : a) ? archive_error_string(r == ARCHIVE_OK ? w : a) : "?");
        break;
      }
      if (archive_write_finish_entry(w) != ARCHIVE_OK) {
        why = name + ": " + (archive_error_string(w) ? archive_error_string(w) : "?");
        break;
      }
    }
    // After a break rc is still ARCHIVE_OK and why is already set. With why empty, an rc other
    // than ARCHIVE_EOF means the next header could not be read and the archive did not reach its
    // end.
    if (why.empty() && rc != ARCHIVE_EOF) why = archive_error_string(a) ? archive_error_string(a) : "?";
  }
  archive_write_close(w);
  archive_write_free(w);
  archive_read_free(a);
  if (!why.empty()) return error("balíček aktualizace nelze rozbalit: " + why);
  return {};
}

}  // namespace

// Unpacks fully into ".new" before touching the running program's folder, then moves that folder
// to ".old" and ".new" into its place. A bad package therefore costs nothing but the prepared
// folder. After success ".old" remains until remove_previous or the next install.
Result<void> install_package(const fs::path& package, const fs::path& program_dir) {
  const fs::path prepared = sibling(program_dir, ".new");
  const fs::path previous = sibling(program_dir, ".old");
  std::error_code ec;
  // create_directory returns false for a folder that already exists, so what an interrupted
  // attempt left has to go first.
  fs::remove_all(prepared, ec);
  if (!fs::create_directory(prepared, ec)) return error("složku pro novou verzi nelze založit: " + ec.message());
  if (auto ok = unpack(package, prepared); !ok) {
    fs::remove_all(prepared, ec);
    return ok;
  }
  // A folder from an earlier update that never got cleaned up is in the way of the rename.
  fs::remove_all(previous, ec);
  // From here until the second rename succeeds, nothing stands at program_dir.
  fs::rename(program_dir, previous, ec);
  if (ec) {
    // The message is copied before remove_all overwrites ec.
    std::string why = ec.message();
    fs::remove_all(prepared, ec);
    return error("program nelze nahradit: " + why);
  }
  fs::rename(prepared, program_dir, ec);
  if (ec) {
    std::string why = ec.message();
    std::error_code back;
    // Tries to put the old program back, with its own error code; the error returned is that of
    // the failed swap.
    fs::rename(previous, program_dir, back);
    fs::remove_all(prepared, back);
    return error("program nelze nahradit: " + why);
  }
  return {};
}

// Errors are dropped, since install_package tries to remove the same folder before its own rename.
void remove_previous(const fs::path& program_dir) {
  std::error_code ec;
  fs::remove_all(sibling(program_dir, ".old"), ec);
}

// An empty optional means the manifest was read and offers nothing newer; an error means it could
// not be fetched or parsed.
Result<std::optional<Release>> check(const Settings& s) {
  auto text = fetch_text(s.endpoint, s.allow_loopback_http);
  if (!text) return error(text.error());
  auto release = parse_manifest(*text, current_target());
  if (!release) return error(release.error());
  if (!is_newer(release->version, s.current_version)) return std::optional<Release>{};
  return std::optional<Release>{std::move(*release)};
}

// Returns the path of a package whose signature and signed version have been checked. The caller
// owns that file and must delete it; each refusal after the download deletes it here.
Result<fs::path> download_verified(const Settings& s, const Release& release, const Progress& progress) {
  // An older release, even one signed in its day, would bring back what later ones fixed.
  if (!is_newer(release.version, s.current_version))
    return error("verze " + release.version + " není novější než nainstalovaná " + s.current_version);
  if (release.length > kPackageLimit) return error("balíček aktualizace je příliš velký");
  auto key = parse_public_key(s.pubkey);
  if (!key) return error(key.error());
  if (sodium_init() < 0) return error("knihovnu pro podpisy nelze spustit");
  // Beside the program's folder, so the unpacked files end up on the same file system as the swap.
  uint8_t rnd[8];
  randombytes_buf(rnd, sizeof rnd);
  // Eight bytes make 16 hex digits, plus one place for the ending zero.
  char hex[17];
  sodium_bin2hex(hex, sizeof hex, rnd, sizeof rnd);
  const fs::path package = sibling(s.program_dir, (std::string(".update-") + hex + ".tar.gz").c_str());
  DownloadLimits limits;
  // A length of 0 means the manifest gave none, so the general limit applies.
  limits.limit = release.length ? release.length : kPackageLimit;
  limits.deadline = s.download_deadline;
  if (auto ok = download(release.url, s.allow_loopback_http, package, progress, limits); !ok) return error(ok.error());
  auto refuse = [&](std::string why) -> Result<fs::path> {
    std::error_code ec;
    fs::remove(package, ec);
    return error(std::move(why));
  };
  std::error_code ec;
  // When file_size fails it returns the largest value of its type, which cannot match a length
  // within the limit, so that case is refused too.
  if (release.length && fs::file_size(package, ec) != release.length)
    return refuse("stahování se přerušilo: balíček není celý");
  auto comment = verify_file(*key, release.signature, package);
  if (!comment) return refuse(comment.error());
  // The manifest is not signed: what the package is comes only from the signed comment.
  auto version = signed_version(*comment);
  if (!version) return refuse("podpis aktualizace neuvádí verzi");
  // Ties the signed package to the announced release: a manifest that says 2.0.0 but points to a
  // package signed as 1.5.0 is refused.
  if (!same_version(*version, release.version))
    return refuse("podepsaný balíček je verze " + *version + ", ne ohlášená " + release.version);
  if (!is_newer(*version, s.current_version))
    return refuse("verze " + *version + " není novější než nainstalovaná " + s.current_version);
  return package;
}

// before_install runs once the package has passed its checks, right before the folders are
// touched. after_failed_install runs only when the installation itself fails, so a failed download
// calls neither.
Result<void> download_and_install(const Settings& s, const Release& release, const Progress& progress,
                                  const std::function<void()>& before_install,
                                  const std::function<void()>& after_failed_install) {
  auto package = download_verified(s, release, progress);
  if (!package) return error(package.error());
  if (before_install) before_install();
  auto installed = install_package(*package, s.program_dir);
  std::error_code ec;
  fs::remove(*package, ec);
  if (!installed && after_failed_install) after_failed_install();
  return installed;
}

}  // namespace framework::updater
