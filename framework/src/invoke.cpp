/*
 * Carries the single answer of a command back to its caller and words the standard error texts.
 * Copies of a Responder share one Shared state, so whichever copy answers first decides the
 * result. The answer travels through the sink on the thread that gives it.
 */
#include "framework/invoke.h"

#include <atomic>

namespace framework {

struct Responder::Shared {
  Sink sink;
  std::atomic<bool> done{false};
  void answer(Answer a) {
    // The atomic exchange lets exactly one caller through, even when two threads answer at once;
    // later answers are dropped silently.
    if (done.exchange(true)) return;
    if (sink) sink(std::move(a));
  }
};

Responder::Responder(Sink sink) : shared_(std::make_shared<Shared>()) { shared_->sink = std::move(sink); }

void Responder::resolve(Json value) const {
  if (!shared_) return;
  Answer a;
  a.kind = Answer::Json;
  a.value = std::move(value);
  shared_->answer(std::move(a));
}

void Responder::resolve_binary(std::vector<uint8_t> bytes) const {
  if (!shared_) return;
  Answer a;
  a.kind = Answer::Binary;
  a.bytes = std::move(bytes);
  shared_->answer(std::move(a));
}

void Responder::reject(std::string error) const {
  if (!shared_) return;
  Answer a;
  a.kind = Answer::Error;
  a.error = std::move(error);
  shared_->answer(std::move(a));
}

bool Responder::answered() const { return shared_ && shared_->done.load(); }

std::string invalid_args_error(std::string_view command, std::string_view key, std::string_view cause) {
  // For key `url` and command `open_url` the text starts: invalid args `url` for command
  // `open_url`.
  std::string s = "invalid args `";
  s.append(key).append("` for command `").append(command).append("`: ").append(cause);
  return s;
}

std::string command_not_found_error(std::string_view command) {
  std::string s = "command ";
  s.append(command).append(" not found");
  return s;
}

}  // namespace framework
