#include "framework/runtime.h"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

namespace framework {

struct Runtime::Pools {
  Pools(unsigned w, unsigned b) : workers(w), blocking(b) {}
  asio::thread_pool workers;
  asio::thread_pool blocking;
};

Runtime::Runtime(unsigned workers, unsigned blocking_workers)
    : pools_(std::make_unique<Pools>(workers, blocking_workers)) {}

Runtime::~Runtime() {
  // Tasks still running at exit are abandoned with the process, as detached threads would be.
  pools_->workers.stop();
  pools_->blocking.stop();
  pools_->workers.join();
  pools_->blocking.join();
}

void Runtime::spawn(std::function<void()> task) { asio::post(pools_->workers, std::move(task)); }

void Runtime::spawn_blocking(std::function<void()> task) { asio::post(pools_->blocking, std::move(task)); }

}  // namespace framework
