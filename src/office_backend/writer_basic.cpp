#include "writer_basic.h"

#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <filesystem>

#include "backend_object.h"

namespace bz::office {

namespace awt = ::com::sun::star::awt;
namespace beans = ::com::sun::star::beans;
namespace container = ::com::sun::star::container;
namespace lang = ::com::sun::star::lang;
namespace sheet = ::com::sun::star::sheet;
namespace text = ::com::sun::star::text;
namespace util = ::com::sun::star::util;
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

std::vector<std::string> SplitTabLine(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  for (;;) {
    std::string field;
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
    }
    while (i < line.size() && line[i] != '\t') field += line[i++];
    fields.push_back(std::move(field));
    if (i >= line.size()) break;
    ++i;  // the TAB
  }
  return fields;
}

AutomationValue WriterBasic::Get(std::string_view member, const std::vector<AutomationValue>&) {
  UnknownMember(kName, member);
}

void WriterBasic::Put(std::string_view member, const std::vector<AutomationValue>&) {
  UnknownMember(kName, member);
}

AutomationValue WriterBasic::Call(std::string_view member, const std::vector<AutomationValue>& args,
                                  const std::vector<NamedArgument>& named) {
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
        throw AutomationError("\"TextToTable\" splits at tabs only (ConvertFrom 1)");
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
  }
  return *connection_;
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
  if (!std::filesystem::is_regular_file(path)) throw AutomationError("no file " + path);
  Sequence<beans::PropertyValue> load(1);
  load.getArray()[0].Name = "Hidden";
  load.getArray()[0].Value <<= !windows_;
  Reference<frame::XComponentLoader> loader(Connection().desktop, UNO_QUERY_THROW);
  Reference<lang::XComponent> component =
      loader->loadComponentFromURL(FileUrl(path), "_blank", 0, load);
  document_.set(component, UNO_QUERY);
  if (!document_.is()) {
    Reference<util::XCloseable> closeable(component, UNO_QUERY);
    if (closeable.is()) closeable->close(true);
    throw AutomationError(path + " is no text document");
  }
  Reference<text::XText> body = document_->getText();
  cursor_ = body->createTextCursorByRange(body->getStart());
  if (windows_) Maximize();
}

void WriterBasic::Insert(const std::string& all) {
  if (!cursor_.is()) throw AutomationError("no document open");
  Reference<text::XText> body = cursor_->getText();
  cursor_->collapseToEnd();
  const Reference<text::XTextRange> at(cursor_.get());
  const std::vector<std::string> paragraphs = SplitParagraphs(all);
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) {
      body->insertControlCharacter(at, text::ControlCharacter::PARAGRAPH_BREAK, false);
    }
    if (!paragraphs[i].empty()) body->insertString(at, ToOUString(paragraphs[i]), false);
  }
}

void WriterBasic::SelectLinesUp(int32_t count, bool extend) {
  if (!cursor_.is()) throw AutomationError("no document open");
  Reference<text::XParagraphCursor> paragraphs(cursor_, UNO_QUERY_THROW);
  cursor_->collapseToEnd();
  paragraphs->gotoStartOfParagraph(false);
  for (int32_t i = 0; i < count; ++i) {
    if (!paragraphs->gotoPreviousParagraph(extend)) break;
  }
}

void WriterBasic::ConvertToTable(int32_t columns) {
  if (!cursor_.is()) throw AutomationError("no document open");
  if (columns < 1) throw AutomationError("\"TextToTable\" needs NumColumns");
  std::vector<std::string> lines = SplitParagraphs(ToUtf8(cursor_->getString()));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) throw AutomationError("\"TextToTable\": nothing selected");

  Sequence<Sequence<Any>> cells(static_cast<sal_Int32>(lines.size()));
  for (size_t r = 0; r < lines.size(); ++r) {
    const std::vector<std::string> fields = SplitTabLine(lines[r]);
    Sequence<Any> row(columns);
    for (int32_t c = 0; c < columns; ++c) {
      const size_t i = static_cast<size_t>(c);
      row.getArray()[c] <<= ToOUString(i < fields.size() ? fields[i] : std::string());
    }
    cells.getArray()[r] = row;
  }

  cursor_->setString(::rtl::OUString());
  Reference<lang::XMultiServiceFactory> factory(document_, UNO_QUERY_THROW);
  Reference<text::XTextTable> table(factory->createInstance("com.sun.star.text.TextTable"),
                                    UNO_QUERY_THROW);
  table->initialize(static_cast<sal_Int32>(lines.size()), columns);
  const Reference<text::XTextContent> content(table.get());
  cursor_->getText()->insertTextContent(Reference<text::XTextRange>(cursor_.get()), content, false);
  Reference<sheet::XCellRangeData>(table, UNO_QUERY_THROW)->setDataArray(cells);
}

void WriterBasic::SaveAs(const std::string& path) {
  if (!document_.is()) throw AutomationError("no document open");
  Sequence<beans::PropertyValue> store(2);
  store.getArray()[0].Name = "FilterName";
  store.getArray()[0].Value <<= ::rtl::OUString("MS Word 97");
  store.getArray()[1].Name = "Overwrite";
  store.getArray()[1].Value <<= true;
  std::error_code no_file;
  const auto before = std::filesystem::last_write_time(path, no_file);
  const bool existed = !no_file;
  Reference<frame::XStorable>(document_, UNO_QUERY_THROW)->storeAsURL(FileUrl(path), store);
  // The office's answer is not proof enough: a file of this save must be there.
  std::error_code missing;
  const auto size = std::filesystem::file_size(path, missing);
  const bool rewritten = !existed || std::filesystem::last_write_time(path, missing) != before;
  if (missing || size == 0 || !rewritten) {
    throw AutomationError("the document was not saved as " + path);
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
