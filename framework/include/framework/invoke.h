#pragma once
// A command call from a page, and the responder that answers it exactly once.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/json.h"
#include "framework/window.h"

namespace framework {


// Answers a call once; later answers are ignored. Safe to use from any thread and after the
// page is gone (the answer is then dropped).
class Responder {
 public:
  struct Answer {
    enum Kind { Json, Binary, Error } kind = Json;
    ::framework::Json value;
    std::vector<uint8_t> bytes;
    std::string error;
  };
  using Sink = std::function<void(Answer)>;

  Responder() = default;
  explicit Responder(Sink sink);

  void resolve(Json value) const;
  void resolve_binary(std::vector<uint8_t> bytes) const;
  void reject(std::string error) const;
  bool answered() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

struct Invoke {
  std::string command;
  Json args = Json::object();  // the JSON object of the call
  std::vector<uint8_t> body;                       // raw bytes, when the page sent bytes
  std::map<std::string, std::string> headers;      // with raw bytes
  std::shared_ptr<Window> window;                  // the calling window (and its web view)
  Responder responder;
};

// The framework's own refusals.
std::string invalid_args_error(std::string_view command, std::string_view key, std::string_view cause);
std::string command_not_found_error(std::string_view command);

}  // namespace framework
