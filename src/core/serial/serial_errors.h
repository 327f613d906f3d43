#pragma once

#include <stdexcept>
#include <string>

namespace bz {

// Failures of the serial port component; `ErrorCode()` is the system's error number (errno).
class SerialError : public std::runtime_error {
 public:
  SerialError(const std::string& prefix, int code)
      : std::runtime_error(prefix + std::to_string(code)), code_(code) {}
  int ErrorCode() const { return code_; }

 private:
  int code_;
};

// The device could not be opened: "Unable to open com port: " and the error number.
class SerialOpenError : public SerialError {
 public:
  explicit SerialOpenError(int code) : SerialError("Unable to open com port: ", code) {}
};

// The device opened but could not be configured: "Unable to set com state: " and the error number.
class SerialConfigError : public SerialError {
 public:
  explicit SerialConfigError(int code) : SerialError("Unable to set com state: ", code) {}
};

}  // namespace bz
