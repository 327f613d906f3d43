// Every file operation of the protocol names the path and the system's reason when it fails, so
// that the operator can be told what went wrong where.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "protocol/backup_writer.h"
#include "protocol/file_io.h"
#include "protocol/protocol_file.h"
#include "protocol/web_page.h"
#include "temp_folder.h"

namespace bz {
namespace {

namespace fs = std::filesystem;

// Shared table for the write operations; a successful protocol write must leave exactly
// FormatProtocolFile(kRows) on disk.
const ProtocolRows kRows = {{"Nr.", "Name", "Vorname"}, {"1", "Huber", "Anna"}};

// One way of writing a file. `write` gets only the target path, so every operation can be run
// against the same prepared situations.
struct WriteOperation {
  const char* name;
  std::function<IoResult(const std::string& path)> write;
  std::string bytes;            // what the file holds after a successful write
  bool through_temporary_file;  // writes a temporary file beside the path first
};

// Three entries (WriteFileAtomically, WriteProtocolFile, BackupWriter) go through a temporary
// file, and two write the path directly. This decides which path a failure must name.
std::vector<WriteOperation> WriteOperations() {
  return {
      {"WriteFileBytes", [](const std::string& path) { return WriteFileBytes(path, "Zeit\r\n"); },
       "Zeit\r\n", false},
      {"WriteFileAtomically",
       [](const std::string& path) { return WriteFileAtomically(path, "Zeit\r\n"); }, "Zeit\r\n",
       true},
      {"WriteProtocolFile", [](const std::string& path) { return WriteProtocolFile(path, kRows); },
       FormatProtocolFile(kRows), true},
      {"WriteProtocolWebPage",
       [](const std::string& path) { return WriteProtocolWebPage(path, "Bergzeit2x", kRows); },
       FormatProtocolWebPage("Bergzeit2x", kRows), false},
      {"BackupWriter",
       [](const std::string& path) {
         // A fresh writer per call. Flush waits for the submitted table and returns that write's
         // result, so the writer's failure reaches ExpectFailure like a direct call's.
         BackupWriter writer(path);
         writer.Submit(kRows);
         return writer.Flush();
       },
       FormatProtocolFile(kRows), true},
  };
}

struct ReadOperation {
  const char* name;
  std::function<IoResult(const std::string& path)> read;
};

std::vector<ReadOperation> ReadOperations() {
  return {
      {"ReadFileBytes",
       [](const std::string& path) {
         // The read bytes are dropped. Only success or the error counts, so both reads can be
         // checked by the same ExpectFailure.
         const auto bytes = ReadFileBytes(path);
         return bytes ? IoResult::Ok() : IoResult::Fail(bytes.error());
       }},
      {"ReadProtocolFile",
       [](const std::string& path) {
         const auto rows = ReadProtocolFile(path, 9);
         return rows ? IoResult::Ok() : IoResult::Fail(rows.error());
       }},
  };
}

// A situation a file operation meets: `prepare` sets it up in the folder and gives the path to
// write or read.
struct Situation {
  const char* what;
  std::function<std::string(const test::TempFolder& folder)> prepare;
  int error_number;
  // Whether an operation through a temporary file already fails on creating that file (and so
  // names it), rather than on putting it in place.
  bool fails_on_temporary_file;
};

// Runs every write or read operation against every given situation, each in its own temporary
// folder, and checks the error it reports.
class FileFailures : public ::testing::Test {
 protected:
  // Checks the failure's number, the system's text for it and the path of the failing step.
  static void ExpectFailure(const IoResult& result, const Situation& situation,
                            const std::string& path, bool names_temporary_file) {
    ASSERT_FALSE(result);
    const IoError& error = result.error();
    EXPECT_EQ(error.error_number, situation.error_number);
    EXPECT_EQ(error.reason, SystemErrorText(situation.error_number));
    // A temporary file lies beside the target and is hidden and named after it. For
    // "protokoll.txt" it starts with ".protokoll.txt.tmp-".
    if (names_temporary_file) {
      const fs::path failed(error.path);
      EXPECT_EQ(failed.parent_path(), fs::path(path).parent_path());
      EXPECT_TRUE(failed.filename().string().starts_with("." + fs::path(path).filename().string() +
                                                         ".tmp-"))
          << error.path;
    } else {
      EXPECT_EQ(error.path, path);
    }
    // Describe must combine the two, e.g. "<reason> (/tmp/x/protokoll.txt)".
    EXPECT_EQ(error.Describe(), error.reason + " (" + error.path + ")");
  }

