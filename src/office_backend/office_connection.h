#pragma once

#include <chrono>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <string>

namespace bz::office {

namespace uno = ::com::sun::star::uno;
namespace frame = ::com::sun::star::frame;

// How an office is reached: over a named pipe, by name. An office the program starts itself
// accepts on that pipe, so that the next export finds it running.
struct OfficeEndpoint {
  std::string pipe_name;
  std::string profile_folder;  // empty: the user's own office profile
  bool headless = false;       // no windows at all (the save dialog's export, the tests)
};

// The pipe and profile for windows on the user's display, and for working without windows.
// BZ_OFFICE_PIPE and BZ_OFFICE_PROFILE point both at an office of the caller's (the tests').
OfficeEndpoint VisibleEndpoint();
OfficeEndpoint HeadlessEndpoint();

struct OfficeConnection {
  uno::Reference<uno::XComponentContext> context;
  uno::Reference<frame::XDesktop2> desktop;
  bool started_here = false;
  // The process group of the office started for this connection without windows; 0: none (an
  // office that was running already, or one with windows, which belongs to the user).
  int hidden_office = 0;
};

// The office listening on the endpoint's pipe; throws AutomationError when there is none.
OfficeConnection ConnectToRunningOffice(const OfficeEndpoint& endpoint);
// The running office, or else a new one started for the endpoint (waits until it answers).
OfficeConnection ConnectOrStartOffice(const OfficeEndpoint& endpoint);

// The process (and session) id of the office this module started last; 0: none.
int LastStartedOffice();

// Ends the office without windows that this module started as process group `group`, if it
// still runs: SIGTERM to the whole group (soffice starts soffice.bin), SIGKILL after a short
// grace. Waits until it has gone.
void EndHiddenOffice(int group);

// Ends every office without windows that this module started and that still runs (at the
// program's end). Offices with windows belong to the user and stay.
void EndHiddenOffices();

// How long an export may use an office it started without windows before that office is taken
// for hung and ended: 3 minutes, or BZ_OFFICE_HIDDEN_LIMIT_S seconds (for tests).
std::chrono::milliseconds HiddenOfficeLimit();

// UNO texts to and from UTF-8.
::rtl::OUString ToOUString(const std::string& utf8);
std::string ToUtf8(const ::rtl::OUString& text);
// "file:///..." for a path; a relative path counts from the current folder.
::rtl::OUString FileUrl(const std::string& path);

}  // namespace bz::office
