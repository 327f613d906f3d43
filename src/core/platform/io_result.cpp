#include "platform/io_result.h"

#include <system_error>

namespace bz {

IoError IoError::FromErrno(std::string path, int error_number) {
  // The system category's text is thread-safe, unlike std::strerror.
  return IoError{std::move(path), std::system_category().message(error_number), error_number};
}

std::string IoError::Describe() const {
  if (path.empty()) return reason;
  return reason + " (" + path + ")";
}

namespace io_result_internal {

const IoError& NoError() {
  static const IoError kNoError;
  return kNoError;
}

}  // namespace io_result_internal

}  // namespace bz
