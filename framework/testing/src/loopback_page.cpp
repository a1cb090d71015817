/*
 * Answers each connection on a loopback port with the same HTML and notes the path that was asked
 * for. The constructor opens the socket and starts a thread that serves one connection at a time;
 * the destructor stops it. The mutex guards the noted paths, which the test reads while the thread
 * may be adding to them.
 */
#include "framework_testing/loopback_page.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace framework::testing {

LoopbackPage::LoopbackPage(std::string html) : html_(std::move(html)) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(fd_, 8);
  socklen_t len = sizeof a;
  // The port was left at zero, so the system chose a free one, read back here.
  getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] {
    while (true) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096] = {};
      ssize_t n = read(c, buf, sizeof buf - 1);
      std::string request(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
      auto space = request.find(' ');
      if (space != std::string::npos) {
        std::lock_guard lock(mutex_);
        // "GET /a HTTP/1.1" gives "/a".
        paths_.push_back(request.substr(space + 1, request.find(' ', space + 1) - space - 1));
      }
      std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                             std::to_string(html_.size()) + "\r\nConnection: close\r\n\r\n" + html_;
      (void)!write(c, response.data(), response.size());
      close(c);
    }
  });
}

LoopbackPage::~LoopbackPage() {
  // Wakes the thread out of accept, whose error ends the loop; otherwise join would wait forever.
  shutdown(fd_, SHUT_RDWR);
  close(fd_);
  thread_.join();
}

std::vector<std::string> LoopbackPage::paths() {
  std::lock_guard lock(mutex_);
  return paths_;
}

}  // namespace framework::testing
