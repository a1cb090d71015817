#pragma once
// Running the real program in a sandbox of its own folders, and looking at what it did.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pomocnik {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Sandbox {
  fs::path root;
  Sandbox() {
    char tmpl[] = "/tmp/korvelin-program-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root / "config");
    fs::create_directories(root / "data");
  }
  // The program's web and engine processes can still be writing their last files when it has
  // exited; a throwing destructor would abort the whole test binary.
  ~Sandbox() {
    for (int i = 0; i < 50; ++i) {
      std::error_code ec;
      fs::remove_all(root, ec);
      if (!ec) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  fs::path local() const { return root / "data" / "cz.lumeka.korvelin"; }
  fs::path roaming() const { return root / "config" / "cz.lumeka.korvelin"; }
  fs::path log() const { return local() / "engine.log"; }
};

// Starts the program (optionally through a command prefix such as a nested X server).
inline pid_t start(const Sandbox& box, std::vector<std::string> args, std::vector<std::string> prefix = {},
                   std::map<std::string, std::string> env = {}) {
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    setenv("XDG_DATA_HOME", (box.root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (box.root / "config").c_str(), 1);
    for (auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<std::string> all = prefix;
    all.push_back(KORVELIN_BIN);
    for (auto& a : args) all.push_back(a);
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Exit code, or -1 when it did not end in time.
inline int wait_exit(pid_t pid, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(50ms);
  }
  return -1;
}

inline std::string read_all(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return ready();
}

inline bool wait_for_text(const fs::path& file, const std::string& text, std::chrono::milliseconds limit) {
  return wait_until([&] { return read_all(file).find(text) != std::string::npos; }, limit);
}

inline bool has_display() { return std::getenv("DISPLAY") && std::getenv("DBUS_SESSION_BUS_ADDRESS"); }

// Output of a shell command.
inline std::string shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Process ids whose parent is `parent`.
inline std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> kids;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat = read_all(e.path() / "stat");
    auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state;
    pid_t ppid;
    rest >> state >> ppid;
    if (ppid == parent && state != 'Z') kids.push_back(std::stoi(name));
  }
  return kids;
}

// The first process below `root` whose command line mentions `what`.
inline pid_t descendant(pid_t root, const std::string& what) {
  std::vector<pid_t> queue = {root};
  while (!queue.empty()) {
    pid_t p = queue.back();
    queue.pop_back();
    for (pid_t kid : children_of(p)) {
      if (read_all("/proc/" + std::to_string(kid) + "/cmdline").find(what) != std::string::npos) return kid;
      queue.push_back(kid);
    }
  }
  return -1;
}

inline bool alive(pid_t pid) {
  std::string stat = read_all("/proc/" + std::to_string(pid) + "/stat");
  auto close = stat.rfind(')');
  return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] != 'Z';
}

// Ends a started program's whole process group when a test leaves early.
struct Uklid {
  pid_t pid;
  ~Uklid() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(-pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

constexpr const char* kStartLine = "[okno] srovnávám při startu (okno je ještě skryté)";

}  // namespace pomocnik