  void CheckWrites(const std::vector<Situation>& situations) {
    for (const WriteOperation& op : WriteOperations()) {
      for (const Situation& situation : situations) {
        SCOPED_TRACE(std::string(op.name) + ": " + situation.what);
        test::TempFolder folder;
        const std::string path = situation.prepare(folder);
        // In a missing or read-only folder the temporary file itself cannot be created, so the
        // error names it. With a folder in place of the file, the temporary file is created and
        // putting it in place fails with EISDIR, so the error names the target path.
        ExpectFailure(op.write(path), situation, path,
                      op.through_temporary_file && situation.fails_on_temporary_file);
        // A failed write must not leave its temporary file behind, at any depth of the folder.
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
          EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
              << "left behind: " << entry.path();
        }
      }
    }
  }

  void CheckReads(const std::vector<Situation>& situations) {
    for (const ReadOperation& op : ReadOperations()) {
      for (const Situation& situation : situations) {
        SCOPED_TRACE(std::string(op.name) + ": " + situation.what);
        test::TempFolder folder;
        const std::string path = situation.prepare(folder);
        // Reads never use a temporary file, so the error always names the path that was read.
        ExpectFailure(op.read(path), situation, path, false);
      }
    }
  }
};

std::string InMissingFolder(const test::TempFolder& folder) {
  return folder.File("missing/protokoll.txt");
}

std::string FolderInPlaceOfTheFile(const test::TempFolder& folder) {
  fs::create_directory(folder.path() / "protokoll.txt");
  return folder.File("protokoll.txt");
}

TEST_F(FileFailures, WritesNameThePathAndTheReason) {
  CheckWrites({
      {"missing folder", InMissingFolder, ENOENT, true},
      {"folder in place of the file", FolderInPlaceOfTheFile, EISDIR, false},
  });
}

TEST_F(FileFailures, WritesIntoAReadOnlyFolderNameThePathAndTheReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write into any folder";
  CheckWrites({
      {"read-only folder",
       [](const test::TempFolder& folder) {
         const fs::path locked = folder.path() / "locked";
         fs::create_directory(locked);
         // Reading and entering stay allowed, but creating a file does not, so the first step that
         // creates a file fails with EACCES.
         fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
         return (locked / "protokoll.txt").string();
       },
       EACCES, true},
  });
}

TEST_F(FileFailures, ReadsNameThePathAndTheReason) {
  CheckReads({
      {"missing file", [](const test::TempFolder& folder) { return folder.File("fehlt.txt"); },
       ENOENT, false},
      {"missing folder", InMissingFolder, ENOENT, false},
      {"folder in place of the file", FolderInPlaceOfTheFile, EISDIR, false},
  });
}

TEST_F(FileFailures, ReadsOfAnUnreadableFileNameThePathAndTheReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may read any file";
  CheckReads({
      {"file without read permission",
       [](const test::TempFolder& folder) {
         const std::string path = folder.File("protokoll.txt");
         EXPECT_TRUE(WriteFileBytes(path, "1\tHuber\r\n"));
         // Write-only: the file exists, but opening it for reading fails with EACCES.
         fs::permissions(path, fs::perms::owner_write);
         return path;
       },
       EACCES, false},
  });
}

TEST(FileWrites, PutTheBytesInPlaceAndReadBackTheSame) {
  for (const WriteOperation& op : WriteOperations()) {
    SCOPED_TRACE(op.name);
    test::TempFolder folder;
    const std::string path = folder.File("protokoll.txt");
    // The old content is longer than any new one, so a write that only overwrote the start would
    // leave its tail and fail the comparison.
    ASSERT_TRUE(WriteFileBytes(path, "an older, longer content that must go entirely"));
    const IoResult written = op.write(path);
    EXPECT_TRUE(written) << written.error().Describe();
    const IoResultOf<std::string> read = ReadFileBytes(path);
    ASSERT_TRUE(read) << read.error().Describe();
    EXPECT_EQ(*read, op.bytes);
  }
}

TEST(ProtocolSave, AFailedWriteLeavesTheOldFileWhole) {
  test::TempFolder folder;
  const std::string path = folder.File("protokoll.txt");
  const std::string old_content = FormatProtocolFile(kRows);
  ASSERT_TRUE(WriteFileBytes(path, old_content));
  ProtocolRows many = kRows;
  for (int i = 0; i < 200; ++i) many.push_back({std::to_string(i + 2), "Mustermann", "Max"});
  // A file size limit below the new protocol makes the write fail halfway, as a full disk does.
  rlimit saved{};
  // The old limit is kept so it can be restored right after the write, whatever the write returns.
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the size limit raises SIGXFSZ, which would kill the test process. Ignored, the
  // write fails with EFBIG instead.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1024;
  // Each of the 200 added rows carries at least "Mustermann" and "Max", well over 2,600 bytes in
  // all, so the write passes 1024 bytes partway through.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const IoResult saved_result = WriteProtocolFile(path, many);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The signal is restored only after the limit, so no write between them can raise SIGXFSZ with
  // the default handler.
  std::signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(saved_result);
  EXPECT_EQ(saved_result.error().error_number, EFBIG);
  EXPECT_FALSE(saved_result.error().reason.empty());
  const IoResultOf<std::string> kept = ReadFileBytes(path);
  ASSERT_TRUE(kept);
  // The new bytes went only into the temporary file, which never replaced the old file.
  EXPECT_EQ(*kept, old_content);
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename(), "protokoll.txt") << "left behind: " << entry.path();
  }
}

