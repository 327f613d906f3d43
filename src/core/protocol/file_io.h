#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io_result.h"

namespace bz {

// The whole content of a regular file, or why it cannot be opened or read (missing file, no
// permission, a folder, a read error).
IoResultOf<std::string> ReadFileBytes(const std::string& path);

// The whole content of a file the operator chose to open, refused without blocking unless it is a
// regular file of at most `max_bytes`: a FIFO, a device or a socket would block or never end, a
// huge file would be read whole. A refusal names the path and says why.
IoResultOf<std::string> ReadChosenFileBytes(const std::string& path, std::uintmax_t max_bytes);

// A protocol or starter list larger than this is none; it is refused instead of read whole.
inline constexpr std::uintmax_t kMaxChosenFileBytes = std::uintmax_t{64} << 20;

// Creates or replaces the file and writes the bytes. Fails with the reason of the first step that
// went wrong (open, write, close).
IoResult WriteFileBytes(const std::string& path, std::string_view bytes);

// Replaces the file so that it holds either its old content or the new one, never a mixture or a
// truncated file, even when the program dies or the power fails halfway: writes a temporary file
// in the same folder, flushes it to disk, renames it over the file and flushes the folder.
// Succeeds when the new content is in place. A failure names the path of the step that went wrong:
// the temporary file (open, write, flush, close), the file (rename) or the folder (its flush).
IoResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// Removes the temporary files that WriteFileAtomically left beside `path` in processes that died
// while writing (processes still running keep theirs).
void RemoveStaleTemporaryFiles(const std::string& path);

}  // namespace bz
