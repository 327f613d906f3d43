#include "writer_basic.h"

#include <algorithm>
#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <filesystem>
#include <rtl/ustrbuf.hxx>
#include <set>

#include "backend_object.h"
#include "office/document_cells.h"

namespace bz::office {

namespace awt = ::com::sun::star::awt;
namespace beans = ::com::sun::star::beans;
namespace container = ::com::sun::star::container;
namespace lang = ::com::sun::star::lang;
namespace sheet = ::com::sun::star::sheet;
namespace text = ::com::sun::star::text;
namespace util = ::com::sun::star::util;
namespace view = ::com::sun::star::view;
using uno::Any;
using uno::Reference;
using uno::Sequence;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

constexpr std::string_view kName = "Word.Basic";

std::vector<std::string> SplitParagraphs(const std::string& all) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '\r' || all[i] == '\n') {
      if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
      parts.emplace_back();
    } else {
      parts.back() += all[i];
    }
  }
  return parts;
}

const AutomationValue* Named(const std::vector<NamedArgument>& named, std::string_view name) {
  for (const NamedArgument& n : named) {
    if (SameMemberName(n.name, name)) return &n.value;
  }
  return nullptr;
}

}  // namespace

namespace {

// The lock file the office keeps beside a document it has open.
std::filesystem::path LockFileOf(const std::string& path) {
  const std::filesystem::path file(path);
  return file.parent_path() / (".~lock." + file.filename().string() + "#");
}

}  // namespace

WriterBasic::~WriterBasic() {
  const int hidden_office = connection_ ? connection_->hidden_office : 0;
  if (hidden_office != 0) {
    // Politely first, so that the office takes its lock files with it; a hung office is ended
    // by the watchdog meanwhile, which ends this wait too.
    try {
      if (document_.is()) Reference<util::XCloseable>(document_, UNO_QUERY_THROW)->close(true);
      connection_->desktop->terminate();
    } catch (...) {
      // Ended below in any case.
    }
  }
  if (watchdog_.joinable()) {
    {
      std::lock_guard lock(watchdog_mutex_);
      ending_ = true;
    }
    watchdog_wake_.notify_all();
    watchdog_.join();
  }
  // The references first: the office may be gone a moment later.
  cursor_.clear();
  document_.clear();
  connection_.reset();
  if (hidden_office == 0) return;
  // Nobody sees this office or its document: after a failed step it would stay for ever.
  EndHiddenOffice(hidden_office);
  // A lock an ended office left would make the next export find its template in use.
  for (const std::filesystem::path& lock : own_locks_) {
    std::error_code ignored;
    std::filesystem::remove(lock, ignored);
  }
}

void WriterBasic::NoteLock(const std::string& path, bool existed_before) {
  if (!existed_before && std::filesystem::exists(LockFileOf(path))) {
    own_locks_.push_back(LockFileOf(path));
  }
}

AutomationValue WriterBasic::Get(std::string_view member, const std::vector<AutomationValue>&) {
  UnknownMember(kName, member);
}

void WriterBasic::Put(std::string_view member, const std::vector<AutomationValue>&) {
  UnknownMember(kName, member);
}

AutomationValue WriterBasic::Call(std::string_view member, const std::vector<AutomationValue>& args,
                                  const std::vector<NamedArgument>& named) {
  // The cursor stays where "Insert" left it only until the next other call.
  if (!SameMemberName(member, "LineUp") && !SameMemberName(member, "Insert")) {
    inserted_lines_.clear();
  }
  Guarded(member, [&] {
    if (SameMemberName(member, "AppMaximize")) {
      windows_ = true;
      Connection();
      Maximize();
    } else if (SameMemberName(member, "AppMinimize")) {
      windows_ = false;
      Connection();
    } else if (SameMemberName(member, "FileOpen")) {
      Open(TextArgument(args, 0, member));
    } else if (SameMemberName(member, "Insert")) {
      Insert(TextArgument(args, 0, member));
    } else if (SameMemberName(member, "LineUp")) {
      const int32_t count = args.empty() ? 1 : IntegerArgument(args, 0, member);
      const bool extend = args.size() > 1 && IntegerArgument(args, 1, member) != 0;
      SelectLinesUp(count, extend);
    } else if (SameMemberName(member, "TextToTable")) {
      const AutomationValue* from = Named(named, "ConvertFrom");
      if (from != nullptr && *from != AutomationValue(int32_t{1})) {
        throw AutomationError("„TextToTable“ trennt nur an Tabulatoren (ConvertFrom 1)");
      }
      const AutomationValue* columns = Named(named, "NumColumns");
      const int32_t* n = columns ? std::get_if<int32_t>(columns) : nullptr;
      ConvertToTable(n ? *n : 0);
    } else if (SameMemberName(member, "FileSaveAs")) {
      SaveAs(TextArgument(args, 0, member));
    } else if (SameMemberName(member, "AppClose")) {
      Close();
    } else {
      UnknownMember(kName, member);
    }
  });
  return {};
}

