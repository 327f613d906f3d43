/*
 * Checks that IoError::FromErrno keeps the error number, maps it to a reason text, and that
 * Describe appends the path in parentheses.
 */
#include "platform/io_result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace bz {
namespace {

TEST(IoError, TellsTheCommonCausesInGermanAndTheRestByTheSystemsText) {
  struct Case {
    int error_number;
    const char* reason;
  };
  // Several errno values share one German text, such as ENOENT and ENOTDIR. Values without their
  // own text, like EXDEV and ELOOP, fall back to strerror, so those cases follow the C library in
  // use.
  const Case cases[] = {
      {ENOENT, "Die Datei oder der Ordner fehlt"},
      {ENOTDIR, "Die Datei oder der Ordner fehlt"},
      {EACCES, "Keine Berechtigung für diesen Zugriff"},
      {EPERM, "Keine Berechtigung für diesen Zugriff"},
      {ENOSPC, "Der Datenträger ist voll"},
      {EDQUOT, "Der zugeteilte Speicherplatz (Kontingent) ist voll"},
      {EROFS, "Der Datenträger ist schreibgeschützt"},
      {ENXIO, "Das Gerät ist nicht (mehr) angeschlossen"},
      {ENODEV, "Das Gerät ist nicht (mehr) angeschlossen"},
      {EIO, "Ein- oder Ausgabefehler: Das Gerät ist nicht mehr erreichbar"},
      {EISDIR, "Das ist ein Ordner, keine Datei"},
      {EFBIG, "Die Datei ist zu groß"},
      {EBUSY, "Das Gerät ist belegt"},
      {ENAMETOOLONG, "Der Name ist zu lang"},
      {EXDEV, std::strerror(EXDEV)},
      {ELOOP, std::strerror(ELOOP)},
  };
  for (const Case& c : cases) {
    const IoError error = IoError::FromErrno("/proc/1/mem", c.error_number);
    EXPECT_EQ(error.reason, c.reason) << c.error_number;
    EXPECT_EQ(error.error_number, c.error_number);
    EXPECT_EQ(error.Describe(), std::string(c.reason) + " (/proc/1/mem)");
  }
}

}  // namespace
}  // namespace bz
