/*
 * Tests ScanComPorts on a folder of fake pseudo-terminals. The returned mask holds the highest
 * usable COM number in its upper 16 bits and one bit per usable port below, bit n-1 for COMn.
 * Regular files, non-terminal devices and devices another descriptor holds under flock are not
 * counted. Scanning must close every descriptor and leave each device's termios, exclusive mode
 * and lock as they were.
 */
#include "shell/port_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "fakes/pty_folder.h"
#include "serial/termios_settings.h"

namespace bz {
namespace {

using test::PtyFolder;

// Counts entries in /proc/self/fd, skipping "." and "..". The directory's own descriptor is
// counted on every call, so two calls stay comparable. Returns 0 if the folder cannot be opened.
int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(dir);
  }
  return count;
}

TEST(ScanComPorts, MaskHoldsUsablePortsAndTheHighestNumber) {
  struct Case {
    std::vector<std::string> ptys;
    uint32_t mask;
  };
  const Case cases[] = {
      {{}, 0},
      {{"ttyS0", "ttyS2"}, 3 * 65536 + 5},
      {{"ttyS0"}, 1 * 65536 + 1},
      {{"ttyUSB0", "ttyACM3"}, 16u * 65536 + (1u << 4) + (1u << 15)},
      {{"ttyUSB7", "ttyS3"}, 12u * 65536 + (1u << 11) + (1u << 3)},
      {{"ttyACM4", "ttyUSB8", "ttyS4", "ttyS"}, 0},  // beyond the table
  };
  for (const Case& c : cases) {
    PtyFolder folder;
    for (const std::string& name : c.ptys) folder.AddPty(name);
    EXPECT_EQ(ScanComPorts(folder.path()), c.mask) << ::testing::PrintToString(c.ptys);
  }
}

TEST(ScanComPorts, HeldAndNonTerminalObjectsAreNotUsable) {
  PtyFolder folder;
  folder.AddPty("ttyS0");                // COM1 free
  folder.AddRegularFile("ttyS1");        // COM2 not a device
  folder.AddPty("ttyS2");                // COM3 held below
  folder.AddLink("ttyS3", "/dev/null");  // COM4 a character device but no terminal
  // The test opens ttyS2 itself and takes an exclusive non-blocking flock, which makes the scan
  // count COM3 as held; closing the descriptor releases the lock, so the second scan finds COM3
  // again.
  const int holder = ::open(folder.PathOf("ttyS2").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(ScanComPorts(folder.path()), 1u * 65536 + 1);
  ::close(holder);
  EXPECT_EQ(ScanComPorts(folder.path()), 3u * 65536 + 5) << "free again";
}

TEST(ScanComPorts, GivesEveryDeviceBackUnchanged) {
  PtyFolder folder;
  const char* names[] = {"ttyS0", "ttyS1", "ttyUSB3", "ttyACM0"};
  std::vector<KernelTermios> before;
  for (const char* name : names) {
    const int master = folder.AddPty(name);
    // Make the settings differ from what a port would be configured with.
    KernelTermios t;
    ASSERT_EQ(GetKernelTermios(master, &t), 0);
    t.cflag = (t.cflag & ~0xFu) | 0x7;  // B300
    t.ospeed = t.ispeed = 300;
    ASSERT_EQ(SetKernelTermios(master, t), 0);
    ASSERT_EQ(GetKernelTermios(master, &t), 0);
    before.push_back(t);
  }
  const int descriptors = OpenDescriptors();
  // 0x1083 sets bits 0, 1, 7 and 12: COM1, COM2, COM8 (ttyUSB3) and COM13 (ttyACM0), with 13 as
  // the highest.
  EXPECT_EQ(ScanComPorts(folder.path()), 13u * 65536 + 0x1083);
  EXPECT_EQ(OpenDescriptors(), descriptors) << "every handle closed";

  for (size_t i = 0; i < std::size(names); ++i) {
    KernelTermios t;
    ASSERT_EQ(GetKernelTermios(folder.master(names[i]), &t), 0);
    EXPECT_EQ(t.cflag, before[i].cflag) << names[i];
    EXPECT_EQ(t.iflag, before[i].iflag) << names[i];
    EXPECT_EQ(t.lflag, before[i].lflag) << names[i];
    EXPECT_EQ(t.oflag, before[i].oflag) << names[i];
    EXPECT_EQ(t.ospeed, before[i].ospeed) << names[i];
    EXPECT_EQ(t.cc, before[i].cc) << names[i];

    const int fd = ::open(folder.PathOf(names[i]).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << names[i] << " left exclusive";
    int exclusive = -1;
    // TIOCGEXCL reports whether the terminal is in exclusive mode; 0 means it can still be opened
    // by others.
    ASSERT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0) << names[i] << " left exclusive";
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << names[i] << " left locked";
    ::close(fd);
  }
}

}  // namespace
}  // namespace bz
