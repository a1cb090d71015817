// Start-up of the program against two WebKitGTK windows, all measured in one run:
//   window shown  – from fork to the first top-level window of the process mapped on screen; the
//                   fair floor maps its window once its page has loaded (a window with its page in
//                   it, as the program shows its main view), the bare window before its page exists,
//   memory        – PSS of the whole process tree (shell, web processes, engine) once settled,
// each as the median of several alternating runs with its min–max, the ratio of the medians and the
// median of each pair's own ratio.
// Run under a display and a session bus (make bench provides both).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  int runs = 5;
  double settle_s = 8;  // memory is read this long after the start
  fs::path program;
  fs::path floor;      // the fair floor: shown once its page has loaded
  fs::path reference;  // the bare window: shown before its page exists
};

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> kids;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(e.path() / "stat");
    std::string s((std::istreambuf_iterator<char>(stat)), {});
    auto close = s.rfind(')');
    if (close == std::string::npos || close + 2 >= s.size()) continue;
    std::istringstream rest(s.substr(close + 2));
    char state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) kids.push_back(std::stoi(name));
  }
  return kids;
}

std::vector<pid_t> process_tree(pid_t root) {
  std::vector<pid_t> all{root};
  for (std::size_t i = 0; i < all.size(); ++i)
    for (pid_t k : children_of(all[i])) all.push_back(k);
  return all;
}

// Proportional set size: a page shared by n processes counts 1/n in each, so the tree's sum
// counts the libraries it shares once rather than once per process as RSS does.
long pss_kib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
  return 0;
}

std::string process_name(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

struct Memory {
  long pss_kib = 0;
  int processes = 0;
  std::map<std::string, long> by_name;  // where the memory sits: shell, web processes, engine
};

Memory tree_memory(pid_t root) {
  Memory m;
  for (pid_t p : process_tree(root)) {
    long k = pss_kib(p);
    m.pss_kib += k;
    m.by_name[process_name(p)] += k;
    ++m.processes;
  }
  return m;
}

// Watches the root window for top-level windows being mapped.
class MapWatch {
 public:
  MapWatch() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    wm_pid_ = XInternAtom(display_, "_NET_WM_PID", False);
    XSync(display_, True);
  }
  ~MapWatch() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }

  void drain() {
    XSync(display_, False);
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
    }
  }

  // Milliseconds from t0 to the first normal window of `pid` being mapped on screen, or nullopt.
  // A window the program keeps hidden is mapped far off screen, so a map alone is not "shown":
  // it counts once the window is both mapped and placed where the screen is.
  std::optional<double> wait_for(pid_t pid, Clock::time_point t0, double timeout_ms) {
    int fd = ConnectionNumber(display_);
    std::map<Window, Place> places;
    while (ms_since(t0) < timeout_ms) {
      while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
        Window w;
        if (e.type == MapNotify && !e.xmap.override_redirect) {
          w = e.xmap.window;
          if (owner(w) != pid) continue;
          XWindowAttributes a;
          if (!XGetWindowAttributes(display_, w, &a)) continue;
          places[w] = {true, a.x, a.y, a.width, a.height};
        } else if (e.type == ConfigureNotify && places.count(e.xconfigure.window)) {
          w = e.xconfigure.window;
          places[w] = {places[w].mapped, e.xconfigure.x, e.xconfigure.y, e.xconfigure.width, e.xconfigure.height};
        } else if (e.type == UnmapNotify && places.count(e.xunmap.window)) {
          w = e.xunmap.window;
          places[w].mapped = false;
        } else {
          continue;
        }
        if (on_screen(places[w])) return ms_since(t0);
      }
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 20);
    }
    return std::nullopt;
  }

 private:
  struct Place {
    bool mapped = false;
    int x = 0, y = 0, width = 0, height = 0;
  };

  bool on_screen(const Place& p) const {
    int sw = DisplayWidth(display_, DefaultScreen(display_));
    int sh = DisplayHeight(display_, DefaultScreen(display_));
    return p.mapped && p.x < sw && p.y < sh && p.x + p.width > 0 && p.y + p.height > 0;
  }

  long owner(Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display_, w, wm_pid_, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1 && format == 32)
      pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
  }

  Display* display_;
  Atom wm_pid_ = None;
};

