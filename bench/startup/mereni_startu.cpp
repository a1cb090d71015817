// Start-up of the program against the minimal WebKitGTK window, measured in one run:
// milliseconds to the window shown and to the page ready, and resident memory 4 s after start.
// Run under a display (make bench provides one).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

long resident_kib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Resident memory of a process and all its children (web processes, the engine).
long resident_tree_kib(pid_t root) {
  long total = resident_kib(root);
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(e.path() / "stat");
    std::string s((std::istreambuf_iterator<char>(stat)), {});
    auto close = s.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(s.substr(close + 2));
    char state;
    pid_t ppid;
    rest >> state >> ppid;
    if (ppid == root) total += resident_tree_kib(std::stoi(name));
  }
  return total;
}

pid_t launch(const std::string& program, const std::string& out_file) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!out_file.empty()) freopen(out_file.c_str(), "w", stdout);
    execl(program.c_str(), program.c_str(), nullptr);
    _exit(127);
  }
  return pid;
}

struct Result {
  double shown_ms = -1, ready_ms = -1;
  long rss_kib = 0;
};

double log_time_ms(const std::string& line) {
  // "2026-12-17 09:05:03.007 …" → milliseconds of the day
  int h, m, s, ms;
  if (std::sscanf(line.c_str() + 11, "%d:%d:%d.%d", &h, &m, &s, &ms) != 4) return -1;
  return ((h * 60.0 + m) * 60.0 + s) * 1000.0 + ms;
}

Result measure_program(const fs::path& bin) {
  char tmpl[] = "/tmp/korvelin-bench-XXXXXX";
  fs::path root = mkdtemp(tmpl);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  auto wall = std::chrono::system_clock::now();
  auto since_midnight = wall.time_since_epoch() % std::chrono::hours(24);
  std::time_t t = std::chrono::system_clock::to_time_t(wall);
  std::tm local{};
  localtime_r(&t, &local);
  double start_ms = ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec) * 1000.0 +
                    std::chrono::duration_cast<std::chrono::milliseconds>(since_midnight).count() % 1000;
  pid_t pid = launch(bin, "/dev/null");
  std::this_thread::sleep_for(std::chrono::seconds(4));
  Result r;
  r.rss_kib = resident_tree_kib(pid);
  std::ifstream log(root / "data" / "cz.lumeka.korvelin" / "engine.log");
  std::string line;
  while (std::getline(log, line)) {
    bool ready = line.find("srovnávám v app_ready") != std::string::npos;
    bool safeguard = line.find("srovnávám v POJISTCE") != std::string::npos;
    if ((ready || safeguard) && r.shown_ms < 0) r.shown_ms = log_time_ms(line) - start_ms;
    if (ready && r.ready_ms < 0) r.ready_ms = log_time_ms(line) - start_ms;
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  fs::remove_all(root);
  return r;
}

Result measure_reference(const fs::path& bin) {
  std::string out = "/tmp/korvelin-bench-reference.txt";
  pid_t pid = launch(bin, out);
  std::this_thread::sleep_for(std::chrono::seconds(4));
  Result r;
  r.rss_kib = resident_tree_kib(pid);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  std::ifstream in(out);
  std::string word;
  long value;
  while (in >> word >> value) (word == "shown" ? r.shown_ms : r.ready_ms) = static_cast<double>(value);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path here = fs::canonical("/proc/self/exe").parent_path();
  fs::path program = argc > 1 ? fs::path(argv[1]) : here.parent_path() / "korvelin";
  fs::path reference = here / "minimalni_okno";
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "needs a display: run under xvfb-run (make bench does)\n");
    return 2;
  }
  Result ref = measure_reference(reference);
  Result ours = measure_program(program);
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("startup: window shown   %7.0f ms vs %7.0f ms reference  ratio %.2f\n", ours.shown_ms, ref.shown_ms,
              ratio(ours.shown_ms, ref.shown_ms));
  std::printf("startup: page ready     %7.0f ms vs %7.0f ms reference  ratio %.2f\n", ours.ready_ms, ref.ready_ms,
              ratio(ours.ready_ms, ref.ready_ms));
  std::printf("startup: resident (4 s) %7ld KiB vs %7ld KiB reference ratio %.2f (ours includes the engine)\n",
              ours.rss_kib, ref.rss_kib, ratio(static_cast<double>(ours.rss_kib), static_cast<double>(ref.rss_kib)));
  return 0;
}
