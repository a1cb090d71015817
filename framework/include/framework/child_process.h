#pragma once
// Child processes: a command to run, run to its end, or spawned with line events.
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/result.h"

namespace framework {

struct Command {
  std::filesystem::path program;
  std::vector<std::string> args;
  // Variables set on top of the inherited environment (an existing one is overridden).
  std::vector<std::pair<std::string, std::string>> env;

  Command& arg(std::string a) {
    args.push_back(std::move(a));
    return *this;
  }
  Command& set_env(std::string name, std::string value) {
    env.emplace_back(std::move(name), std::move(value));
    return *this;
  }
};

struct Output {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string stdout_bytes;
  std::string stderr_bytes;
};

// Runs the command with its standard input empty and both outputs captured, and waits.
Result<Output> run_to_end(const Command& command);

// A spawned child's events, delivered on reader threads (never on the main thread).
struct ChildEvents {
  std::function<void(std::string line)> on_stdout;  // one line, without its end
  std::function<void(std::string line)> on_stderr;
  // After both pipes are drained: exit code, or -1 and the signal.
  std::function<void(int exit_code, int signal)> on_terminated;
  // A pipe could not be read.
  std::function<void(std::string error)> on_error;
};

class Child {
 public:
  virtual ~Child() = default;
  virtual pid_t pid() const = 0;
  // Forced termination; a child that has already ended counts as killed.
  virtual Result<void> kill() = 0;
};

Result<std::shared_ptr<Child>> spawn(const Command& command, ChildEvents events);

}  // namespace framework
