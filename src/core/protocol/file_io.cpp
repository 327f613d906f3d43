#include "protocol/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace bz {
namespace {

// 0 when every byte was written, else the errno value of the failed write.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The failure of the system call just made on `path`; errno is read before anything can change it.
IoError LastError(const std::string& path) {
  const int error_number = errno;
  return IoError::FromErrno(path, error_number);
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads the open file to its end (at most `max_bytes`, else EFBIG) and closes it.
IoResultOf<std::string> ReadAllAndClose(int fd, const struct stat& st, const std::string& path,
                                        std::uintmax_t max_bytes) {
  std::string bytes;
  if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      IoError error = LastError(path);
      ::close(fd);
      return error;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > max_bytes) {
      ::close(fd);
      return IoError::FromErrno(path, EFBIG);
    }
  }
  ::close(fd);
  return bytes;
}

std::atomic<unsigned> temp_counter{0};

// The temporary files of `target` are named "." + its name + ".tmp-" + process id + "-" + count.
std::string TempPrefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + ".tmp-";
}

}  // namespace

IoResultOf<std::string> ReadFileBytes(const std::string& path) {
  const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastError(path);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    IoError error = LastError(path);
    ::close(fd);
    return error;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return IoError::FromErrno(path, EISDIR);
  }
  return ReadAllAndClose(fd, st, path, SIZE_MAX);
}

IoResultOf<std::string> ReadChosenFileBytes(const std::string& path, std::uintmax_t max_bytes) {
  // Decide by the name first, so that opening never waits for a FIFO's writer.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return LastError(path);
  const auto refusal = [&path, max_bytes](const struct stat& s) -> std::optional<IoError> {
    if (S_ISDIR(s.st_mode)) return IoError::FromErrno(path, EISDIR);
    if (!S_ISREG(s.st_mode)) return IoError{path, "Das ist keine gewöhnliche Datei.", 0};
    if (static_cast<std::uintmax_t>(s.st_size) > max_bytes) {
      return IoError{
          path, "Die Datei ist zu groß (mehr als " + std::to_string(max_bytes >> 20) + " MiB).",
          EFBIG};
    }
    return std::nullopt;
  };
  if (auto refused = refusal(st)) return *refused;
  // The name may have been swapped for a FIFO meanwhile: O_NONBLOCK keeps the open from waiting,
  // and the opened file is checked again.
  const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return LastError(path);
  if (::fstat(fd, &st) != 0) {
    IoError error = LastError(path);
    ::close(fd);
    return error;
  }
  if (auto refused = refusal(st)) {
    ::close(fd);
    return *refused;
  }
  return ReadAllAndClose(fd, st, path, max_bytes);
}

IoResult WriteFileBytes(const std::string& path, std::string_view bytes) {
  const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return IoResult::Fail(LastError(path));
  const int write_error = WriteAll(fd, bytes);
  const bool closed = ::close(fd) == 0;
  if (write_error != 0) return IoResult::Fail(path, write_error);
  if (!closed) return IoResult::Fail(LastError(path));
  return IoResult::Ok();
}

IoResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // A name of this process and call alone, so that two writers never share a temporary file.
  const std::string temp = (folder / (TempPrefix(target) + std::to_string(::getpid()) + "-" +
                                      std::to_string(temp_counter.fetch_add(1))))
                               .string();

  const int fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return IoResult::Fail(LastError(temp));
  IoResult written = IoResult::Ok();
  if (const int write_error = WriteAll(fd, bytes); write_error != 0) {
    written = IoResult::Fail(temp, write_error);
  } else if (::fsync(fd) != 0) {
    written = IoResult::Fail(LastError(temp));
  }
  if (::close(fd) != 0 && written) written = IoResult::Fail(LastError(temp));
  if (written && ::rename(temp.c_str(), path.c_str()) != 0) {
    written = IoResult::Fail(LastError(path));
  }
  if (!written) {
    ::unlink(temp.c_str());
    return written;
  }
  // The rename itself lives in the folder; without this the old file may return after a power cut.
  // A folder that cannot be opened for reading cannot be flushed either; the file is in place.
  const int dir = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return IoResult::Ok();
  IoResult synced = IoResult::Ok();
  if (::fsync(dir) != 0 && errno != EINVAL) synced = IoResult::Fail(LastError(folder.string()));
  ::close(dir);
  return synced;
}

void RemoveStaleTemporaryFiles(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string prefix = TempPrefix(target);
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string rest = name.substr(prefix.size());
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos) continue;
    pid_t pid = 0;
    const auto [end_of_pid, parse_ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (parse_ec != std::errc() || end_of_pid != rest.data() + dash || pid <= 0) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    stale.push_back(it->path());
  }
  for (const auto& file : stale) fs::remove(file, ec);
}

}  // namespace bz
