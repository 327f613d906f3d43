#pragma once

#include <QString>

#include "platform/automation.h"

namespace bz::app {

// The file name of the LibreOffice backend module, beside the executable.
inline constexpr const char* kOfficeModuleFile = "bergzeit2x-office.so";

// The office automation of the LibreOffice module in `program_folder`, loaded on the first call
// and kept for the program's life. Where the module or LibreOffice is missing, every request
// fails with AutomationError, so that an export's connect step fails. Thread-safe; meant for the
// export's worker thread, since loading the office libraries takes a moment.
AutomationProvider& OfficeAutomation(const QString& program_folder);

// Ends every office without windows that the module started and that still runs (an export
// that failed or hangs left it); offices with windows belong to the user and stay. Does nothing
// when the module was never loaded. For the program's end; waits a few seconds at most.
void EndHiddenOffices();

}  // namespace bz::app
