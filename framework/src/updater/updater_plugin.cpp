// The updater's commands for the pages.
#include <mutex>

#include "framework/app.h"
#include "framework/plugins.h"
#include "framework/updater.h"

namespace framework::plugins {
namespace {

namespace fs = std::filesystem;

// One instance is shared by the setup hook and the command handlers through a shared_ptr, so it
// outlives the call that made it. The mutex guards release, package and busy; options are filled
// in before the plugin is handed out and are read without the lock.
struct UpdaterState {
  UpdaterOptions options;
  std::mutex mutex;
  std::optional<updater::Release> release;  // from the last check that found one
  fs::path package;                         // downloaded and verified, not yet installed
  bool busy = false;
};

// Follows the /proc link to the executable and drops the file name. A link that can't be read
// gives an empty path, which the setup hook takes as nothing to clean up.
fs::path running_program_dir() {
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// Options given to the plugin win over the application's context. Of the context's endpoints just
// the first is used, and with none at all the endpoint stays empty.
updater::Settings settings_of(const App& app, const UpdaterState& st) {
  const auto& c = app.context();
  updater::Settings s;
  s.endpoint = !st.options.endpoint.empty() ? st.options.endpoint
               : c.updater.endpoints.empty() ? std::string()
                                             : c.updater.endpoints.front();
  s.pubkey = !st.options.pubkey.empty() ? st.options.pubkey : c.updater.pubkey;
  s.current_version = c.version;
  s.program_dir = st.options.program_dir.empty() ? running_program_dir() : st.options.program_dir;
  s.allow_loopback_http = st.options.allow_loopback_http;
  return s;
}

// An empty result means that installing is allowed, which is also the answer when no callback was
// given.
std::optional<std::string> refused(const UpdaterState& st) {
  return st.options.install_refused ? st.options.install_refused() : std::nullopt;
}

// Takes the busy flag; a second download or install while one runs is refused.
bool start_job(UpdaterState& st) {
  std::lock_guard lock(st.mutex);
  // Tested and set under one lock, so of two calls arriving together just one gets true.
  if (st.busy) return false;
  st.busy = true;
  return true;
}

// Has to follow each start_job that returned true, after failures too, or later downloads and
// installs stay refused.
void end_job(UpdaterState& st) {
  std::lock_guard lock(st.mutex);
  st.busy = false;
}

Result<void> download(const App& app, UpdaterState& st, const std::string& label) {
  std::optional<updater::Release> release;
  {
    std::lock_guard lock(st.mutex);
    // Copied out so that the lock isn't held during the transfer, and a check may replace the
    // stored release meanwhile.
    release = st.release;
  }
  if (!release) return error("žádná novější verze");
  auto progress_event = [app, label](const char* event, Json data) {
    app.emit_to(label, "updater://progress", Json{{"event", event}, {"data", std::move(data)}});
  };
  updater::Progress p;
  // These callbacks refer to the local progress_event, so they are valid only until this function
  // returns.
  p.started = [&](uint64_t len) { progress_event("Started", {{"contentLength", len}}); };
  p.chunk = [&](uint64_t n) { progress_event("Progress", {{"chunkLength", n}}); };
  p.finished = [&] { progress_event("Finished", Json::object()); };
  auto package = updater::download_verified(settings_of(app, st), *release, p);
  if (!package) return error(package.error());
  std::lock_guard lock(st.mutex);
  std::error_code ec;
  if (!st.package.empty()) fs::remove(st.package, ec);
  st.package = *package;
  return {};
}

// Takes the package out of the state, so each download serves one attempt: after a failed install
// the page has to download again.
Result<void> install(const App& app, UpdaterState& st) {
  fs::path package;
  {
    std::lock_guard lock(st.mutex);
    package = std::exchange(st.package, fs::path());
  }
  if (package.empty()) return error("aktualizace ještě není stažená");
  auto ok = updater::install_package(package, settings_of(app, st).program_dir);
  std::error_code ec;
  fs::remove(package, ec);
  return ok;
}

// True means the name was recognised, even if the call was rejected; false leaves the name
// unhandled. The work itself runs on a blocking thread, which holds its own copies of the app, the
// responder and the state.
bool run(const App& app, Invoke& call, std::string_view name, const std::shared_ptr<UpdaterState>& st) {
  const Responder r = call.responder;
  std::string label = call.window ? call.window->label() : "";
  if (name == "check") {
    app.runtime().spawn_blocking([app, r, st] {
      auto found = updater::check(settings_of(app, *st));
      if (!found) return r.reject(found.error());
      std::lock_guard lock(st->mutex);
      // Stored even when empty: a check that finds nothing newer clears the earlier release, and a
      // later download is then rejected.
      st->release = *found;
      if (!*found) return r.resolve(nullptr);
      auto why = refused(*st);
      r.resolve({{"rid", 1},
                 {"currentVersion", app.context().version},
                 {"version", (*found)->version},
                 {"date", (*found)->date},
                 {"body", (*found)->notes},
                 {"installable", !why},
                 {"refusal", why ? Json(*why) : Json(nullptr)}});
    });
    return true;
  }
  if (name == "download" || name == "install" || name == "download_and_install") {
    // The comma rejects the call and still returns true. Asked before start_job, so a refusal
    // leaves the busy flag untouched.
    if (auto why = refused(*st)) return r.reject(*why), true;
    if (!start_job(*st)) return r.reject("aktualizace už běží"), true;
    const std::string what(name);
    app.runtime().spawn_blocking([app, r, st, label, what] {
      Result<void> ok;
      // "download" runs this step alone, "install" the next one alone, and "download_and_install"
      // both, stopping if the download fails.
      if (what != "install") ok = download(app, *st, label);
      if (ok && what != "download") ok = install(app, *st);
      // Cleared before the answer goes out, so a page that calls again on receiving it isn't told
      // that a job is running.
      end_job(*st);
      if (ok) r.resolve(nullptr);
      else r.reject(ok.error());
    });
    return true;
  }
  return false;
}

}  // namespace

Plugin updater(UpdaterOptions options) {
  auto st = std::make_shared<UpdaterState>();
  st->options = std::move(options);
  Plugin p{"updater", nullptr, nullptr, {}, {}, "updater"};
  // This start is the new program running: the folder it replaced is no longer needed.
  p.setup = [st](const App& app) {
    auto dir = settings_of(app, *st).program_dir;
    if (!dir.empty()) app.runtime().spawn_blocking([dir] { updater::remove_previous(dir); });
  };
  p.commands = [st](const App& app, Invoke& call, std::string_view name) { return run(app, call, name, st); };
  return p;
}

}  // namespace framework::plugins
