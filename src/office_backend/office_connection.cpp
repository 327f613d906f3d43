#include "office_connection.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <osl/file.hxx>
#include <thread>
#include <vector>

#include "platform/automation.h"
#include "platform/io_result.h"

extern char** environ;

namespace bz::office {

namespace bridge = ::com::sun::star::bridge;
using ::rtl::OUString;

namespace {

constexpr const char* kOfficeProgramFolder = BZ_OFFICE_PROGRAM_FOLDER;
constexpr auto kStartTimeout = std::chrono::seconds(60);
// How long an office may take to end after SIGTERM before it is killed, and after SIGKILL.
constexpr auto kEndGrace = std::chrono::seconds(3);
constexpr auto kKillGrace = std::chrono::seconds(2);
std::atomic<pid_t> last_started{0};

// The process groups of the offices without windows started here and not yet ended.
std::mutex hidden_mutex;
std::vector<pid_t> hidden_offices;

bool GroupRuns(pid_t group) {
  return kill(-group, 0) == 0 || errno == EPERM;
}

// Whether the group has gone within `limit`.
bool WaitForGroupEnd(pid_t group, std::chrono::steady_clock::duration limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (GroupRuns(group)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string DefaultProfileFolder() {
  std::string cache = Environment("XDG_CACHE_HOME");
  if (cache.empty()) cache = Environment("HOME") + "/.cache";
  return cache + "/Tempomark/Bergzeit2x/office-profile";
}

// The client side of UNO, set up once for the process.
uno::Reference<uno::XComponentContext> LocalContext() {
  static std::mutex mutex;
  static uno::Reference<uno::XComponentContext> context;
  std::lock_guard lock(mutex);
  if (!context.is()) {
    const std::string rc =
        std::string("vnd.sun.star.pathname:") + kOfficeProgramFolder + "/fundamentalrc";
    setenv("URE_BOOTSTRAP", rc.c_str(), 0);
    try {
      context = ::cppu::defaultBootstrap_InitialComponentContext();
    } catch (const uno::Exception& e) {
      throw AutomationError("Die Verbindung zum Office kann nicht eingerichtet werden (" +
                            ToUtf8(e.Message) + ")");
    }
  }
  return context;
}

bool TryConnect(const OfficeEndpoint& endpoint, OfficeConnection& connection) {
  try {
    uno::Reference<bridge::XUnoUrlResolver> resolver =
        bridge::UnoUrlResolver::create(LocalContext());
    uno::Reference<uno::XInterface> remote = resolver->resolve(
        ToOUString("uno:pipe,name=" + endpoint.pipe_name + ";urp;StarOffice.ComponentContext"));
    connection.context.set(remote, uno::UNO_QUERY_THROW);
    connection.desktop = frame::Desktop::create(connection.context);
    return true;
  } catch (const uno::Exception&) {
    return false;
  }
}

// Starts an office for the endpoint; gives its process id, which is also its process group.
pid_t StartOffice(const OfficeEndpoint& endpoint) {
  const std::string program = std::string(kOfficeProgramFolder) + "/soffice";
  if (access(program.c_str(), X_OK) != 0) {
    throw AutomationError("LibreOffice ist nicht installiert (" + program + " fehlt)");
  }
  std::vector<std::string> args = {program,
                                   "--invisible",
                                   "--norestore",
                                   "--nologo",
                                   "--nodefault",
                                   "--nolockcheck",
                                   "--accept=pipe,name=" + endpoint.pipe_name + ";urp;"};
  if (endpoint.headless) args.push_back("--headless");
  if (!endpoint.profile_folder.empty()) {
    std::filesystem::create_directories(endpoint.profile_folder);
    args.push_back("-env:UserInstallation=" + ToUtf8(FileUrl(endpoint.profile_folder)));
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The office belongs to the user from now on: a session of its own, so that it outlives
  // the program and no terminal signal of the program reaches it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    throw AutomationError("Das Office kann nicht gestartet werden: " +
                          IoError::FromErrno(program, failed).Describe());
  }
  last_started = pid;
  if (endpoint.headless) {
    std::lock_guard lock(hidden_mutex);
    hidden_offices.push_back(pid);
  }
  // soffice hands over to its real process and may end at once; reap it later.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return pid;
}

}  // namespace

int LastStartedOffice() {
  return last_started;
}

void EndHiddenOffice(int group) {
  {
    std::lock_guard lock(hidden_mutex);
    const auto it = std::find(hidden_offices.begin(), hidden_offices.end(), group);
    // Only an office of this module's own, and only once: its id may be another's later.
    if (group <= 0 || it == hidden_offices.end()) return;
    hidden_offices.erase(it);
  }
  if (kill(-group, SIGTERM) != 0 && errno == ESRCH) return;
  if (WaitForGroupEnd(group, kEndGrace)) return;
  kill(-group, SIGKILL);
  WaitForGroupEnd(group, kKillGrace);
}

std::chrono::milliseconds HiddenOfficeLimit() {
  const std::string seconds = Environment("BZ_OFFICE_HIDDEN_LIMIT_S");
  char* end = nullptr;
  const long value = seconds.empty() ? 0 : std::strtol(seconds.c_str(), &end, 10);
  if (value > 0 && end != nullptr && *end == '\0') return std::chrono::seconds(value);
  return std::chrono::minutes(3);
}

void EndHiddenOffices() {
  std::vector<pid_t> groups;
  {
    std::lock_guard lock(hidden_mutex);
    groups = hidden_offices;
  }
  for (const pid_t group : groups) EndHiddenOffice(group);
}

OfficeEndpoint VisibleEndpoint() {
  OfficeEndpoint e;
  e.pipe_name = Environment("BZ_OFFICE_PIPE");
  e.profile_folder = Environment("BZ_OFFICE_PROFILE");
  if (e.pipe_name.empty()) e.pipe_name = "bergzeit2x-office-" + std::to_string(getuid());
  return e;
}

OfficeEndpoint HeadlessEndpoint() {
  OfficeEndpoint e;
  e.pipe_name = Environment("BZ_OFFICE_PIPE");
  e.profile_folder = Environment("BZ_OFFICE_PROFILE");
  if (e.pipe_name.empty()) {
    // An office of its own with a profile of its own: the user's next office window must not
    // open inside an office that has none.
    e.pipe_name = "bergzeit2x-office-hidden-" + std::to_string(getuid());
    e.profile_folder = DefaultProfileFolder();
  }
  e.headless = true;
  return e;
}

OfficeConnection ConnectToRunningOffice(const OfficeEndpoint& endpoint) {
  OfficeConnection connection;
  if (!TryConnect(endpoint, connection)) throw AutomationError("Es läuft kein Office");
  return connection;
}

OfficeConnection ConnectOrStartOffice(const OfficeEndpoint& endpoint) {
  OfficeConnection connection;
  if (TryConnect(endpoint, connection)) return connection;
  const pid_t office = StartOffice(endpoint);
  const auto end = std::chrono::steady_clock::now() + kStartTimeout;
  while (std::chrono::steady_clock::now() < end) {
    if (TryConnect(endpoint, connection)) {
      connection.started_here = true;
      if (endpoint.headless) connection.hidden_office = office;
      return connection;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // An office that never answered serves no one; one with windows is the user's to close.
  EndHiddenOffice(office);
  throw AutomationError("Das Office antwortet nicht (" + std::to_string(kStartTimeout.count()) +
                        " s nach seinem Start)");
}

OUString ToOUString(const std::string& utf8) {
  return OUString(utf8.data(), static_cast<sal_Int32>(utf8.size()), RTL_TEXTENCODING_UTF8);
}

std::string ToUtf8(const OUString& text) {
  const ::rtl::OString bytes = ::rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8);
  return std::string(bytes.getStr(), static_cast<size_t>(bytes.getLength()));
}

OUString FileUrl(const std::string& path) {
  const std::filesystem::path absolute = std::filesystem::absolute(path).lexically_normal();
  OUString url;
  // Percent-encodes blanks and non-ASCII characters.
  if (osl_getFileURLFromSystemPath(ToOUString(absolute.string()).pData, &url.pData) != 0) {
    throw AutomationError("Für den Pfad gibt es keine Dateiadresse: " + path);
  }
  return url;
}

}  // namespace bz::office