OfficeConnection& WriterBasic::Connection() {
  if (!connection_) {
    connection_ = ConnectOrStartOffice(windows_ ? VisibleEndpoint() : HeadlessEndpoint());
    if (connection_->hidden_office != 0) WatchHiddenOffice(connection_->hidden_office);
  }
  return *connection_;
}

void WriterBasic::WatchHiddenOffice(int group) {
  watchdog_ = std::thread([this, group] {
    std::unique_lock lock(watchdog_mutex_);
    if (watchdog_wake_.wait_for(lock, HiddenOfficeLimit(), [this] { return ending_; })) return;
    lock.unlock();
    // Whatever the export waits for now, the office will not give it.
    EndHiddenOffice(group);
  });
}

void WriterBasic::Maximize() {
  if (!document_.is()) return;
  Reference<frame::XModel> model(document_, UNO_QUERY_THROW);
  Reference<frame::XController> controller = model->getCurrentController();
  if (!controller.is()) return;
  Reference<awt::XTopWindow2> window(controller->getFrame()->getContainerWindow(), UNO_QUERY);
  if (window.is()) window->setIsMaximized(true);
}

void WriterBasic::Open(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) throw AutomationError("Die Datei fehlt: " + path);
  Sequence<beans::PropertyValue> load(1);
  load.getArray()[0].Name = "Hidden";
  load.getArray()[0].Value <<= !windows_;
  Reference<frame::XComponentLoader> loader(Connection().desktop, UNO_QUERY_THROW);
  const bool locked_before = std::filesystem::exists(LockFileOf(path));
  Reference<lang::XComponent> component =
      loader->loadComponentFromURL(FileUrl(path), "_blank", 0, load);
  NoteLock(path, locked_before);
  document_.set(component, UNO_QUERY);
  if (!document_.is()) {
    Reference<util::XCloseable> closeable(component, UNO_QUERY);
    if (closeable.is()) closeable->close(true);
    throw AutomationError("Die Datei ist kein Textdokument: " + path);
  }
  Reference<text::XText> body = document_->getText();
  cursor_ = body->createTextCursorByRange(body->getStart());
  if (windows_) Maximize();
}

void WriterBasic::Insert(const std::string& all) {
  if (!cursor_.is()) throw AutomationError("Es ist kein Dokument geöffnet");
  Reference<text::XText> body = cursor_->getText();
  cursor_->collapseToEnd();
  // One call for the whole text: Writer starts a new paragraph at each CR.
  const std::vector<std::string> paragraphs = SplitParagraphs(all);
  ::rtl::OUStringBuffer joined;
  inserted_lines_.clear();
  bool countable = true;  // a cursor step over a surrogate pair is not one UTF-16 unit
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    const ::rtl::OUString paragraph = ToOUString(paragraphs[i]);
    if (i > 0) joined.append(::rtl::OUString("\r"));
    joined.append(paragraph);
    inserted_lines_.push_back(paragraph.getLength());
    for (sal_Int32 c = 0; c < paragraph.getLength(); ++c) {
      if (paragraph[c] >= 0xD800 && paragraph[c] <= 0xDFFF) countable = false;
    }
  }
  // The text after the last line break stays on the cursor's line: only whole lines count.
  if (countable && !inserted_lines_.empty() && inserted_lines_.back() == 0) {
    inserted_lines_.pop_back();
  } else {
    inserted_lines_.clear();
  }
  body->insertString(Reference<text::XTextRange>(cursor_.get()), joined.makeStringAndClear(),
                     false);
}

