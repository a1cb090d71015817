/*
 * Runs child programs through GIO, either to their end with the output collected or in the
 * background with callbacks. Both ways start in launch(), which connects all three standard
 * streams to pipes. run_to_end() blocks until the child has ended. spawn() returns a handle and
 * leaves two detached threads reading lines; whichever finishes last waits for the child and
 * reports its end.
 */
#include "framework/child_process.h"

#include <gio/gio.h>

#include <thread>

namespace framework {
namespace {

// Takes ownership of the error and frees it, so the caller must not touch it afterwards.
std::string take_error(GError* err) {
  std::string text = err ? err->message : "unknown error";
  if (err) g_error_free(err);
  return text;
}

// Every child gets all three standard streams as pipes.
GSubprocess* launch(const Command& command, std::string& failure) {
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(static_cast<GSubprocessFlags>(
      G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
  // These variables are added to the inherited environment and replace entries of the same name.
  for (const auto& [name, value] : command.env) g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
  // The array only borrows the command's strings and must end with a null pointer. No shell is
  // involved, so spaces and quotes in an argument reach the child unchanged.
  std::vector<const gchar*> argv;
  argv.push_back(command.program.c_str());
  for (const auto& a : command.args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  GError* err = nullptr;
  GSubprocess* proc = g_subprocess_launcher_spawnv(launcher, argv.data(), &err);
  g_object_unref(launcher);
  if (!proc) failure = take_error(err);
  return proc;
}

// Valid only once the child has been waited for. A normal exit gives its code and signal 0; a
// child ended by SIGKILL gives code -1 and signal 9.
void exit_status(GSubprocess* proc, int& code, int& signal) {
  if (g_subprocess_get_if_exited(proc)) {
    code = g_subprocess_get_exit_status(proc);
    signal = 0;
  } else {
    code = -1;
    signal = g_subprocess_get_if_signaled(proc) ? g_subprocess_get_term_sig(proc) : 0;
  }
}

// Takes over the reference that launch() returned and drops it in the destructor. Dropping it does
// not end the process.
class GioChild : public Child {
 public:
  explicit GioChild(GSubprocess* proc) : proc_(proc) {
    // GIO has no identifier for a child that has already ended, so the pid is read once here and
    // is -1 in that case.
    const char* id = g_subprocess_get_identifier(proc);
    pid_ = id ? static_cast<pid_t>(std::stol(id)) : -1;
  }
  ~GioChild() override { g_object_unref(proc_); }
  pid_t pid() const override { return pid_; }
  Result<void> kill() override {
    g_subprocess_force_exit(proc_);  // no effect on a child that has already ended
    return {};
  }
  GSubprocess* proc() { return proc_; }

 private:
  GSubprocess* proc_;
  pid_t pid_;
};

// Reads one pipe to its end, handing over whole lines (a last line without its end counts too).
void read_lines(GInputStream* stream, const std::function<void(std::string)>& on_line,
                const std::function<void(std::string)>& on_error) {
  // Holds the unfinished tail between reads. Reading "ab\ncd" delivers "ab" and keeps "cd"; a
  // following "e\r\n" then delivers "cde".
  std::string pending;
  char buffer[8192];
  for (;;) {
    GError* err = nullptr;
    gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, &err);
    if (n < 0) {
      std::string text = take_error(err);
      if (on_error) on_error(text);
      break;
    }
    if (n == 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0, nl;
    while ((nl = pending.find('\n', start)) != std::string::npos) {
      std::string line = pending.substr(start, nl - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (on_line) on_line(std::move(line));
      start = nl + 1;
    }
    // Delivered lines are removed in one go after the scan, rather than shifting the buffer for
    // each line.
    pending.erase(0, start);
  }
  if (!pending.empty() && on_line) on_line(std::move(pending));
}

}  // namespace

// A child that ran and returned a non-zero code is still a success here; the caller has to look at
// exit_code and signal. Errors mean that the start or the communication failed.
Result<Output> run_to_end(const Command& command) {
  std::string failure;
  GSubprocess* proc = launch(command, failure);
  if (!proc) return error(failure);
  GBytes* out = nullptr;
  GBytes* err_bytes = nullptr;
  GError* err = nullptr;
  GBytes* no_input = g_bytes_new(nullptr, 0);  // an empty, closed standard input
  // Reads both output pipes together, so a child filling one of them cannot block while the other
  // is being read.
  gboolean ok = g_subprocess_communicate(proc, no_input, nullptr, &out, &err_bytes, &err);
  g_bytes_unref(no_input);
  Output result;
  auto take = [](GBytes* b) {
    std::string s;
    if (b) {
      gsize size = 0;
      auto* data = static_cast<const char*>(g_bytes_get_data(b, &size));
      s.assign(data ? data : "", size);
      g_bytes_unref(b);
    }
    return s;
  };
  // Taken before the check of ok, because this also releases whatever was collected when the
  // communication failed.
  result.stdout_bytes = take(out);
  result.stderr_bytes = take(err_bytes);
  if (!ok) {
    std::string text = take_error(err);
    g_subprocess_force_exit(proc);
    g_object_unref(proc);
    return error(text);
  }
  exit_status(proc, result.exit_code, result.signal);
  g_object_unref(proc);
  return result;
}

Result<std::shared_ptr<Child>> spawn(const Command& command, ChildEvents events) {
  std::string failure;
  GSubprocess* proc = launch(command, failure);
  if (!proc) return error(failure);
  auto child = std::make_shared<GioChild>(proc);
  auto shared_events = std::make_shared<ChildEvents>(std::move(events));
  // One count per reader thread. fetch_sub returns the old value, so the first to finish sees 2
  // and leaves, and the last sees 1 and reports the end.
  auto remaining = std::make_shared<std::atomic<int>>(2);
  // The end is reported only after both pipes are drained, so the last lines come first.
  auto finish_one = [child, shared_events, remaining] {
    if (remaining->fetch_sub(1) != 1) return;
    // The exit status may be read only after this wait.
    g_subprocess_wait(child->proc(), nullptr, nullptr);
    int code = -1, signal = 0;
    exit_status(child->proc(), code, signal);
    if (shared_events->on_terminated) shared_events->on_terminated(code, signal);
  };
  GInputStream* out = g_subprocess_get_stdout_pipe(proc);
  GInputStream* err = g_subprocess_get_stderr_pipe(proc);
  // The two readers run at the same time, so on_stdout, on_stderr and on_error can be called
  // concurrently. The captured child keeps the process object and its pipes alive even if the
  // caller drops the handle.
  std::thread([child, out, shared_events, finish_one] {
    read_lines(out, shared_events->on_stdout, shared_events->on_error);
    finish_one();
  }).detach();
  std::thread([child, err, shared_events, finish_one] {
    read_lines(err, shared_events->on_stderr, shared_events->on_error);
    finish_one();
  }).detach();
  return std::shared_ptr<Child>(child);
}

}  // namespace framework
