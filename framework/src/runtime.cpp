#include "framework/runtime.h"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <cstdio>
#include <exception>

namespace framework {

struct Runtime::Pools {
  Pools(unsigned w, unsigned b) : workers(w), blocking(b) {}
  asio::thread_pool workers;
  asio::thread_pool blocking;
};

namespace {

// Asio ends the whole process when a posted task throws. A task that fails must cost only
// itself: the program and the other tasks carry on.
std::function<void()> guarded(std::function<void()> task) {
  return [task = std::move(task)]() mutable {
    try {
      task();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "a background task failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "a background task failed\n");
    }
  };
}

}  // namespace

Runtime::Runtime(unsigned workers, unsigned blocking_workers)
    : pools_(std::make_unique<Pools>(workers, blocking_workers)) {}

Runtime::~Runtime() {
  // Tasks still running at exit are abandoned with the process, as detached threads would be.
  pools_->workers.stop();
  pools_->blocking.stop();
  pools_->workers.join();
  pools_->blocking.join();
}

void Runtime::spawn(std::function<void()> task) { asio::post(pools_->workers, guarded(std::move(task))); }

void Runtime::spawn_blocking(std::function<void()> task) {
  asio::post(pools_->blocking, guarded(std::move(task)));
}

}  // namespace framework
