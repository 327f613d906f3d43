#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace bz::test {

// A headless office of the test's own: a private profile in a temporary folder, a pipe of its
// own name, and a watchdog that ends it by its process id when the run takes too long. The
// office runs in a process group of its own (soffice starts soffice.bin), so that ending the
// group ends all of it.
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
    watchdog_ = std::thread([this, limit] {
      std::unique_lock lock(mutex_);
      if (!stop_.wait_for(lock, limit, [this] { return stopping_; })) {
        kill(-pid_, SIGKILL);  // the run hangs: the office goes, the test fails on its calls
      }
    });
  }

  ~RealOffice() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    stop_.notify_all();
    watchdog_.join();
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
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread watchdog_;
};

}  // namespace bz::test
