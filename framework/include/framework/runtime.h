#pragma once
// The asynchronous runtime: a pool for short tasks and a separate pool for blocking work
// (recognition, waiting for a process), so long jobs never starve command bodies.
#include <functional>
#include <memory>

namespace framework {

class Runtime {
 public:
  Runtime(unsigned workers, unsigned blocking_workers);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // A task that throws is logged to standard error and ends; the pool goes on. Callers that
  // owe someone an answer catch their own failures first.
  void spawn(std::function<void()> task);
  void spawn_blocking(std::function<void()> task);

 private:
  struct Pools;
  std::unique_ptr<Pools> pools_;
};

}  // namespace framework