TEST(ChosenFileReads, RefuseWhatIsNoRegularFileOrTooBigWithoutBlocking) {
  // 64 << 20 = 67,108,864 bytes (64 MiB).
  constexpr std::uintmax_t kLimit = 64u << 20;
  struct Case {
    const char* what;
    std::function<std::string(const test::TempFolder&)> prepare;
    int error_number;  // 0: refused with a plain reason
  };
  const std::vector<Case> cases = {
      {"FIFO without a writer",
       [](const test::TempFolder& folder) {
         const std::string path = folder.File("fifo.txt");
         // With no writer on the other end, a plain open for reading would wait for one.
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
       },
       0},
      {"file over 64 MiB",
       [](const test::TempFolder& folder) {
         const std::string path = folder.File("gross.txt");
         EXPECT_TRUE(WriteFileBytes(path, "1\tHuber\r\n"));
         // Grows the file to one byte over the limit, without writing that many bytes from the
         // test.
         fs::resize_file(path, kLimit + 1);
         return path;
       },
       EFBIG},
      {"folder", FolderInPlaceOfTheFile, EISDIR},
      {"missing file", [](const test::TempFolder& folder) { return folder.File("fehlt.txt"); },
       ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder folder;
    const std::string path = c.prepare(folder);
    // A blocking open would hang here, and the test with it.
    const IoResultOf<std::string> read = ReadChosenFileBytes(path, kLimit);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().path, path);
    // For the FIFO, 0 means a refusal that carries a reason but no system error number.
    EXPECT_EQ(read.error().error_number, c.error_number);
    EXPECT_FALSE(read.error().reason.empty());
  }
  test::TempFolder folder;
  const std::string path = folder.File("protokoll.txt");
  ASSERT_TRUE(WriteFileBytes(path, "1\tHuber\r\n"));
  // A regular file under the limit comes back byte for byte.
  EXPECT_EQ(ReadChosenFileBytes(path, kLimit), std::string("1\tHuber\r\n"));
}

}  // namespace
}  // namespace bz
