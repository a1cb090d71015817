/*
 * Runs a script against the database in a child process under a time limit and turns the outcome
 * into success or a readable error. srovnej_databazi takes one callback that prepares the command
 * and one that runs it, so the meaning of exit codes stays apart from process handling.
 * spust_do_konce is such a runner: it starts the program, drains both of its outputs, then reaps
 * it or kills it at the limit. What the child wrote to standard error is filtered before it enters
 * the message.
 */
#include "installation/srovnani_databaze.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "installation/soubory.h"
#include "common/protokol.h"

extern char** environ;

#include "framework/text.h"

namespace installation {

namespace {

std::string orizni(const icu::UnicodeString& u) {
  std::string s;
  u.toUTF8String(s);
  return std::string(framework::trim_white_space(s));
}

}  // namespace

// Each line is trimmed before the tests, so blank lines go too. The text "x ExperimentalWarning:
// y\n\n boom \n" gives the single line "boom".
std::vector<std::string> odfiltruj_varovani(std::string_view standardni_chyba) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(standardni_chyba.data(), static_cast<int32_t>(standardni_chyba.size())));
  std::vector<std::string> radky;
  int32_t pozice = 0;
  while (pozice <= text.length()) {
    int32_t konec = text.indexOf(u'\n', pozice);
    if (konec < 0) konec = text.length();
    std::string radek = orizni(text.tempSubString(pozice, konec - pozice));
    if (!radek.empty() && radek.find("ExperimentalWarning") == std::string::npos &&
        radek.find("--trace-warnings") == std::string::npos)
      radky.push_back(std::move(radek));
    // Stops after the last line. Text ending in a newline takes one more pass over an empty piece,
    // which the filter drops.
    if (konec == text.length()) break;
    pozice = konec + 1;
  }
  return radky;
}

framework::Result<void> srovnej_databazi(const PripravaNode& priprav, const SpustDoKonce& spust,
                                         const std::filesystem::path& databaze) {
  auto prikaz = priprav();
  if (!prikaz) return framework::error(prikaz.error());
  // The path travels in the environment and is not pasted into the script, so quotes or spaces in
  // it cannot change the script's text.
  prikaz->arg("-e").arg(kSkriptSrovnani).set_env("KORVELIN_DB", app_lib::preved_cestu_na_text(databaze));
  auto vystup = spust(*prikaz);
  if (!vystup) return framework::error(vystup.error());
  if (vystup->exit_code == 0) return {};
  // Code 3 has a message of its own and the error output is left out of it; other non-zero codes
  // are reported with that output.
  if (vystup->exit_code == 3) return framework::error("databázi drží jiný program");
  std::string radky;
  for (const auto& r : odfiltruj_varovani(vystup->stderr_bytes)) {
    if (!radky.empty()) radky += ' ';
    radky += r;
  }
  // A negative code means the child was ended by a signal, as spust_do_konce sets it. Exit code 1
  // with the output "boom" reads "kód Some(1): boom".
  std::string kod = vystup->exit_code >= 0 ? "Some(" + std::to_string(vystup->exit_code) + ")" : "None";
  return framework::error("kód " + kod + ": " + radky);
}

void zapis_stehovani(const std::filesystem::path& protokol, std::string_view zprava) {
  std::string radek = "[stěhování] ";
  radek += zprava;
  app_lib::zapis_do_protokolu(protokol, radek);
}

namespace {

// Owns both ends of a pipe. The value -1 marks an end that is not open, so the destructor closes
// just what is left, whichever return is taken.
struct Roura {
  int fd[2] = {-1, -1};
  ~Roura() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  void zavri(int i) {
    if (fd[i] >= 0) ::close(fd[i]);
    fd[i] = -1;
  }
};

std::string nelze_spustit(const framework::Command& prikaz, int kod) {
  return "program " + prikaz.program.string() + " nejde spustit: " + chyba_os(kod).popis;
}

}  // namespace

