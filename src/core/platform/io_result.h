#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace bz {

// Why a file or device operation failed: the path it worked on and the system's reason, so that
// the operator can be told what went wrong and where.
struct IoError {
  std::string path;
  std::string reason;    // SystemErrorText(error_number), or a plain description
  int error_number = 0;  // the errno value; 0 when the failure has none

  // The failure with system error number `error_number` (an errno value) on `path`; the reason is
  // SystemErrorText(error_number).
  static IoError FromErrno(std::string path, int error_number);

  // "<reason> (<path>)", or the reason alone when there is no path.
  std::string Describe() const;

  bool operator==(const IoError&) const = default;
};

// The operator's text for a system error number (an errno value): German for the common causes
// (file or folder missing, no permission, disk full, read-only, device gone, ...), the system's
// own text for the rest.
std::string SystemErrorText(int error_number);

namespace io_result_internal {
// What error() gives for a success: an empty error, so that asking never crashes.
const IoError& NoError();
}  // namespace io_result_internal

// The outcome of a file or device operation that gives nothing back: success, or why it failed.
class [[nodiscard]] IoResult {
 public:
  static IoResult Ok() { return IoResult(); }
  static IoResult Fail(IoError error) {
    IoResult result;
    result.error_ = std::move(error);
    return result;
  }
  // `error_number` is an errno value.
  static IoResult Fail(std::string path, int error_number) {
    return Fail(IoError::FromErrno(std::move(path), error_number));
  }
  static IoResult Fail(std::string path, std::string reason) {
    return Fail(IoError{std::move(path), std::move(reason), 0});
  }

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Why it failed; an empty error after a success.
  const IoError& error() const { return error_ ? *error_ : io_result_internal::NoError(); }

 private:
  IoResult() = default;
  std::optional<IoError> error_;
};

// The outcome of a file or device operation that gives a value: the value, or why it failed.
template <class T>
class [[nodiscard]] IoResultOf {
 public:
  IoResultOf(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  IoResultOf(IoError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; throws std::bad_variant_access after a failure.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Why it failed; an empty error after a success.
  const IoError& error() const {
    const IoError* error = std::get_if<1>(&state_);
    return error != nullptr ? *error : io_result_internal::NoError();
  }

  // Equal to a value when it succeeded with an equal value, as std::optional compares.
  template <class U>
  requires(!std::same_as<U, IoResultOf>) && requires(const T& value, const U& other) {
    { value == other } -> std::convertible_to<bool>;
  }
  friend bool operator==(const IoResultOf& result, const U& other) {
    return result.ok() && result.value() == other;
  }

 private:
  std::variant<T, IoError> state_;
};

}  // namespace bz