struct Run {
  std::optional<double> shown_ms;
  std::optional<double> page_ms;  // a reference window's page loaded, from the fork
  Memory memory;
  bool safeguard = false;  // shown by the shell's 2 s safeguard, not by the page
};

std::optional<long> printed(const std::string& output, const std::string& what) {
  auto at = output.find(what + " ");
  if (at == std::string::npos) return std::nullopt;
  return std::atol(output.c_str() + at + what.size() + 1);
}

void end_tree(pid_t root) {
  auto tree = process_tree(root);
  kill(root, SIGTERM);
  auto t0 = Clock::now();
  int status;
  while (waitpid(root, &status, WNOHANG) == 0 && ms_since(t0) < 5000)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (waitpid(root, &status, WNOHANG) == 0) {
    kill(root, SIGKILL);
    waitpid(root, &status, 0);
  }
  // Web processes and the engine end with the program; make sure before the next run starts.
  t0 = Clock::now();
  for (pid_t p : tree) {
    if (p == root) continue;
    while (kill(p, 0) == 0 && ms_since(t0) < 3000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (kill(p, 0) == 0) kill(p, SIGKILL);
  }
}

// With `output`, the program's standard output is kept there (the bare window prints its times).
Run measure(MapWatch& watch, const Options& o, const fs::path& bin, const std::function<void()>& in_child,
            std::string* output = nullptr) {
  int out[2] = {-1, -1};
  if (output && pipe2(out, O_CLOEXEC) != 0) output = nullptr;
  watch.drain();
  auto t0 = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    in_child();
    int null = open("/dev/null", O_WRONLY);
    dup2(output ? out[1] : null, 1);
    dup2(null, 2);
    execl(bin.c_str(), bin.c_str(), nullptr);
    _exit(127);
  }
  if (output) close(out[1]);
  Run r;
  r.shown_ms = watch.wait_for(pid, t0, o.settle_s * 1000 + 10000);
  double left = o.settle_s * 1000 - ms_since(t0);
  if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
  r.memory = tree_memory(pid);
  if (output) {
    // A few short lines, long written: the pipe holds them all.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) output->append(buf, static_cast<std::size_t>(n));
    close(out[0]);
  }
  end_tree(pid);
  return r;
}

// A reference window: it prints on its own clock when it was mapped and when its page had loaded.
// Its clock starts after exec and the loader, so the page's time is placed on the fork's clock by
// the map, an event both clocks saw.
Run measure_reference(MapWatch& watch, const Options& o, const fs::path& bin) {
  std::string output;
  Run r = measure(watch, o, bin, [] {}, &output);
  auto shown = printed(output, "shown"), ready = printed(output, "ready");
  if (r.shown_ms && shown && ready) r.page_ms = *r.shown_ms - static_cast<double>(*shown) + static_cast<double>(*ready);
  return r;
}

Run measure_program(MapWatch& watch, const Options& o) {
  char tmpl[] = "/tmp/korvelin-bench-XXXXXX";
  fs::path root = mkdtemp(tmpl);
  Run r = measure(watch, o, o.program, [&] {
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  });
  std::ifstream log(root / "data" / "cz.lumeka.korvelin" / "engine.log");
  std::string line;
  while (std::getline(log, line))
    if (line.find("srovnávám v POJISTCE") != std::string::npos) r.safeguard = true;
  std::error_code ec;
  fs::remove_all(root, ec);
  return r;
}

struct Spread {
  double median = 0, min = 0, max = 0;
  int n = 0;
};

Spread spread(std::vector<double> v) {
  Spread s;
  s.n = static_cast<int>(v.size());
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.min = v.front();
  s.max = v.back();
  s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  return s;
}

// The ratio of the medians, and the median with min–max of each alternating pair's own ratio: on a
// busy machine the pair's ratio is the steadier figure, both programs having met the same load.
void print_row(const char* what, const char* unit, const std::vector<double>& ours, const std::vector<double>& ref,
               const char* ref_name, const char* goal) {
  auto present = [](std::vector<double> v) {
    v.erase(std::remove(v.begin(), v.end(), 0.0), v.end());
    return v;
  };
  Spread a = spread(present(ours)), b = spread(present(ref));
  std::vector<double> pairs;
  for (std::size_t i = 0; i < ours.size() && i < ref.size(); ++i)
    if (ref[i] > 0 && ours[i] > 0) pairs.push_back(ours[i] / ref[i]);
  Spread p = spread(pairs);
  std::printf("startup: %-20s korvelin %6.0f %s [%.0f–%.0f]  %-11s %6.0f %s [%.0f–%.0f]  ratio %.2f, per pair %.2f [%.2f–%.2f]%s%s%s\n",
              what, a.median, unit, a.min, a.max, ref_name, b.median, unit, b.min, b.max,
              b.median > 0 ? a.median / b.median : 0.0, p.median, p.min, p.max, *goal ? "  (goal " : "", goal,
              *goal ? ")" : "");
}

