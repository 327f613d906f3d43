#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace bz::test {

// A temporary device folder of the test's own: pseudo-terminals linked under the names of the
// port-number table ("ttyS0", "ttyUSB7" ...), plus other objects under such names. The masters
// stay open while the folder lives; removing the folder closes them.
class PtyFolder {
 public:
  PtyFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bz-ports-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~PtyFolder() {
    for (auto& [name, fd] : masters_) ::close(fd);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PtyFolder(const PtyFolder&) = delete;
  PtyFolder& operator=(const PtyFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

  // Makes a pseudo-terminal, links its terminal side as `name`; returns the master descriptor.
  int AddPty(const std::string& name) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) throw std::runtime_error(std::string("posix_openpt: ") + std::strerror(errno));
    char slave[128];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, slave, sizeof slave) != 0) {
      ::close(master);
      throw std::runtime_error("pseudo-terminal set-up failed");
    }
    std::filesystem::create_symlink(slave, PathOf(name));
    masters_[name] = master;
    return master;
  }

  // A regular file under `name` (not a device).
  void AddRegularFile(const std::string& name) {
    const int fd = ::open(PathOf(name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }

  // A link under `name` to an existing path (for example a character device that is no terminal).
  void AddLink(const std::string& name, const std::string& target) {
    std::filesystem::create_symlink(target, PathOf(name));
  }

  int master(const std::string& name) const { return masters_.at(name); }

 private:
  std::string path_;
  std::map<std::string, int> masters_;
};

}  // namespace bz::test
