/*
 * Makes the two values an engine start needs: a random key in hexadecimal and a loopback port that
 * was free when probed. The key path reports failure to its caller, while the port path falls back
 * to a fixed number. The port is released before it is returned, so another process can take it
 * before the engine binds.
 */
#include "engine_supervision/klic_a_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app_lib {

void zapis_hexem(const std::vector<uint8_t>& bytes, std::string& text) {
  static const char digits[] = "0123456789abcdef";
  for (uint8_t b : bytes) {
    text.push_back(digits[b >> 4]);
    text.push_back(digits[b & 0x0f]);
  }
}

framework::Result<std::string> vytvor_klic() {
  std::vector<uint8_t> bytes(32, 0);
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
  // continues from the filled part.
  while (filled < bytes.size()) {
    ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return framework::error(std::string("klíč motoru se nepodařilo vytvořit: ") + std::strerror(errno) +
                              " (os error " + std::to_string(errno) + ")");
    }
    filled += static_cast<std::size_t>(n);
  }
  std::string key;
  key.reserve(64);
  zapis_hexem(bytes, key);
  return key;
}

uint16_t vyber_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 3001;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose; getsockname then reads the choice back.
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 128) != 0) {
    ::close(fd);
    return 3001;
  }
  socklen_t len = sizeof addr;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return 3001;
  }
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace app_lib