void WriterBasic::SelectLinesUp(int32_t count, bool extend) {
  if (!cursor_.is()) throw AutomationError("Es ist kein Dokument geöffnet");
  std::vector<sal_Int32> lines;
  lines.swap(inserted_lines_);
  cursor_->collapseToEnd();
  if (count >= 0 && static_cast<size_t>(count) <= lines.size()) {
    // Right after "Insert": the lines' lengths are known, so the selection takes one step per
    // 32,767 characters instead of one call per line.
    int64_t characters = 0;
    for (size_t i = lines.size() - static_cast<size_t>(count); i < lines.size(); ++i) {
      characters += lines[i] + 1;  // the line and its paragraph break
    }
    while (characters > 0) {
      const auto step = static_cast<sal_Int16>(std::min<int64_t>(characters, 32767));
      cursor_->goLeft(step, extend);
      characters -= step;
    }
    return;
  }
  Reference<text::XParagraphCursor> paragraphs(cursor_, UNO_QUERY_THROW);
  paragraphs->gotoStartOfParagraph(false);
  for (int32_t i = 0; i < count; ++i) {
    if (!paragraphs->gotoPreviousParagraph(extend)) break;
  }
}

void WriterBasic::ConvertToTable(int32_t columns) {
  if (!cursor_.is()) throw AutomationError("Es ist kein Dokument geöffnet");
  if (columns < 1) throw AutomationError("„TextToTable“ braucht NumColumns");
  std::vector<std::string> lines = SplitParagraphs(ToUtf8(cursor_->getString()));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) throw AutomationError("„TextToTable“: nichts ausgewählt");
  std::vector<std::vector<std::string>> cells;
  for (const std::string& line : lines) {
    std::vector<std::string> fields = SplitDocumentLine(line);
    fields.resize(static_cast<size_t>(columns));
    cells.push_back(std::move(fields));
  }
  // The selected lines without their quotes, one paragraph each.
  ::rtl::OUStringBuffer plain;
  for (size_t r = 0; r < cells.size(); ++r) {
    for (size_t c = 0; c < cells[r].size(); ++c) {
      if (r > 0 && c == 0) plain.append(::rtl::OUString("\r"));
      if (c > 0) plain.append(::rtl::OUString("\t"));
      plain.append(ToOUString(cells[r][c]));
    }
  }
  cursor_->setString(plain.makeStringAndClear());
  if (!ConvertSelectionByOffice(cells, columns)) FillNewTable(cells, columns);
}

std::set<::rtl::OUString> WriterBasic::TableNames() {
  Reference<container::XNameAccess> tables =
      Reference<text::XTextTablesSupplier>(document_, UNO_QUERY_THROW)->getTextTables();
  const Sequence<::rtl::OUString> names = tables->getElementNames();
  return std::set<::rtl::OUString>(names.begin(), names.end());
}

