// The real engine under supervision: start contract, restarts, stop and start on command.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "engine_supervision/hlidani.h"
#include "engine_supervision/klic_a_port.h"
#include "engine_supervision/motor.h"
#include "engine_supervision/start_motoru.h"
#include "common/stav_aplikace.h"

namespace fs = std::filesystem;
using namespace app_lib;
using namespace std::chrono_literals;

namespace {

// Streams to the end instead of asking for the size, which matters for /proc files because they
// report a size of 0. A file that cannot be opened gives an empty string.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

// Status code of a GET to 127.0.0.1, or 0 when nothing answers.
int http_status(uint16_t port, const std::string& target, const std::string& headers = {}) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return 0;
  }
  std::string req = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + headers + "Connection: close\r\n\r\n";
  (void)write(fd, req.data(), req.size());
  char buf[64] = {};
  ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  // In "HTTP/1.1 200 OK" the code occupies characters 9 to 11, so at least 12 bytes are needed;
  // atoi stops at the space after it.
  if (n < 12) return 0;
  return std::atoi(buf + 9);
}

// Reads the environment the process was started with, as NUL-separated entries. Splitting at the
// first '=' keeps any later ones in the value.
std::map<std::string, std::string> environment_of(pid_t pid) {
  std::map<std::string, std::string> env;
  std::string raw = read_all("/proc/" + std::to_string(pid) + "/environ");
  std::size_t start = 0;
  while (start < raw.size()) {
    auto end = raw.find('\0', start);
    std::string entry = raw.substr(start, end - start);
    auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    start = end == std::string::npos ? raw.size() : end + 1;
  }
  return env;
}

// Each argument in cmdline ends with a NUL, and the first one is the program itself.
std::vector<std::string> arguments_of(pid_t pid) {
  std::vector<std::string> args;
  std::string raw = read_all("/proc/" + std::to_string(pid) + "/cmdline");
  std::size_t start = 0;
  while (start < raw.size()) {
    auto end = raw.find('\0', start);
    args.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

// Gives each test a headless app with its own data folders and the states the engine code looks
// up. Tests then drive a real Node process and observe it from outside: through HTTP, /proc and
// the log. Restart and end events arrive on other threads, so results are polled for, not read
// straight after an action.
class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here leaves app null, which is why TearDown checks it before touching any state.
    if (!fs::exists(fs::path(KORVELIN_BUILD) / "node")) GTEST_SKIP() << "the pinned Node runtime is not built";
    char tmpl[] = "/tmp/korvelin-motor-XXXXXX";
    root = mkdtemp(tmpl);
    // The local data folder, and with it the log, is expected under "data"; the roaming folder is
    // expected under "config".
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("PORT", "1", 1);  // inherited by the program: the engine must get its own
    framework::Context k;
    k.identifier = "cz.lumeka.korvelin";
    app = std::make_unique<framework::App>(framework::App::headless(k));
    auto& s = app->states();
    s.manage<EngineChild>();
    s.manage<EnginePort>();
    // A fixed key lets the tests send it in requests and search the log for it.
    s.manage<KlicMotoru>(std::string(64, 'e'));
    s.manage<ShuttingDown>();
    s.manage<EngineSkoncil>();
    s.manage<EngineRestarts>();
    s.manage<StavStehovani>();
  }
  void TearDown() override {
    if (!app) return;
    // Set before the kill so that the end event does not plan a restart during clean-up. The pause
    // below lets that event be handled before its log folder is removed.
    app->state<ShuttingDown>().value = true;
    if (auto c = app->state<EngineChild>().child) (void)c->kill();
    std::this_thread::sleep_for(200ms);
    fs::remove_all(root);
  }
  fs::path log() const { return root / "data" / "cz.lumeka.korvelin" / "engine.log"; }
  // Takes the lock because a restart thread may be replacing the child; -1 means none is stored.
  pid_t child_pid() {
    auto& e = app->state<EngineChild>();
    std::lock_guard lock(e.mutex);
    return e.child ? e.child->pid() : -1;
  }
  bool wait_for(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (ready()) return true;
      std::this_thread::sleep_for(50ms);
    }
    // One last check after the deadline, so a condition that came true during the final sleep
    // still counts.
    return ready();
  }
  // A spawned process is not yet a listening one, so tests wait for an authorised 200 before they
  // kill or question the engine.
  bool healthy(uint16_t port) {
    return wait_for([&] { return http_status(port, "/api/health?klic=" + std::string(64, 'e')) == 200; }, 15s);
  }

  fs::path root;
  std::unique_ptr<framework::App> app;
};

}  // namespace