int usage() {
  std::fprintf(stderr, "usage: mereni_startu [--runs N] [--settle SECONDS] [PROGRAM]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path here = fs::canonical("/proc/self/exe").parent_path();
  Options o;
  o.program = here.parent_path() / "korvelin";
  o.floor = here / "okno_se_strankou";
  o.reference = here / "minimalni_okno";
  if (const char* n = std::getenv("KORVELIN_BENCH_RUNS")) o.runs = std::max(1, std::atoi(n));
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc)
      o.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--settle" && i + 1 < argc)
      o.settle_s = std::max(1.0, std::atof(argv[++i]));
    else if (!a.empty() && a[0] != '-')
      o.program = a;
    else
      return usage();
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "needs a display: run under xvfb-run (make bench does)\n");
    return 2;
  }
  MapWatch watch;
  if (!watch.ok()) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }

  // The fair floor shows its window once its page has loaded, as the program does; the bare window
  // shows itself before its page exists and stays as the older, lower reference.
  enum { kProgram, kFloor, kBare, kKinds };
  const char* names[kKinds] = {"korvelin", "fair floor", "bare window"};
  std::vector<double> shown[kKinds], pss[kKinds], procs[kKinds];
  std::map<std::string, std::vector<double>> parts[kKinds];
  int missing[kKinds] = {}, safeguard = 0;
  // Alternating runs so that whatever else the machine does weighs on all alike. A run without a
  // shown window counts as 0 in its pair and drops out of the pair's ratio.
  for (int i = 0; i < o.runs; ++i) {
    Run runs[kKinds] = {measure_program(watch, o), measure_reference(watch, o, o.floor),
                        measure_reference(watch, o, o.reference)};
    safeguard += runs[kProgram].safeguard;
    for (int k = 0; k < kKinds; ++k) {
      if (!runs[k].shown_ms) ++missing[k];
      shown[k].push_back(runs[k].shown_ms.value_or(0));
      pss[k].push_back(runs[k].memory.pss_kib / 1024.0);
      procs[k].push_back(runs[k].memory.processes);
      for (const auto& [name, kib] : runs[k].memory.by_name) parts[k][name].push_back(kib / 1024.0);
    }
  }

  std::printf("startup: %d alternating runs each, median [min–max]; memory %.0f s after the start, no account\n", o.runs,
              o.settle_s);
  print_row("window shown", "ms", shown[kProgram], shown[kFloor], names[kFloor], "≤ 1.2");
  print_row("window shown", "ms", shown[kProgram], shown[kBare], names[kBare], "");
  char memory_row[64];
  std::snprintf(memory_row, sizeof memory_row, "PSS of the tree (%.0f s)", o.settle_s);
  print_row(memory_row, "MB", pss[kProgram], pss[kFloor], names[kFloor], "≤ 1.1");
  std::printf("startup: processes in the tree     korvelin %.0f   fair floor %.0f   bare window %.0f\n",
              spread(procs[kProgram]).median, spread(procs[kFloor]).median, spread(procs[kBare]).median);
  for (int k = 0; k < kKinds; ++k) {
    std::printf("startup: PSS by process (median MB) %-12s", names[k]);
    for (const auto& [name, values] : parts[k]) std::printf("  %s %.0f", name.c_str(), spread(values).median);
    std::printf("  = %.0f\n", spread(pss[k]).median);
  }
  if (safeguard) std::printf("startup: %d of %d runs shown by the 2 s safeguard, not by the page\n", safeguard, o.runs);
  if (missing[kProgram] || missing[kFloor] || missing[kBare]) {
    std::printf("startup: no window shown in %d runs of korvelin, %d of the fair floor and %d of the bare window\n",
                missing[kProgram], missing[kFloor], missing[kBare]);
    return 1;
  }
  return 0;
}
