#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace bz::test {

// A headless office of the test's own: a private profile in a temporary folder, a pipe of its
// own name, and a watchdog process that ends it by its process id when the run takes too long
// or the test program dies. The office runs in a process group of its own (soffice starts
// soffice.bin), so that ending the group ends all of it.
class RealOffice {
 public:
  explicit RealOffice(std::chrono::seconds limit) {
    folder_ = std::filesystem::temp_directory_path() /
              ("bz-office-" + std::to_string(getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(folder_ / "profile");
    pipe_ = "bz-office-test-" + std::to_string(getpid());
    const std::string profile = "-env:UserInstallation=file://" + (folder_ / "profile").string();
    const std::string accept = "--accept=pipe,name=" + pipe_ + ";urp;";
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      execl("/usr/bin/soffice", "soffice", "--headless", "--invisible", "--norestore", "--nologo",
            "--nodefault", "--nolockcheck", profile.c_str(), accept.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    setpgid(pid_, pid_);
    setenv("BZ_OFFICE_PIPE", pipe_.c_str(), 1);
    setenv("BZ_OFFICE_PROFILE", (folder_ / "profile").string().c_str(), 1);
    // The watchdog is a process of its own, so that it also ends the office when the test
    // program dies: after `limit`, or as soon as the test program is gone.
    const pid_t test_program = getpid();
    const pid_t office = pid_;
    watchdog_ = fork();
    if (watchdog_ == 0) {
      const auto end = std::chrono::steady_clock::now() + limit;
      while (std::chrono::steady_clock::now() < end && getppid() == test_program) {
        usleep(100 * 1000);
      }
      kill(-office, SIGKILL);
      _exit(0);
    }
  }

  ~RealOffice() {
    kill(watchdog_, SIGKILL);
    waitpid(watchdog_, nullptr, 0);
    kill(-pid_, SIGTERM);
    for (int i = 0; i < 100 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, WNOHANG);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  const std::string& pipe() const { return pipe_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::string pipe_;
  pid_t pid_ = -1;
  pid_t watchdog_ = -1;
};

}  // namespace bz::test
