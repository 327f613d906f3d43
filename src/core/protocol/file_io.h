#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bz {

// The whole content of a regular file, or nothing when it cannot be opened or read (missing file,
// no permission, a folder, a read error).
std::optional<std::string> ReadFileBytes(const std::string& path);

// Creates or replaces the file and writes the bytes. Returns whether everything was written.
bool WriteFileBytes(const std::string& path, std::string_view bytes);

// Replaces the file so that it holds either its old content or the new one, never a mixture or a
// truncated file, even when the program dies or the power fails halfway: writes a temporary file
// in the same folder, flushes it to disk, renames it over the file and flushes the folder.
// Returns whether the new content is in place.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Removes the temporary files that WriteFileAtomically left beside `path` in processes that died
// while writing (processes still running keep theirs).
void RemoveStaleTemporaryFiles(const std::string& path);

}  // namespace bz
