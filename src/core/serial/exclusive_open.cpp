#include "serial/exclusive_open.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bz {

int OpenSerialExclusive(const std::string& path, int* fd) {
  *fd = -1;
  const int d = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (d < 0) return errno;
  int error = 0;
  struct stat st {};
  if (::fstat(d, &st) != 0) {
    error = errno;
  } else if (!S_ISCHR(st.st_mode)) {
    error = ENOTTY;
  } else if (::flock(d, LOCK_EX | LOCK_NB) != 0) {
    error = errno;
  } else if (::ioctl(d, TIOCEXCL) != 0) {
    error = errno;  // not a terminal device (ENOTTY)
  }
  if (error != 0) {
    ::close(d);  // drops the lock if it was taken; TIOCEXCL was not set
    return error;
  }
  *fd = d;
  return 0;
}

void CloseSerialExclusive(int fd) {
  if (fd < 0) return;
  ::ioctl(fd, TIOCNXCL);
  ::flock(fd, LOCK_UN);
  ::close(fd);
}

}  // namespace bz
