#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/app_paths.h"

namespace bz {
namespace {

TEST(AppPaths, TitleFolderAndHelpFileFromExecutablePath) {
  struct Case {
    const char* exe;
    const char* title;
    const char* folder;
    const char* help;
  };
  const Case cases[] = {
      {"/opt/bz/Bergzeit2x", "Bergzeit2x", "/opt/bz/", "/opt/bz/Bergzeit2x.hlp"},
      {"/opt/bz/Bergzeit2x.exe", "Bergzeit2x", "/opt/bz/", "/opt/bz/Bergzeit2x.hlp"},
      {"/home/u/Ziel.Lauf.bin", "Ziel.Lauf", "/home/u/", "/home/u/Ziel.Lauf.hlp"},
      // A dot in a folder name is no extension.
      {"/opt/bz.d/Bergzeit2x", "Bergzeit2x", "/opt/bz.d/", "/opt/bz.d/Bergzeit2x.hlp"},
      // A leading dot starts a hidden name, not an extension.
      {"/tmp/.bz", ".bz", "/tmp/", "/tmp/.bz.hlp"},
      {"Bergzeit2x", "Bergzeit2x", "", "Bergzeit2x.hlp"},
      {"/Bergzeit2x", "Bergzeit2x", "/", "/Bergzeit2x.hlp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    EXPECT_EQ(ApplicationTitle(c.exe), c.title);
    EXPECT_EQ(ProgramFolder(c.exe), c.folder);
    EXPECT_EQ(HelpFilePath(c.exe), c.help);
  }
}

TEST(AppPaths, DerivedFromExecutableWithInjectedExistence) {
  std::set<std::string> files = {"/opt/bz/stopp.wav"};
  std::vector<std::string> asked;
  const FileExistsFn exists = [&](const std::string& path) {
    asked.push_back(path);
    return files.count(path) > 0;
  };
  AppPaths p = DeriveAppPaths("/opt/bz/Bergzeit2x", exists);
  EXPECT_EQ(p.title, "Bergzeit2x");
  EXPECT_EQ(p.caption, "Bergzeit2x 2.2");
  EXPECT_EQ(p.program_folder, "/opt/bz/");
  EXPECT_EQ(p.settings_key, (SettingsKeyName{"Tempomark", "Bergzeit2x"}));
  EXPECT_EQ(p.document_template_path, "/opt/bz/Protokollvorlage.doc");
  EXPECT_EQ(p.finish_sound_path, "/opt/bz/stopp.wav");
  EXPECT_EQ(p.start_sound_path, "");
  EXPECT_EQ(p.help_file, "/opt/bz/Bergzeit2x.hlp");
  // The finish sound is looked up first, each file beside the program before the shared folder.
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "/opt/bz/stopp.wav", "/opt/bz/start.wav", "/share/bergzeit2x/start.wav",
                       "/opt/bz/Protokollvorlage.doc", "/share/bergzeit2x/Protokollvorlage.doc",
                       "/opt/bz/Bergzeit2x.hlp", "/share/bergzeit2x/Bergzeit2x.hlp"}));

  files.insert("/opt/bz/start.wav");
  p = DeriveAppPaths("/opt/bz/Bergzeit2x", exists);
  EXPECT_EQ(p.start_sound_path, "/opt/bz/start.wav");

  // A renamed executable reads another settings key and shows another caption.
  p = DeriveAppPaths("/opt/bz/Slalom.exe", exists);
  EXPECT_EQ(p.settings_key, (SettingsKeyName{"Tempomark", "Slalom"}));
  EXPECT_EQ(p.caption, "Slalom 2.2");

  // Without an existence check no sound path is set.
  p = DeriveAppPaths("/opt/bz/Bergzeit2x", {});
  EXPECT_EQ(p.start_sound_path, "");
  EXPECT_EQ(p.finish_sound_path, "");
}

// An installed program: lib/bergzeit2x/ may be read-only and hold only the program and its help;
// sounds and the template may come from share/bergzeit2x/, and what is beside the program wins.
TEST(AppPaths, InstalledProgramFindsOptionalFilesInTheSharedFolder) {
  struct Case {
    std::set<std::string> files;
    std::string finish_sound, template_path, help;
  };
  const Case cases[] = {
      {{}, "", "/usr/lib/bergzeit2x/Protokollvorlage.doc", "/usr/lib/bergzeit2x/Bergzeit2x.hlp"},
      {{"/usr/share/bergzeit2x/stopp.wav", "/usr/share/bergzeit2x/Protokollvorlage.doc",
        "/usr/lib/bergzeit2x/Bergzeit2x.hlp"},
       "/usr/share/bergzeit2x/stopp.wav",
       "/usr/share/bergzeit2x/Protokollvorlage.doc",
       "/usr/lib/bergzeit2x/Bergzeit2x.hlp"},
      {{"/usr/share/bergzeit2x/stopp.wav", "/usr/lib/bergzeit2x/stopp.wav",
        "/usr/share/bergzeit2x/Bergzeit2x.hlp"},
       "/usr/lib/bergzeit2x/stopp.wav",
       "/usr/lib/bergzeit2x/Protokollvorlage.doc",
       "/usr/share/bergzeit2x/Bergzeit2x.hlp"},
  };
  for (const Case& c : cases) {
    const AppPaths p =
        DeriveAppPaths("/usr/lib/bergzeit2x/Bergzeit2x",
                       [&](const std::string& path) { return c.files.count(path) > 0; });
    EXPECT_EQ(p.finish_sound_path, c.finish_sound);
    EXPECT_EQ(p.document_template_path, c.template_path);
    EXPECT_EQ(p.help_file, c.help);
  }
  EXPECT_EQ(SharedDataFolder("/usr/local/lib/bergzeit2x/"), "/usr/local/share/bergzeit2x/");
  EXPECT_EQ(SharedDataFolder(""), "");
}

}  // namespace
}  // namespace bz
