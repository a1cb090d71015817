/*
 * Runs real system programs to check output, exit codes and signals. The spawn tests collect
 * events under a mutex and wait on a condition variable for the end event, for at most ten
 * seconds.
 */
#include "framework/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace framework;

TEST(ChildProcess, RunsToTheEndWithEnvironmentAndOutputs) {
  // Exit code 3 is still a successful run with a result; the missing program below is what gives
  // an error.
  Command c{"/bin/sh", {"-c", "printf \"$KX\"; printf err >&2; exit 3"}, {}};
  c.set_env("KX", "hodnota");
  auto out = run_to_end(c);
  ASSERT_TRUE(out.ok()) << out.error();
  EXPECT_EQ(out->stdout_bytes, "hodnota");
  EXPECT_EQ(out->stderr_bytes, "err");
  EXPECT_EQ(out->exit_code, 3);
  EXPECT_FALSE(run_to_end(Command{"/nonexistent/program", {}, {}}).ok());
}

TEST(ChildProcess, ReportsTheEndOnlyAfterBothPipesAreDrained) {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> lines;
  bool ended = false;
  int code = 0;
  ChildEvents events;
  events.on_stdout = [&](std::string l) { std::lock_guard g(m); lines.push_back("OUT " + l); };
  events.on_stderr = [&](std::string l) { std::lock_guard g(m); lines.push_back("ERR " + l); };
  events.on_terminated = [&](int c, int) {
    std::lock_guard g(m);
    ended = true;
    code = c;
    cv.notify_all();
  };
  // "last" has no newline, so it shows that an unfinished final line is delivered too.
  auto child = spawn(Command{"/bin/sh", {"-c", "echo a; echo b >&2; printf last"}, {}}, events);
  ASSERT_TRUE(child.ok()) << child.error();
  std::unique_lock lock(m);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return ended; }));
  EXPECT_EQ(code, 0);
  // Lines a, b and last. The order between the two pipes isn't fixed, so only the count and one
  // entry are checked.
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "OUT last"), lines.end());
}

TEST(ChildProcess, KillEndsTheChildAndKillingTwiceIsHarmless) {
  std::mutex m;
  std::condition_variable cv;
  bool ended = false;
  int signal = 0;
  ChildEvents events;
  events.on_terminated = [&](int, int s) {
    std::lock_guard g(m);
    ended = true;
    signal = s;
    cv.notify_all();
  };
  auto child = spawn(Command{"/bin/sleep", {"30"}, {}}, events);
  ASSERT_TRUE(child.ok());
  EXPECT_TRUE((*child)->kill().ok());
  std::unique_lock lock(m);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return ended; }));
  // SIGKILL, which a program can't catch or ignore.
  EXPECT_EQ(signal, 9);
  lock.unlock();
  // The child has already ended here, and kill still reports success.
  EXPECT_TRUE((*child)->kill().ok());
}
