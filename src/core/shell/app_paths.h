#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bz {

// Tells whether a file exists (injected so that tests need no files).
using FileExistsFn = std::function<bool(const std::string& path)>;

inline constexpr std::string_view kDesignCaption = "2.2";
inline constexpr std::string_view kSettingsOrganization = "Tempomark";
inline constexpr std::string_view kStartSoundFile = "start.wav";
inline constexpr std::string_view kFinishSoundFile = "stopp.wav";
inline constexpr std::string_view kWordTemplateFile = "Protokollvorlage.doc";

// The executable's file name without folder and extension
// ("/opt/bz/Bergzeit2x" and "C:/bz/Bergzeit2x.exe" give "Bergzeit2x").
// A leading dot of the file name does not start an extension.
std::string ApplicationTitle(std::string_view exe_path);

// The main window's caption: title, one blank, the design caption "2.2".
std::string MainCaption(std::string_view title);

// The folder that holds the executable, with its trailing "/"; empty for a
// bare file name.
std::string ProgramFolder(std::string_view exe_path);

// The executable's path with its extension replaced by ".hlp" (appended when
// the file name has none).
std::string HelpFilePath(std::string_view exe_path);

// folder + name when that file exists, otherwise empty.
std::string OptionalFilePath(std::string_view program_folder, std::string_view name,
                             const FileExistsFn& exists);

// Where an installed program keeps its optional files: share/bergzeit2x/ beside the lib/ that
// holds the program folder ("/usr/lib/bergzeit2x/" gives "/usr/share/bergzeit2x/"). Empty for an
// empty program folder.
std::string SharedDataFolder(std::string_view program_folder);

// The per-user settings key: organisation "Tempomark", application title.
struct SettingsKeyName {
  std::string organization;
  std::string application;
  friend bool operator==(const SettingsKeyName&, const SettingsKeyName&) = default;
};

// Names and paths derived from the executable at start, in the order the
// main window forms them (the finish sound is looked up before the start sound). Optional files
// are taken from the program folder, else from the shared data folder.
struct AppPaths {
  std::string title;           // application title
  std::string caption;         // main window caption
  std::string program_folder;  // with trailing separator
  SettingsKeyName settings_key;
  std::string document_template_path;  // in the program folder when found nowhere
  std::string finish_sound_path;       // empty when "stopp.wav" is missing
  std::string start_sound_path;        // empty when "start.wav" is missing
  std::string help_file;               // in the program folder when found nowhere
};

AppPaths DeriveAppPaths(std::string_view exe_path, const FileExistsFn& exists);

}  // namespace bz
