#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/io_result.h"

namespace bz {

// Failures of the serial port component; `ErrorCode()` is the system's error number (errno).
// what() is the prefix and the number, followed by the system's reason and the device path:
// "Unable to open com port: 2 - No such file or directory (/dev/ttyUSB0)".
class SerialError : public std::runtime_error {
 public:
  SerialError(const std::string& prefix, IoError error)
      : std::runtime_error(prefix + std::to_string(error.error_number) + " - " + error.Describe()),
        error_(std::move(error)) {}
  int ErrorCode() const { return error_.error_number; }
  // The device path and the system's reason.
  const IoError& Error() const { return error_; }

 private:
  IoError error_;
};

// The device could not be opened; what() begins "Unable to open com port: " and the number.
class SerialOpenError : public SerialError {
 public:
  SerialOpenError(int code, std::string device_path)
      : SerialError("Unable to open com port: ", IoError::FromErrno(std::move(device_path), code)) {
  }
};

// The device opened but could not be configured; what() begins "Unable to set com state: ".
class SerialConfigError : public SerialError {
 public:
  SerialConfigError(int code, std::string device_path)
      : SerialError("Unable to set com state: ", IoError::FromErrno(std::move(device_path), code)) {
  }
};

}  // namespace bz
