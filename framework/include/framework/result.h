/*
 * Carries either a success value or an error text as a return value. A failing function returns
 * error(text), which converts implicitly into whichever Result it declares; callers test the
 * result before reading either side.
 */
#pragma once
// A value or an error text. Errors in this program are texts meant for the user or the log.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace framework {

// A distinct type, so that Result<std::string> can tell a failure from a string value.
struct Error {
  std::string text;
};

inline Error error(std::string text) { return Error{std::move(text)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error e) : v_(std::in_place_index<1>, std::move(e.text)) {}

  // Judges by position, not content: a Result<int> holding 0 is still ok.
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & {
    if (!ok()) throw std::logic_error("Result::value() on an error: " + error());
    return std::get<0>(v_);
  }
  const T& value() const& {
    if (!ok()) throw std::logic_error("Result::value() on an error: " + error());
    return std::get<0>(v_);
  }
  T&& value() && {
    if (!ok()) throw std::logic_error("Result::value() on an error: " + error());
    return std::get<0>(std::move(v_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  const std::string& error() const { return std::get<1>(v_); }

 private:
  // Both alternatives are strings when T is std::string, so access goes by index, never by type.
  std::variant<T, std::string> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error e) : err_(std::move(e.text)) {}
  bool ok() const { return !err_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Call only when ok() is false; dereferencing an empty optional is undefined, whereas the
  // general template throws.
  const std::string& error() const { return *err_; }

 private:
  std::optional<std::string> err_;
};

}  // namespace framework
