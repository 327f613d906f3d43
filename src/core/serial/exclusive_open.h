#pragma once

#include <string>

namespace bz {

// Opens a serial device for reading and writing without making it the controlling terminal and
// without waiting for carrier (O_RDWR | O_NOCTTY | O_NONBLOCK), only if it exists, and takes it
// exclusively: the object must be a character device, no one else may hold its flock
// (LOCK_EX | LOCK_NB), and TIOCEXCL refuses further opens by others. Does not change any setting
// of the device. Returns 0 and the descriptor in `*fd`, or an errno value (ENOTTY for an object
// that is not a terminal device, EWOULDBLOCK for a device held by someone else).
int OpenSerialExclusive(const std::string& path, int* fd);

// Gives an exclusively opened device back: clears TIOCEXCL, drops the lock, closes.
void CloseSerialExclusive(int fd);

}  // namespace bz
