#pragma once

#include <string>
#include <string_view>

#include "office/document_cells.h"
#include "platform/automation.h"
#include "platform/io_result.h"
#include "protocol/protocol_rows.h"

namespace bz {

// show: the word processor comes up maximized and stays open with the document (the toolbar
// button). hidden: it works minimized and closes after saving (the save dialog's document type).
enum class DocumentExportMode { kShow, kHidden };

struct DocumentExportRequest {
  DocumentExportMode mode = DocumentExportMode::kShow;
  std::string template_path;  // the document the table goes into
  std::string file_name;      // where the document is saved
  std::string title;          // the event title above the table
  ProtocolRows rows;          // heads first
};

// The title, two empty lines' worth of CR LF, then one TAB-separated line per row, each ended by
// CR LF.
std::string DocumentText(std::string_view title, const ProtocolRows& rows);

// Pours the protocol into a copy of the template as a nine-column table and saves it through the
// word processor ("Word.Basic"). Never throws: a refused step ends the export there, and the
// failure's reason tells why. Succeeds once the document is saved (closing the hidden word
// processor after that may still fail).
IoResult ExportToDocument(AutomationProvider& automation, const DocumentExportRequest& request);

}  // namespace bz
