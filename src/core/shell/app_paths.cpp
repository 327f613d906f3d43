/*
 * Derives the program's names and file locations from the executable's path alone, with the file
 * check passed in. FileNameStart and ExtensionDot cut the path at its last '/' and at the last dot
 * of the file name. The public helpers build the title, caption, folder and help path from those
 * cuts. DeriveAppPaths puts them together and looks up each optional file first in the program
 * folder, then in the shared data folder.
 */
#include "shell/app_paths.h"

#include <filesystem>

namespace bz {
namespace {

// Position just after the last folder separator (0 for a bare name).
size_t FileNameStart(std::string_view path) {
  // Only '/' counts as a separator, so a path written with backslashes is treated as one file
  // name.
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// Position of the extension's dot inside `path`, or npos.
size_t ExtensionDot(std::string_view path) {
  const size_t start = FileNameStart(path);
  const size_t dot = path.find_last_of('.');
  // A dot at or before the name's first character is no extension: "/opt/bz/.x" has start 8 and
  // dot 8 and gives npos, and a dot in a folder name such as "a.b/c" does too.
  if (dot == std::string_view::npos || dot <= start) return std::string_view::npos;
  return dot;
}

}  // namespace

std::string ApplicationTitle(std::string_view exe_path) {
  const size_t start = FileNameStart(exe_path);
  const size_t dot = ExtensionDot(exe_path);
  const size_t end = dot == std::string_view::npos ? exe_path.size() : dot;
  return std::string(exe_path.substr(start, end - start));
}

std::string MainCaption(std::string_view title) {
  std::string caption(title);
  caption += ' ';
  caption += kDesignCaption;
  return caption;
}

std::string ProgramFolder(std::string_view exe_path) {
  return std::string(exe_path.substr(0, FileNameStart(exe_path)));
}

std::string HelpFilePath(std::string_view exe_path) {
  const size_t dot = ExtensionDot(exe_path);
  std::string path(exe_path.substr(0, dot == std::string_view::npos ? exe_path.size() : dot));
  path += ".hlp";
  return path;
}

std::string OptionalFilePath(std::string_view program_folder, std::string_view name,
                             const FileExistsFn& exists) {
  std::string path(program_folder);
  path += name;
  // With an empty exists function nothing is found, so every optional file stays empty.
  if (exists && exists(path)) return path;
  return {};
}

std::string SharedDataFolder(std::string_view program_folder) {
  if (program_folder.empty()) return {};
  namespace fs = std::filesystem;
  std::string folder =
      (fs::path(std::string(program_folder)) / ".." / "..").lexically_normal().generic_string();
  // A slash is added when the normalised folder lacks one, so the join below never runs two names
  // together.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + "share/bergzeit2x/";
}

namespace {

// The file in the program folder, else in the shared data folder; empty when in neither.
std::string FindOptionalFile(const AppPaths& paths, const std::string& shared_folder,
                             std::string_view name, const FileExistsFn& exists) {
  std::string path = OptionalFilePath(paths.program_folder, name, exists);
  if (path.empty() && !shared_folder.empty()) path = OptionalFilePath(shared_folder, name, exists);
  return path;
}

}  // namespace

AppPaths DeriveAppPaths(std::string_view exe_path, const FileExistsFn& exists) {
  AppPaths paths;
  paths.title = ApplicationTitle(exe_path);
  paths.program_folder = ProgramFolder(exe_path);
  const std::string shared = SharedDataFolder(paths.program_folder);
  paths.settings_key = {std::string(kSettingsOrganization), paths.title};
  paths.caption = MainCaption(paths.title);
  paths.finish_sound_path = FindOptionalFile(paths, shared, kFinishSoundFile, exists);
  paths.start_sound_path = FindOptionalFile(paths, shared, kStartSoundFile, exists);
  paths.document_template_path = FindOptionalFile(paths, shared, kWordTemplateFile, exists);
  // The template always gets a path, even one to a file that does not exist.
  if (paths.document_template_path.empty()) {
    paths.document_template_path = paths.program_folder + std::string(kWordTemplateFile);
  }
  const std::string help = HelpFilePath(exe_path);
  // Only the help file's name is looked up (for "/opt/bz/Bergzeit2x" that is "Bergzeit2x.hlp").
  // When it is found nowhere, the path beside the executable is used.
  paths.help_file = FindOptionalFile(paths, shared, help.substr(FileNameStart(help)), exists);
  if (paths.help_file.empty()) paths.help_file = help;
  return paths;
}

}  // namespace bz
