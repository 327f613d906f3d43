#include "shell/app_paths.h"

namespace bz {
namespace {

// Position just after the last folder separator (0 for a bare name).
size_t FileNameStart(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// Position of the extension's dot inside `path`, or npos.
size_t ExtensionDot(std::string_view path) {
  const size_t start = FileNameStart(path);
  const size_t dot = path.find_last_of('.');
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
  if (exists && exists(path)) return path;
  return {};
}

AppPaths DeriveAppPaths(std::string_view exe_path, const FileExistsFn& exists) {
  AppPaths paths;
  paths.title = ApplicationTitle(exe_path);
  paths.program_folder = ProgramFolder(exe_path);
  paths.SettingsKey = {std::string(kSettingsOrganization), paths.title};
  paths.WordTemplatePath = paths.program_folder + std::string(kWordTemplateFile);
  paths.caption = MainCaption(paths.title);
  paths.FinishSoundPath = OptionalFilePath(paths.program_folder, kFinishSoundFile, exists);
  paths.StartSoundPath = OptionalFilePath(paths.program_folder, kStartSoundFile, exists);
  paths.help_file = HelpFilePath(exe_path);
  return paths;
}

}  // namespace bz
