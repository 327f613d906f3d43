#pragma once

#include <string>

#include "platform/io_result.h"

namespace bz {

// How a session found its backup when it started.
struct BackupStart {
  enum class Kind {
    kNone,           // the session keeps no backup
    kLoaded,         // read into the protocol
    kEmpty,          // no backup yet: an empty protocol
    kSetAside,       // unreadable: moved to `set_aside_path`, the protocol starts empty
    kNotSetAside,    // unreadable and could not be moved either: it is left alone, not written
    kOtherInstance,  // another running program keeps this backup: this one must end
  };
  Kind kind = Kind::kNone;
  IoError error;               // why it could not be read, or (kNotSetAside) moved
  std::string set_aside_path;  // kSetAside

  // Whether the operator must be told (in a message box) before anything else happens.
  bool NeedsMessage() const {
    return kind == Kind::kSetAside || kind == Kind::kNotSetAside || kind == Kind::kOtherInstance;
  }
};

// The message for the operator about a start that needs one; `title` is the application title.
std::string BackupStartMessage(const BackupStart& start, const std::string& title);

}  // namespace bz
