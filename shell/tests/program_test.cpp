// The real program under the test's virtual display and session bus.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "program_pomocnik.h"

using namespace pomocnik;

TEST(Program, StartsWithAHiddenMainWindowAndEndsCleanlyOnSigterm) {
  if (!has_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  Sandbox box;
  pid_t pid = start(box, {});
  Uklid uklid{pid};
  ASSERT_TRUE(wait_for_text(box.log(), kStartLine, 30s)) << read_all(box.log());
  EXPECT_TRUE(fs::is_directory(box.local()));
  std::regex line(R"((^|\n)\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \[okno\] srovnávám při startu \(okno je ještě skryté\)\n)");
  EXPECT_TRUE(std::regex_search(read_all(box.log()), line)) << read_all(box.log());
  if (system("command -v xdotool >/dev/null") == 0) {
    // Windows of tests running beside this one come and go on the same display, and a window
    // gone in the middle of xdotool's tree walk fails the whole search: ask again.
    bool nalezeno = false;
    for (int i = 0; i < 10 && !nalezeno; ++i) {
      nalezeno = system("xdotool search --name '^korvelino$' >/dev/null 2>&1") == 0;
      if (!nalezeno) std::this_thread::sleep_for(200ms);
    }
    EXPECT_TRUE(nalezeno) << "the main window exists";
  }
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_exit(pid, 20s), 0);
}

TEST(Program, TheCleanupSwitchRunsAloneWhereverItStands) {
  if (!has_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  Sandbox box;
  // A running instance must not receive the cleanup run as a second start.
  pid_t running = start(box, {});
  Uklid uklid{running};
  ASSERT_TRUE(wait_for_text(box.log(), kStartLine, 30s));
  const std::vector<std::vector<std::string>> forms = {
      {"--uklid-instalaci-z-webu"},
      {"a", "--uklid-instalaci-z-webu"},
      {"--uklid-instalaci-z-webu", "x", "--uklid-instalaci-z-webu"},
  };
  for (const auto& args : forms) EXPECT_EQ(wait_exit(start(box, args), 20s), 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(read_all(box.log()).find("druhé spuštění"), std::string::npos) << "no second start was handed over";
  kill(running, SIGTERM);
  EXPECT_EQ(wait_exit(running, 20s), 0);
}

TEST(Program, NearMissesOfTheSwitchStartTheApplication) {
  if (!has_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  for (const char* arg : {"-uklid-instalaci-z-webu", "--uklid-instalaci-z-webux", "--Uklid-instalaci-z-webu"}) {
    Sandbox box;
    pid_t pid = start(box, {arg});
    Uklid uklid{pid};
    EXPECT_TRUE(wait_for_text(box.log(), kStartLine, 30s)) << arg;
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_exit(pid, 20s), 0) << arg;
  }
}
