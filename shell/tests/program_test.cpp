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

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Sandbox {
  fs::path root;
  Sandbox() {
    char tmpl[] = "/tmp/korvelin-program-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root / "config");
  }
  ~Sandbox() { fs::remove_all(root); }
  fs::path local() const { return root / "data" / "cz.lumeka.korvelin"; }
  fs::path log() const { return local() / "engine.log"; }
};

pid_t start(const Sandbox& box, std::vector<std::string> args) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("XDG_DATA_HOME", (box.root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (box.root / "config").c_str(), 1);
    std::vector<char*> argv;
    std::string bin = KORVELIN_BIN;
    argv.push_back(bin.data());
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// Exit code, or -1 when it did not end in time.
int wait_exit(pid_t pid, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(50ms);
  }
  return -1;
}

std::string read_all(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool wait_for_text(const fs::path& file, const std::string& text, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (read_all(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

bool has_display() { return std::getenv("DISPLAY") && std::getenv("DBUS_SESSION_BUS_ADDRESS"); }

const char* kStartLine = "[okno] srovnávám při startu (okno je ještě skryté)";

}  // namespace

TEST(Program, StartsWithAHiddenMainWindowAndEndsCleanlyOnSigterm) {
  if (!has_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  Sandbox box;
  pid_t pid = start(box, {});
  ASSERT_TRUE(wait_for_text(box.log(), kStartLine, 30s)) << read_all(box.log());
  EXPECT_TRUE(fs::is_directory(box.local()));
  std::regex line(R"((^|\n)\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \[okno\] srovnávám při startu \(okno je ještě skryté\)\n)");
  EXPECT_TRUE(std::regex_search(read_all(box.log()), line)) << read_all(box.log());
  if (system("command -v xdotool >/dev/null") == 0) {
    EXPECT_EQ(system("xdotool search --name '^korvelino$' >/dev/null"), 0) << "the main window exists";
  }
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_exit(pid, 20s), 0);
}

TEST(Program, TheCleanupSwitchRunsAloneWhereverItStands) {
  if (!has_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  Sandbox box;
  // A running instance must not receive the cleanup run as a second start.
  pid_t running = start(box, {});
  ASSERT_TRUE(wait_for_text(box.log(), kStartLine, 30s));
  const std::vector<std::vector<std::string>> forms = {
      {"--uklid-instalaci-z-webu"},
      {"a", "--uklid-instalaci-z-webu"},
      {"--uklid-instalaci-z-webu", "x", "--uklid-instalaci-z-webu"},
  };
  auto before = read_all(box.log());
  for (const auto& args : forms) EXPECT_EQ(wait_exit(start(box, args), 20s), 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(read_all(box.log()), before) << "no second start was handed over";
  kill(running, SIGTERM);
  EXPECT_EQ(wait_exit(running, 20s), 0);
}

TEST(Program, NearMissesOfTheSwitchStartTheApplication) {
  if (!has_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  for (const char* arg : {"-uklid-instalaci-z-webu", "--uklid-instalaci-z-webux", "--Uklid-instalaci-z-webu"}) {
    Sandbox box;
    pid_t pid = start(box, {arg});
    EXPECT_TRUE(wait_for_text(box.log(), kStartLine, 30s)) << arg;
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_exit(pid, 20s), 0) << arg;
  }
}
