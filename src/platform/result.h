// SPDX-License-Identifier: GPL-3.0-or-later
// platform/result.h: a value or the return code that explains why there is none, the one
// result type of the base services and the session manager.
#pragma once

#include <utility>
#include <variant>

#include "platform/types.h"

namespace platform {

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  static Result Failure(APIRET rc) { return Result(rc, 0); }

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  APIRET error() const { return ok() ? 0 : std::get<APIRET>(state_); }
  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }

 private:
  Result(APIRET rc, int) : state_(rc) {}
  std::variant<T, APIRET> state_;
};

// Shorthand for the failing side, so that "return Fail{ERROR_PATH_NOT_FOUND};" converts.
struct Fail {
  APIRET rc;
  template <typename T>
  operator Result<T>() const {  // NOLINT(google-explicit-constructor)
    return Result<T>::Failure(rc);
  }
};

}  // namespace platform
