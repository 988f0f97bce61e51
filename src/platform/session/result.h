// platform/session/result.h: a value or the platform return code that explains its absence.
#pragma once

#include <utility>
#include <variant>

#include "platform/types.h"

namespace session {

template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  static Result Error(APIRET code) { return Result(code, 0); }

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  const T& value() const { return std::get<T>(state_); }
  T& value() { return std::get<T>(state_); }
  APIRET error() const { return ok() ? 0 : std::get<APIRET>(state_); }

 private:
  Result(APIRET code, int) : state_(code) {}
  std::variant<T, APIRET> state_;
};

}  // namespace session