TEST_F(Engine, StartsWithTheScriptFiveVariablesAndTheKeyOnLoopbackOnly) {
  uint16_t port = vyber_port();
  app->state<EnginePort>().value = port;
  ASSERT_TRUE(spust_motor(*app, port).ok());
  ASSERT_TRUE(healthy(port)) << read_all(log());
  pid_t pid = child_pid();
  auto args = arguments_of(pid);
  // The young generation is bounded; the old one keeps Node's default for large syncs.
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[1], "--max-semi-space-size=1");
  EXPECT_EQ(fs::path(args[2]), fs::path(KORVELIN_BUILD) / "engine" / "server.cjs");
  auto env = environment_of(pid);
  EXPECT_EQ(env["KORVELIN_DATA"], (root / "data" / "cz.lumeka.korvelin").string());
  EXPECT_EQ(env["KORVELIN_DATA_PUVODNI"], (root / "config" / "cz.lumeka.korvelin").string());
  EXPECT_EQ(env["PORT"], std::to_string(port));
  EXPECT_EQ(env["KORVELIN_KLIC"], std::string(64, 'e'));
  EXPECT_EQ(env["KORVELIN_PARENT_PID"], std::to_string(getpid()));

  // No key and a wrong key both give 401; the right one is accepted in the header and in the
  // query.
  EXPECT_EQ(http_status(port, "/api/health"), 401);
  EXPECT_EQ(http_status(port, "/api/health", "Authorization: Bearer " + std::string(64, 'f') + "\r\n"), 401);
  EXPECT_EQ(http_status(port, "/api/health", "Authorization: Bearer " + std::string(64, 'e') + "\r\n"), 200);
  EXPECT_EQ(http_status(port, "/api/health?klic=" + std::string(64, 'e')), 200);

  // Bound to the loopback address only, not to every address.
  char hex[16];
  std::snprintf(hex, sizeof hex, ":%04X", port);
  std::string tcp = read_all("/proc/net/tcp") + read_all("/proc/net/tcp6");
  EXPECT_NE(tcp.find(std::string("0100007F") + hex), std::string::npos);
  EXPECT_EQ(tcp.find(std::string("00000000") + hex), std::string::npos);
  auto text = read_all(log());
  for (const char* line : {"data_dir = ", "server_js = ", "server_js exists = true", "sidecar spawned on port "})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find(std::string(64, 'e')), std::string::npos) << "the key never reaches the log";
}

// The restart count is not cleared by a healthy start, so five kills use it up and the sixth
// raises it to 6, above the limit of 5. The restart port comes from the engine's listening line,
// or from the watcher's own copy while EnginePort is 0.
TEST_F(Engine, RestartsFiveTimesOnTheSamePortThenGivesUp) {
  uint16_t port = vyber_port();
  ASSERT_TRUE(spust_motor(*app, port).ok());
  ASSERT_TRUE(healthy(port));
  for (int attempt = 1; attempt <= 6; ++attempt) {
    pid_t pid = child_pid();
    ASSERT_GT(pid, 0);
    // Counted before the kill, so a restart is recognised by a new line and not by one left from
    // an earlier attempt.
    int spawned = count(read_all(log()), "sidecar spawned on port " + std::to_string(port));
    kill(pid, SIGKILL);
    if (attempt <= 5) {
      ASSERT_TRUE(wait_for([&] { return count(read_all(log()), "sidecar spawned on port " + std::to_string(port)) > spawned; }, 6s))
          << "attempt " << attempt;
      EXPECT_NE(read_all(log()).find("restartuji engine (pokus " + std::to_string(attempt) + ") na portu " + std::to_string(port)),
                std::string::npos);
      // The next round must kill the new engine; by now it is stored, because the spawn line is
      // logged after the child is recorded.
      ASSERT_TRUE(healthy(port)) << "attempt " << attempt;
    } else {
      ASSERT_TRUE(wait_for([&] { return read_all(log()).find("engine padá opakovaně — už ho nerestartuji") != std::string::npos; }, 6s));
      // Longer than the 2 s a restart thread sleeps, so a restart planned by mistake would have
      // shown up.
      std::this_thread::sleep_for(2500ms);
      EXPECT_EQ(count(read_all(log()), "sidecar spawned on port "), spawned) << "no sixth restart";
    }
  }
  EXPECT_NE(read_all(log()).find("TERMINATED "), std::string::npos);
}

