/*
 * Builds the operator's message for a backup start; only the three kinds that NeedsMessage()
 * reports get text, every other kind gets an empty string.
 */
#include "session/backup_start.h"

namespace bz {

std::string BackupStartMessage(const BackupStart& start, const std::string& title) {
  switch (start.kind) {
    case BackupStart::Kind::kOtherInstance:
      return title + " l\xC3\xA4uft bereits.";
    case BackupStart::Kind::kSetAside:
      return "Die Sicherungsdatei " + start.error.path + " kann nicht gelesen werden (" +
             start.error.reason + ").\nSie wurde als " + start.set_aside_path +
             " beiseitegelegt; das Protokoll beginnt leer.";
    case BackupStart::Kind::kNotSetAside:
      // Here `error` is the failure to move the file aside, so the message gives its description
      // rather than a path and reason.
      return "Die Sicherungsdatei kann nicht gelesen und nicht beiseitegelegt werden (" +
             start.error.Describe() + ").\nDas Protokoll beginnt leer und wird nicht gesichert.";
    // Starts that need no message fall through to the empty result below.
    case BackupStart::Kind::kNone:
    case BackupStart::Kind::kLoaded:
    case BackupStart::Kind::kEmpty:
      break;
  }
  return {};
}

}  // namespace bz
