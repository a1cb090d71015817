#pragma once
// A page served on 127.0.0.1 to any request, standing for a site or an engine page in tests.
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace framework::testing {

class LoopbackPage {
 public:
  explicit LoopbackPage(std::string html);
  ~LoopbackPage();
  LoopbackPage(const LoopbackPage&) = delete;
  LoopbackPage& operator=(const LoopbackPage&) = delete;

  uint16_t port() const { return port_; }
  // The paths asked for so far.
  std::vector<std::string> paths();

 private:
  std::string html_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> paths_;
};

}  // namespace framework::testing