TEST_F(Engine, StopAndStartOnCommand) {
  uint16_t port = vyber_port();
  app->state<EnginePort>().value = port;
  ASSERT_TRUE(spust_motor(*app, port).ok());
  ASSERT_TRUE(healthy(port));
  auto start = std::chrono::steady_clock::now();
  auto stopped = zastav_motor(*app);
  ASSERT_TRUE(stopped.ok());
  EXPECT_TRUE(*stopped);
  // The stop returns when the end event arrives, well before its 5 s limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  // Outlasts the restart delay, so the missing log line and the silent port show that the stop did
  // not lead to a restart.
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(read_all(log()).find("restartuji engine"), std::string::npos);
  EXPECT_EQ(http_status(port, "/api/health?klic=" + std::string(64, 'e')), 0);
  // EngineSkoncil is still true from the first stop, so the first poll succeeds.
  EXPECT_EQ(zastav_motor(*app).value(), true) << "a second stop finds nothing and answers at once";

  ASSERT_TRUE(spust_motor_znovu(*app).ok());
  ASSERT_TRUE(healthy(port)) << "same port and key";
  // If the flag stayed set, a later crash of this engine would not be followed by a restart.
  EXPECT_FALSE(app->state<ShuttingDown>().value.load());
}

TEST_F(Engine, AStartOnceTheProgramIsEndingStartsNoEngine) {
  // The exit path kills the stored child; a child spawned after it looked would run on alone.
  app->state<ShuttingDown>().value = true;
  // The refusal comes under the child lock, just before the spawn. The log already holds the path
  // lines by then, so the test looks for the spawn line in particular.
  EXPECT_FALSE(spust_motor(*app, vyber_port()).ok());
  EXPECT_EQ(child_pid(), -1);
  EXPECT_EQ(read_all(log()).find("sidecar spawned"), std::string::npos) << read_all(log());
}

TEST_F(Engine, ARestartPlannedBeforeAStartOnCommandDoesNotStartASecondEngine) {
  uint16_t port = vyber_port();
  app->state<EnginePort>().value = port;
  ASSERT_TRUE(spust_motor(*app, port).ok());
  ASSERT_TRUE(healthy(port));
  kill(child_pid(), SIGKILL);
  // This line is written after EngineSkoncil is set, so the start below sees the stored child as
  // ended. Starting any earlier could answer success without spawning anything.
  ASSERT_TRUE(wait_for([&] { return read_all(log()).find("restartuji engine (pokus 1)") != std::string::npos; }, 5s));
  // Within the 2 s the restart thread sleeps: an engine is started by command.
  ASSERT_TRUE(spust_motor_znovu(*app).ok());
  ASSERT_TRUE(healthy(port));
  // Lets the sleeping restart thread wake. It finds a higher generation than the one it was
  // planned for and gives up, leaving two spawns: the first start and the one by command.
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(count(read_all(log()), "sidecar spawned on port "), 2) << read_all(log());
  EXPECT_NE(read_all(log()).find("restart enginu vynechán"), std::string::npos);
}

TEST_F(Engine, StartingAgainAfterTheEngineDiedForGoodStartsOne) {
  uint16_t port = vyber_port();
  app->state<EnginePort>().value = port;
  // The next end raises the count to 6, so the watcher gives up at once and the dead child stays
  // stored.
  app->state<EngineRestarts>().value = 5;  // the restarts are used up
  ASSERT_TRUE(spust_motor(*app, port).ok());
  ASSERT_TRUE(healthy(port));
  kill(child_pid(), SIGKILL);
  ASSERT_TRUE(wait_for([&] { return read_all(log()).find("už ho nerestartuji") != std::string::npos; }, 5s));
  ASSERT_TRUE(spust_motor_znovu(*app).ok());
  EXPECT_TRUE(healthy(port)) << "a stored record of a dead engine is no running engine";
}

TEST_F(Engine, ASquattedPortIsLeftAndThePortFollowsTheEngineAndTheDataFolderIsPrivate) {
  fs::path local = root / "data" / "cz.lumeka.korvelin";
  fs::create_directories(local);
  // Starts the folder at mode 0755, so the final check proves that an existing folder is tightened
  // to 0700 and not just created that way.
  fs::permissions(local, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  // Another local process took the chosen port between the probe and the start.
  int squatter = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  // The port stays 0 from the initialiser, so the kernel picks one and getsockname below reports
  // it.
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(squatter, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(squatter, 8), 0);
  socklen_t len = sizeof a;
  getsockname(squatter, reinterpret_cast<sockaddr*>(&a), &len);
  uint16_t obsazeny = ntohs(a.sin_port);
  app->state<EnginePort>().value = obsazeny;
  ASSERT_TRUE(spust_motor(*app, obsazeny).ok());
  // EnginePort changes when the watcher reads the engine's listening line with the port it took
  // instead.
  ASSERT_TRUE(wait_for([&] { return app->state<EnginePort>().value.load() != obsazeny; }, 15s)) << read_all(log());
  uint16_t novy = app->state<EnginePort>().value.load();
  EXPECT_TRUE(healthy(novy)) << read_all(log());
  // Held open until the engine has answered elsewhere; closing it sooner could let the engine bind
  // the original port, and EnginePort would not change.
  close(squatter);
  EXPECT_EQ(fs::status(local).permissions(), fs::perms::owner_all);
}
