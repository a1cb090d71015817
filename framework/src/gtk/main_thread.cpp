/*
 * Queues closures as GLib sources on the default main context and compares thread ids with a
 * remembered one; until remember_main_thread() has run, is_main_thread() is false on every thread.
 */
#include "main_thread.h"

#include <atomic>

namespace framework::gtk {
namespace {
std::atomic<std::thread::id> main_id{};

gboolean run_once(gpointer data) {
  auto* work = static_cast<std::function<void()>*>(data);
  (*work)();
  return G_SOURCE_REMOVE;
}
void destroy(gpointer data) { delete static_cast<std::function<void()>*>(data); }
}  // namespace

void remember_main_thread() { main_id = std::this_thread::get_id(); }
bool is_main_thread() { return main_id.load() == std::this_thread::get_id(); }

void post(std::function<void()> work) {
  // The source owns the heap copy, and destroy frees it once run_once has removed the source.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_once, new std::function<void()>(std::move(work)), destroy);
}

}  // namespace framework::gtk
