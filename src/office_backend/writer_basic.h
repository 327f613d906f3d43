#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include "office_connection.h"
#include "platform/automation.h"

namespace bz::office {

// "Word.Basic" on LibreOffice Writer: "AppMaximize" works with windows on the user's display,
// "AppMinimize" without any; "FileOpen" loads a document (a .doc template as it is), "Insert" puts
// text at the cursor (each CR LF a new paragraph), "LineUp"(n, 1) selects the n paragraphs before
// the cursor, "TextToTable" turns the selected TAB-separated lines into a table of "NumColumns"
// columns, "FileSaveAs" stores the document in Word 97 format and checks that the file is there,
// "AppClose" closes the document (and an office started for it without windows). An office
// started for it without windows ends with it, also when a step failed, and is ended when the
// object still lives HiddenOfficeLimit() after its start (a call into a hung office then fails
// instead of waiting for ever).
class WriterBasic : public AutomationObject {
 public:
  explicit WriterBasic(std::optional<OfficeConnection> connection = std::nullopt)
      : connection_(std::move(connection)) {}
  ~WriterBasic() override;
  WriterBasic(const WriterBasic&) = delete;
  WriterBasic& operator=(const WriterBasic&) = delete;

  AutomationValue Get(std::string_view member, const std::vector<AutomationValue>& index) override;
  void Put(std::string_view member, const std::vector<AutomationValue>& index_and_value) override;
  AutomationValue Call(std::string_view member, const std::vector<AutomationValue>& args,
                       const std::vector<NamedArgument>& named) override;

 private:
  OfficeConnection& Connection();
  void Open(const std::string& path);
  void Insert(const std::string& text);
  void SelectLinesUp(int32_t count, bool extend);
  void ConvertToTable(int32_t columns);
  bool ConvertSelectionByOffice(const std::vector<std::vector<std::string>>& cells,
                                int32_t columns);
  void FillNewTable(const std::vector<std::vector<std::string>>& cells, int32_t columns);
  std::set<::rtl::OUString> TableNames();
  void SaveAs(const std::string& path);
  void Close();
  void Maximize();

  // Ends the office started without windows when this object outlives the limit.
  void WatchHiddenOffice(int group);
  // Keeps the lock file of a document just opened or saved when the office made it.
  void NoteLock(const std::string& path, bool existed_before);

  std::optional<OfficeConnection> connection_;
  std::thread watchdog_;
  std::mutex watchdog_mutex_;
  std::condition_variable watchdog_wake_;
  bool ending_ = false;
  std::vector<std::filesystem::path> own_locks_;
  bool windows_ = true;
  ::com::sun::star::uno::Reference<::com::sun::star::text::XTextDocument> document_;
  ::com::sun::star::uno::Reference<::com::sun::star::text::XTextCursor> cursor_;
  // The lengths (UTF-16) of the whole lines the last "Insert" put before the cursor.
  std::vector<sal_Int32> inserted_lines_;
};

}  // namespace bz::office
