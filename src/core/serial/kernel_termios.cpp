// The only file that talks termios2 to the kernel: its header clashes with the C library's
// <termios.h>, so it is kept apart and nothing else is included.
#include <asm/ioctls.h>
#include <asm/termbits.h>

#include <cerrno>

#include "serial/termios_settings.h"

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace bz {

static_assert(BOTHER == kTermiosBaudOther);
static_assert(sizeof(KernelTermios::cc) == sizeof(termios2::c_cc));
static_assert(VMIN == 6 && VTIME == 5 && VSTART == 8 && VSTOP == 9);

int GetKernelTermios(int fd, KernelTermios* out) {
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0) return errno;
  out->iflag = t.c_iflag;
  out->oflag = t.c_oflag;
  out->cflag = t.c_cflag;
  out->lflag = t.c_lflag;
  out->line = t.c_line;
  for (unsigned i = 0; i < out->cc.size(); ++i) out->cc[i] = t.c_cc[i];
  out->ispeed = t.c_ispeed;
  out->ospeed = t.c_ospeed;
  return 0;
}

int SetKernelTermios(int fd, const KernelTermios& in) {
  termios2 t{};
  t.c_iflag = in.iflag;
  t.c_oflag = in.oflag;
  t.c_cflag = in.cflag;
  t.c_lflag = in.lflag;
  t.c_line = in.line;
  for (unsigned i = 0; i < in.cc.size(); ++i) t.c_cc[i] = in.cc[i];
  t.c_ispeed = in.ispeed;
  t.c_ospeed = in.ospeed;
  if (ioctl(fd, TCSETS2, &t) != 0) return errno;
  return 0;
}

}  // namespace bz
