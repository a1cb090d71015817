#pragma once
// Running work on the GTK main thread from any thread.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <glib.h>

#include "framework/result.h"

namespace framework::gtk {

void remember_main_thread();
bool is_main_thread();
// Queued for the main loop, never run inline.
void post(std::function<void()> work);

// Runs `work` on the main thread and returns its result; inline when already there. Gives up
// when the main loop does not answer in time (it has ended or is blocked for good).
template <class T>
Result<T> on_main(std::function<Result<T>()> work) {
  if (is_main_thread()) return work();
  auto promise = std::make_shared<std::promise<Result<T>>>();
  auto future = promise->get_future();
  post([promise, work = std::move(work)] { promise->set_value(work()); });
  if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    return error("the event loop is not running");
  return future.get();
}

}  // namespace framework::gtk