framework::Result<framework::Output> spust_do_konce(const framework::Command& prikaz,
                                                    std::chrono::milliseconds limit) {
  Roura vystup, chyby;
  // The close-on-exec flag keeps the original descriptors out of the started program. The copies
  // made by dup2 below do not carry the flag, so the child keeps those as its outputs 1 and 2.
  if (::pipe2(vystup.fd, O_CLOEXEC) != 0 || ::pipe2(chyby.fd, O_CLOEXEC) != 0)
    return framework::error(nelze_spustit(prikaz, errno));

  // The inherited environment with the command's variables on top.
  std::map<std::string, std::string> prostredi;
  for (char** e = environ; e && *e; ++e) {
    std::string_view radek(*e);
    // Splits at the first equals sign, because a value may contain more of them: "A=b=c" gives the
    // name "A" and the value "b=c".
    auto rovnitko = radek.find('=');
    if (rovnitko == std::string_view::npos) continue;
    prostredi[std::string(radek.substr(0, rovnitko))] = std::string(radek.substr(rovnitko + 1));
  }
  for (const auto& [jmeno, hodnota] : prikaz.env) prostredi[jmeno] = hodnota;
  std::vector<std::string> env_texty;
  for (const auto& [jmeno, hodnota] : prostredi) env_texty.push_back(jmeno + "=" + hodnota);
  // The pointers refer into env_texty, so they are taken only once that vector is complete;
  // growing it later could move the strings. The same holds for argumenty and argv.
  std::vector<char*> envp;
  for (auto& t : env_texty) envp.push_back(t.data());
  envp.push_back(nullptr);
  std::string program = prikaz.program.string();
  std::vector<std::string> argumenty{program};
  argumenty.insert(argumenty.end(), prikaz.args.begin(), prikaz.args.end());
  std::vector<char*> argv;
  for (auto& a : argumenty) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t akce;
  posix_spawn_file_actions_init(&akce);
  posix_spawn_file_actions_addopen(&akce, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&akce, vystup.fd[1], 1);
  posix_spawn_file_actions_adddup2(&akce, chyby.fd[1], 2);
  pid_t pid = 0;
  int r = ::posix_spawn(&pid, program.c_str(), &akce, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&akce);
  // posix_spawn returns the error number instead of setting errno, so r is what gets described.
  if (r != 0) return framework::error(nelze_spustit(prikaz, r));
  // The parent has to drop its own write ends. While one stays open, read never reports the end of
  // the output and the loop would run until the limit.
  vystup.zavri(1);
  chyby.zavri(1);

  framework::Output vysledek;
  auto konec = std::chrono::steady_clock::now() + limit;
  bool vyprselo = false;
  // Both pipes are watched together. Reading one to its end first could deadlock with a child
  // blocked on the other, full one.
  pollfd fds[2] = {{vystup.fd[0], POLLIN, 0}, {chyby.fd[0], POLLIN, 0}};
  std::string* cile[2] = {&vysledek.stdout_bytes, &vysledek.stderr_bytes};
  int otevrene = 2;
  char buf[65536];
  while (otevrene > 0) {
    auto zbyva = std::chrono::duration_cast<std::chrono::milliseconds>(konec - std::chrono::steady_clock::now());
    if (zbyva.count() <= 0) {
      vyprselo = true;
      break;
    }
    int n = ::poll(fds, 2, static_cast<int>(std::min<long long>(zbyva.count(), 1000)));
    if (n < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t m = ::read(fds[i].fd, buf, sizeof buf);
      if (m > 0) {
        cile[i]->append(buf, static_cast<std::size_t>(m));
      } else if (m == 0 || errno != EINTR) {
        // poll skips entries with a negative descriptor, so a finished pipe no longer wakes the
        // loop while the other is still read.
        fds[i].fd = -1;
        --otevrene;
      }
    }
  }
  // A child that closed its outputs may still hang: the limit holds for its end as well.
  int status = 0;
  while (!vyprselo) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= konec) {
      vyprselo = true;
      break;
    }
    ::usleep(10000);
  }
  if (vyprselo) {
    ::kill(pid, SIGKILL);
    // After the kill a blocking wait collects the child, so no zombie process is left behind.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (vyprselo)
    return framework::error("program " + program + " neskončil do " + std::to_string(limit.count() / 1000) +
                            " s — ukončen");
  if (WIFEXITED(status)) {
    vysledek.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    vysledek.exit_code = -1;
    vysledek.signal = WTERMSIG(status);
  }
  return vysledek;
}

}  // namespace installation
