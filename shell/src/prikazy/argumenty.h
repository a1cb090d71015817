/*
 * Each reader looks up one key, checks its type and range, and either fills its out parameter and
 * returns true or rejects the call and returns false. After false the call is already answered, so
 * the body must simply return. Chained with ||, the readers stop at the first bad argument, which
 * gives one answer per call.
 */
#pragma once
// Reading a command's arguments from the page's JSON object, as the framework does: the first
// argument that fails refuses the call with the framework's invalid-argument error.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "framework/invoke.h"

namespace app_lib::argumenty {

using framework::Invoke;
using framework::Json;

// Strings go through dump(), which adds the quotes and escapes; the contents of arrays and objects
// are left out of the message.
inline std::string popis_typu(const Json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
  if (v.is_number_integer()) return "integer `" + v.dump() + "`";
  if (v.is_number_float()) return "floating point `" + v.dump() + "`";
  if (v.is_string()) return "string " + v.dump();
  if (v.is_array()) return "sequence";
  return "map";
}

// Returning false lets a reader reject and leave in a single return statement.
inline bool odmitni(const Invoke& call, const char* klic, const std::string& pricina) {
  call.responder.reject(framework::invalid_args_error(call.command, klic, pricina));
  return false;
}

// The pointer leads into call.args and is good only while that call lives unchanged; nullptr means
// that the key is absent.
inline const Json* clen(const Invoke& call, const char* klic) {
  auto it = call.args.find(klic);
  return it == call.args.end() ? nullptr : &*it;
}

// An explicit null counts as a missing key, not as a wrong type; out keeps its old value on
// failure.
inline bool text(const Invoke& call, const char* klic, std::string& out) {
  const Json* v = clen(call, klic);
  if (!v || v->is_null()) return odmitni(call, klic, std::string("missing required key ") + klic);
  if (!v->is_string()) return odmitni(call, klic, "invalid type: " + popis_typu(*v) + ", expected a string");
  out = v->get<std::string>();
  return true;
}

inline bool logicka(const Invoke& call, const char* klic, bool& out) {
  const Json* v = clen(call, klic);
  if (!v || v->is_null()) return odmitni(call, klic, std::string("missing required key ") + klic);
  if (!v->is_boolean()) return odmitni(call, klic, "invalid type: " + popis_typu(*v) + ", expected a boolean");
  out = v->get<bool>();
  return true;
}

// A whole number within [lo, hi]; a fraction or a text is refused.
inline bool cele(const Invoke& call, const Json& v, const char* klic, int64_t lo, int64_t hi, const char* ocekavano,
                 int64_t& out) {
  // Unsigned values are taken first, because one above the int64_t range would not survive the
  // signed read. Only hi is compared here, so callers must keep lo <= 0 <= hi.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(hi))
      return odmitni(call, klic, "invalid value: integer `" + v.dump() + "`, expected " + ocekavano);
    out = static_cast<int64_t>(u);
    return true;
  }
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    if (i < lo || i > hi) return odmitni(call, klic, "invalid value: integer `" + v.dump() + "`, expected " + ocekavano);
    out = i;
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // A whole number written as a fraction passes: 3.0 gives 3, while 3.5 falls through to the
    // type error. The range test comes before the cast, which would be undefined for a value
    // int64_t cannot hold.
    if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) {
      out = static_cast<int64_t>(d);
      return true;
    }
  }
  return odmitni(call, klic, "invalid type: " + popis_typu(v) + ", expected " + ocekavano);
}

inline bool u32(const Invoke& call, const char* klic, uint32_t& out) {
  const Json* v = clen(call, klic);
  if (!v || v->is_null()) return odmitni(call, klic, std::string("missing required key ") + klic);
  int64_t n = 0;
  // The limits make the narrowing below exact: 4294967295 passes, 4294967296 and -1 are refused.
  if (!cele(call, *v, klic, 0, std::numeric_limits<uint32_t>::max(), "u32", n)) return false;
  out = static_cast<uint32_t>(n);
  return true;
}

// Absent and null both clear out and succeed; a value that is present must still be a valid i32,
// so a wrong type is not taken for "not given".
inline bool volitelne_i32(const Invoke& call, const char* klic, std::optional<int32_t>& out) {
  const Json* v = clen(call, klic);
  if (!v || v->is_null()) {
    out.reset();
    return true;
  }
  int64_t n = 0;
  if (!cele(call, *v, klic, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "i32", n))
    return false;
  out = static_cast<int32_t>(n);
  return true;
}

// Same rule as for the optional number: an empty string counts as given and stays distinct from
// null.
inline bool volitelny_text(const Invoke& call, const char* klic, std::optional<std::string>& out) {
  const Json* v = clen(call, klic);
  if (!v || v->is_null()) {
    out.reset();
    return true;
  }
  if (!v->is_string()) return odmitni(call, klic, "invalid type: " + popis_typu(*v) + ", expected a string");
  out = v->get<std::string>();
  return true;
}

}  // namespace app_lib::argumenty