bool WriterBasic::ConvertSelectionByOffice(const std::vector<std::vector<std::string>>& cells,
                                           int32_t columns) {
  // Writer's own conversion is one step for the whole table (filling a new table cell by cell
  // takes seconds for a thousand rows). Its answer says nothing: the table is checked instead.
  Reference<frame::XController> controller =
      Reference<frame::XModel>(document_, UNO_QUERY_THROW)->getCurrentController();
  if (!controller.is()) return false;
  Reference<view::XSelectionSupplier> selection(controller, UNO_QUERY);
  if (!selection.is() || !selection->select(Any(cursor_))) return false;
  const std::set<::rtl::OUString> before = TableNames();
  // Without "DontSplitTable" the conversion makes a table that must not break across pages: the
  // layout then pushes a long protocol from page to page before it splits it after all, which
  // takes seconds for a thousand rows. A protocol table flows over its pages.
  Sequence<beans::PropertyValue> args(2);
  args.getArray()[0].Name = "Delimiter";
  args.getArray()[0].Value <<= ::rtl::OUString("\t");
  args.getArray()[1].Name = "DontSplitTable";
  args.getArray()[1].Value <<= false;
  frame::DispatchHelper::create(Connection().context)
      ->executeDispatch(
          Reference<frame::XDispatchProvider>(controller->getFrame(), UNO_QUERY_THROW),
          ".uno:ConvertTextToTable", "", 0, args);
  const std::set<::rtl::OUString> after = TableNames();
  if (after.size() != before.size() + 1) return false;  // nothing converted
  Reference<container::XNameAccess> tables =
      Reference<text::XTextTablesSupplier>(document_, UNO_QUERY_THROW)->getTextTables();
  for (const ::rtl::OUString& name : after) {
    if (before.count(name) != 0) continue;
    Reference<text::XTextTable> table(tables->getByName(name), UNO_QUERY_THROW);
    if (table->getRows()->getCount() != static_cast<sal_Int32>(cells.size()) ||
        table->getColumns()->getCount() != columns) {
      throw AutomationError("„TextToTable“ hat eine Tabelle anderer Größe angelegt");
    }
  }
  return true;
}

void WriterBasic::FillNewTable(const std::vector<std::vector<std::string>>& cells,
                               int32_t columns) {
  Sequence<Sequence<Any>> data(static_cast<sal_Int32>(cells.size()));
  for (size_t r = 0; r < cells.size(); ++r) {
    Sequence<Any> row(columns);
    for (int32_t c = 0; c < columns; ++c) {
      row.getArray()[c] <<= ToOUString(cells[r][static_cast<size_t>(c)]);
    }
    data.getArray()[r] = row;
  }
  cursor_->setString(::rtl::OUString());
  Reference<lang::XMultiServiceFactory> factory(document_, UNO_QUERY_THROW);
  Reference<text::XTextTable> table(factory->createInstance("com.sun.star.text.TextTable"),
                                    UNO_QUERY_THROW);
  table->initialize(static_cast<sal_Int32>(cells.size()), columns);
  const Reference<text::XTextContent> content(table.get());
  cursor_->getText()->insertTextContent(Reference<text::XTextRange>(cursor_.get()), content, false);
  Reference<sheet::XCellRangeData>(table, UNO_QUERY_THROW)->setDataArray(data);
}

void WriterBasic::SaveAs(const std::string& path) {
  if (!document_.is()) throw AutomationError("Es ist kein Dokument geöffnet");
  Sequence<beans::PropertyValue> store(2);
  store.getArray()[0].Name = "FilterName";
  store.getArray()[0].Value <<= ::rtl::OUString("MS Word 97");
  store.getArray()[1].Name = "Overwrite";
  store.getArray()[1].Value <<= true;
  std::error_code no_file;
  const auto before = std::filesystem::last_write_time(path, no_file);
  const bool existed = !no_file;
  const bool locked_before = std::filesystem::exists(LockFileOf(path));
  Reference<frame::XStorable>(document_, UNO_QUERY_THROW)->storeAsURL(FileUrl(path), store);
  NoteLock(path, locked_before);
  // The office's answer is not proof enough: a file of this save must be there.
  std::error_code missing;
  const auto size = std::filesystem::file_size(path, missing);
  const bool rewritten = !existed || std::filesystem::last_write_time(path, missing) != before;
  if (missing || size == 0 || !rewritten) {
    throw AutomationError("Das Dokument wurde nicht gespeichert: " + path);
  }
}

void WriterBasic::Close() {
  if (document_.is()) {
    Reference<util::XCloseable>(document_, UNO_QUERY_THROW)->close(true);
    document_.clear();
    cursor_.clear();
  }
  if (!connection_ || !connection_->started_here || windows_) return;
  // An office started only for this export ends with it, unless it holds other documents.
  Reference<container::XEnumerationAccess> components = connection_->desktop->getComponents();
  if (!components->createEnumeration()->hasMoreElements()) connection_->desktop->terminate();
}

}  // namespace bz::office
