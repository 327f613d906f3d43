/*
 * Turns errno values into operator texts and IoError values. SystemErrorText picks a fixed German
 * text for the common causes and the system's message otherwise, FromErrno builds the error from
 * that text, and NoError supplies the shared empty error that results report after a success.
 */
#include "platform/io_result.h"

#include <cerrno>
#include <system_error>

namespace bz {

std::string SystemErrorText(int error_number) {
  switch (error_number) {
    case ENOENT:
    case ENOTDIR:
      return "Die Datei oder der Ordner fehlt";
    case EACCES:
    case EPERM:
      return "Keine Berechtigung f\xC3\xBCr diesen Zugriff";
    case ENOSPC:
      return "Der Datentr\xC3\xA4ger ist voll";
    case EDQUOT:
      return "Der zugeteilte Speicherplatz (Kontingent) ist voll";
    case EROFS:
      return "Der Datentr\xC3\xA4ger ist schreibgesch\xC3\xBCtzt";
    case ENXIO:
    case ENODEV:
      return "Das Ger\xC3\xA4t ist nicht (mehr) angeschlossen";
    case EIO:
      return "Ein- oder Ausgabefehler: Das Ger\xC3\xA4t ist nicht mehr erreichbar";
    case EISDIR:
      return "Das ist ein Ordner, keine Datei";
    case EFBIG:
      return "Die Datei ist zu gro\xC3\x9F";
    case EBUSY:
      return "Das Ger\xC3\xA4t ist belegt";
    case ENAMETOOLONG:
      return "Der Name ist zu lang";
    default:
      // The system category's text is thread-safe, unlike std::strerror.
      return std::system_category().message(error_number);
  }
}

IoError IoError::FromErrno(std::string path, int error_number) {
  return IoError{std::move(path), SystemErrorText(error_number), error_number};
}

std::string IoError::Describe() const {
  // An error without a path, such as the empty NoError, describes itself by its reason alone.
  if (path.empty()) return reason;
  return reason + " (" + path + ")";
}

namespace io_result_internal {

const IoError& NoError() {
  // A function-local static is initialised once on first use, so every caller gets a reference to
  // the same object.
  static const IoError kNoError;
  return kNoError;
}

}  // namespace io_result_internal

}  // namespace bz
