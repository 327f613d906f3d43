// The exports against a real LibreOffice: a headless office with a private profile, reached
// through the program's own backend module; what it built is read back through the office.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "office/document_export.h"
#include "office/spreadsheet_export.h"
#include "real_office.h"

namespace bz {
namespace {

namespace uno = ::com::sun::star::uno;
namespace beans = ::com::sun::star::beans;
namespace container = ::com::sun::star::container;
namespace frame = ::com::sun::star::frame;
namespace sheet = ::com::sun::star::sheet;
namespace table = ::com::sun::star::table;
namespace text = ::com::sun::star::text;
using uno::Any;
using uno::Reference;
using uno::Sequence;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

// The length comes from the converted string, so no terminating zero is needed.
std::string Utf8(const ::rtl::OUString& s) {
  const ::rtl::OString b = ::rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8);
  return std::string(b.getStr(), static_cast<size_t>(b.getLength()));
}
::rtl::OUString Ou(const std::string& s) {
  return ::rtl::OUString(s.data(), static_cast<sal_Int32>(s.size()), RTL_TEXTENCODING_UTF8);
}
::rtl::OUString Url(const std::filesystem::path& p) {
  return Ou("file://" + p.string());
}

// Heads and `runs` rows, with texts that must stay as they are: "007", "12,34", a blank, a
// double quote, umlauts.
ProtocolRows Protocol(int runs) {
  ProtocolRows rows = {
      {"Nr.", "Name", "Vorname", "Jahrgang", "Res 1", "Res 2", "Km/h", "Zeit", "Platz"}};
  for (int i = 1; i <= runs; ++i) {
    const std::string n = std::to_string(i);
    // For run i: start number "007" for i = 1, else i. Family name "van Meier" for i = 2, else the
    // umlaut text with i. First name with a quote for i = 3. "SC Tal" in "Res 2" for odd i. Speed
    // "123,4" when 3 divides i, time "1.23,45" when 4 divides i. Run 4 gives "4", the umlaut text
    // and "4", "Lukas", "1987", "", "", "99,9", "1.23,45", "4".
    rows.push_back({i == 1 ? "007" : n, i == 2 ? "van Meier" : "Gr\xC3\xB6\xC3\x9F" + n,
                    i == 3 ? "Jo\"Jo" : "Lukas", "1987", "", i % 2 ? "SC Tal" : "",
                    i % 3 ? "99,9" : "123,4", i % 4 ? "12,34" : "1.23,45", n});
  }
  return rows;
}

// The processes whose command line holds `text` (an office's pipe name is in its own).
std::vector<pid_t> ProcessesWith(const std::string& text) {
  std::vector<pid_t> found;
  // Only the numeric entries of /proc are processes. A process that ends before its cmdline is
  // read gives an empty text and is not counted.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    const std::string cmdline((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    // The name holds only digits here, so stoi cannot fail on it.
    if (cmdline.find(text) != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

// While it lives, the module reaches no office of the test's: it starts offices of its own, on a
// pipe and with a profile of this scope's. Whatever of them is left is killed at the end, so that
// a failing test leaves nothing behind.
class OwnOfficeScope {
 public:
  // The current values are saved before being replaced, and an unset variable is saved as an empty
  // string.
  explicit OwnOfficeScope(const std::filesystem::path& folder)
      : pipe_("bz-office-own-" + std::to_string(getpid())),
        saved_pipe_(Environment("BZ_OFFICE_PIPE")),
        saved_profile_(Environment("BZ_OFFICE_PROFILE")) {
    setenv("BZ_OFFICE_PIPE", pipe_.c_str(), 1);
    setenv("BZ_OFFICE_PROFILE", (folder / "own-profile").string().c_str(), 1);
  }
  ~OwnOfficeScope() {
    // Killing first ends any office the module started on this scope's pipe while the scope still
    // knows it. The old values go back afterwards, and a variable that was unset comes back set to
    // an empty string.
    for (const pid_t pid : Processes()) kill(pid, SIGKILL);
    setenv("BZ_OFFICE_PIPE", saved_pipe_.c_str(), 1);
    setenv("BZ_OFFICE_PROFILE", saved_profile_.c_str(), 1);
  }
  // The processes of the offices on this scope's pipe.
  std::vector<pid_t> Processes() const { return ProcessesWith("name=" + pipe_ + ";urp"); }

 private:
  static std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
  }
  std::string pipe_;
  std::string saved_pipe_;
  std::string saved_profile_;
};

class RealOfficeExport : public ::testing::Test {
 protected:
  // Runs once for the whole suite. The office, the module and the reading line are shared by every
  // test, and the watchdog ends the office after 240 s.
  static void SetUpTestSuite() {
    office_ = new test::RealOffice(std::chrono::seconds(240));
    void* module = dlopen(BZ_OFFICE_BACKEND_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    // Not asserted here; the test that calls it checks it.
    end_hidden_offices_ = reinterpret_cast<void (*)()>(dlsym(module, "BzEndHiddenOffices"));
    auto create =
        reinterpret_cast<AutomationProvider* (*)()>(dlsym(module, "BzCreateOfficeAutomation"));
    ASSERT_NE(create, nullptr);
    automation_ = create();
    ASSERT_NE(automation_, nullptr);
    // Our own line to the office, for reading back; it answers once it has started.
    setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" BZ_OFFICE_PROGRAM_FOLDER "/fundamentalrc", 1);
    Reference<uno::XComponentContext> local = ::cppu::defaultBootstrap_InitialComponentContext();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The office opens its pipe some time after the fork. Until then resolve throws, and it is
    // retried every 100 ms for up to 60 s.
    while (!desktop_.is() && std::chrono::steady_clock::now() < end) {
      try {
        Reference<uno::XComponentContext> remote(
            ::com::sun::star::bridge::UnoUrlResolver::create(local)->resolve(
                Ou("uno:pipe,name=" + office_->pipe() + ";urp;StarOffice.ComponentContext")),
            UNO_QUERY_THROW);
        desktop_ = frame::Desktop::create(remote);
      } catch (const uno::Exception&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    ASSERT_TRUE(desktop_.is()) << "the office did not start";
  }

  static void TearDownTestSuite() {
    // The remote desktop is released before the module and the office behind it are ended.
    desktop_.clear();
    delete automation_;
    delete office_;
  }

  void SetUp() override {
    // A test that stopped early cannot make the next one miscount documents, because every open
    // component is closed here.
    ASSERT_TRUE(desktop_.is());
    // Every test begins with an office that holds no document.
    Reference<container::XEnumeration> all = desktop_->getComponents()->createEnumeration();
    while (all->hasMoreElements()) {
      Reference<::com::sun::star::util::XCloseable> doc(all->nextElement(), UNO_QUERY);
      if (doc.is()) doc->close(true);
    }
  }

  static std::vector<Reference<uno::XInterface>> OpenDocuments() {
    std::vector<Reference<uno::XInterface>> docs;
    Reference<container::XEnumeration> all = desktop_->getComponents()->createEnumeration();
    while (all->hasMoreElements()) docs.emplace_back(all->nextElement(), UNO_QUERY);
    return docs;
  }

  static Reference<uno::XInterface> Load(const ::rtl::OUString& url) {
    // Loading hidden opens no window in the test's office.
    Sequence<beans::PropertyValue> hidden(1);
    hidden.getArray()[0].Name = "Hidden";
    hidden.getArray()[0].Value <<= true;
    return Reference<frame::XComponentLoader>(desktop_, UNO_QUERY_THROW)
        ->loadComponentFromURL(url, "_blank", 0, hidden);
  }

  // Whether the document's first table may break across pages.
  static bool SplitsOverPages(const Reference<uno::XInterface>& document) {
    Reference<container::XIndexAccess> tables(
        Reference<text::XTextTablesSupplier>(document, UNO_QUERY_THROW)->getTextTables(),
        UNO_QUERY_THROW);
    // A document without tables counts as not splitting.
    if (tables->getCount() == 0) return false;
    Reference<beans::XPropertySet> table(tables->getByIndex(0), UNO_QUERY_THROW);
    return table->getPropertyValue("Split").get<bool>();
  }

  // A club template: a line of its own, stored as a Word 97 document.
  std::filesystem::path MakeTemplate() {
    // The file lies in the office's temporary folder and goes away with it.
    const std::filesystem::path path = office_->folder() / "Protokollvorlage.doc";
    Reference<text::XTextDocument> doc(Load("private:factory/swriter"), UNO_QUERY_THROW);
    doc->getText()->setString("Skiclub Bergtal");
    Sequence<beans::PropertyValue> filter(1);
    filter.getArray()[0].Name = "FilterName";
    filter.getArray()[0].Value <<= ::rtl::OUString("MS Word 97");
    // storeToURL writes a copy in the old format without tying the open document to the file,
    // which is then closed.
    Reference<frame::XStorable>(doc, UNO_QUERY_THROW)->storeToURL(Url(path), filter);
    Reference<::com::sun::star::util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
    return path;
  }

  static test::RealOffice* office_;
  static AutomationProvider* automation_;
  static void (*end_hidden_offices_)();
  static Reference<frame::XDesktop2> desktop_;
};

test::RealOffice* RealOfficeExport::office_ = nullptr;
AutomationProvider* RealOfficeExport::automation_ = nullptr;
void (*RealOfficeExport::end_hidden_offices_)() = nullptr;
Reference<frame::XDesktop2> RealOfficeExport::desktop_;

TEST_F(RealOfficeExport, ThirtyRunsFillThirtyOneRowsOfTextWithFittedColumns) {
  const ProtocolRows rows = Protocol(30);
  // Goes to the test's office through the pipe RealOffice put in the environment, and the new
  // sheet is then its only document.
  ASSERT_TRUE(ExportToSpreadsheet(*automation_, rows));

  const auto docs = OpenDocuments();
  ASSERT_EQ(docs.size(), 1u);
  Reference<sheet::XSpreadsheetDocument> doc(docs[0], UNO_QUERY_THROW);
  Reference<sheet::XSpreadsheet> sheet(
      Reference<container::XIndexAccess>(doc->getSheets(), UNO_QUERY_THROW)->getByIndex(0),
      UNO_QUERY_THROW);
  // The used-area cursor spans from the first to the last filled cell: 31 rows (head plus 30 runs)
  // by 9 columns.
  Reference<sheet::XSheetCellCursor> cursor = sheet->createCursor();
  Reference<sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
  used->gotoStartOfUsedArea(false);
  used->gotoEndOfUsedArea(true);
  Reference<table::XColumnRowRange> area(cursor, UNO_QUERY_THROW);
  EXPECT_EQ(area->getRows()->getCount(), 31);
  EXPECT_EQ(area->getColumns()->getCount(), 9);

  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < 9; ++c) {
      Reference<table::XCell> cell =
          sheet->getCellByPosition(static_cast<sal_Int32>(c), static_cast<sal_Int32>(r));
      // Texts such as "007" and "12,34" must arrive as text cells with the same text. An empty
      // cell must stay empty.
      const std::string expected = SpreadsheetCellText(rows[r][c]);
      EXPECT_EQ(cell->getType(),
                expected.empty() ? table::CellContentType_EMPTY : table::CellContentType_TEXT)
          << "row " << r + 1 << " column " << c + 1;
      EXPECT_EQ(Utf8(Reference<text::XText>(cell, UNO_QUERY_THROW)->getString()), expected)
          << "row " << r + 1 << " column " << c + 1;
    }
  }
  Reference<container::XIndexAccess> columns(area->getColumns(), UNO_QUERY_THROW);
  for (sal_Int32 c = 0; c < 9; ++c) {
    Reference<beans::XPropertySet> column(columns->getByIndex(c), UNO_QUERY_THROW);
    // Every one of the nine columns is set to fit its contents.
    EXPECT_TRUE(column->getPropertyValue("OptimalWidth").get<bool>()) << "column " << c + 1;
  }
}

TEST_F(RealOfficeExport, TheTemplateBecomesAWordDocumentWithANineColumnTable) {
  const std::filesystem::path templ = MakeTemplate();
  const ProtocolRows rows = Protocol(30);
  // Both modes run in one test. The SetUp call at the end of each pass closes what is left, so the
  // next pass counts open documents from zero.
  for (const DocumentExportMode mode : {DocumentExportMode::kShow, DocumentExportMode::kHidden}) {
    SCOPED_TRACE(mode == DocumentExportMode::kShow ? "show" : "hidden");
    const std::filesystem::path saved =
        office_->folder() / (mode == DocumentExportMode::kShow ? "show.doc" : "hidden.doc");
    const IoResult result =
        ExportToDocument(*automation_, {.mode = mode,
                                        .template_path = templ.string(),
                                        .file_name = saved.string(),
                                        .title = "Kreismeisterschaft Riesenslalom",
                                        .rows = rows});
    ASSERT_TRUE(result.ok()) << result.error().reason;
    // The show mode leaves its document open for the user, the hidden one closes it.
    const auto open = OpenDocuments();
    // Hidden mode must leave no document open in the test's office.
    EXPECT_EQ(open.size(), mode == DocumentExportMode::kShow ? 1u : 0u);
    // A long protocol flows over its pages: a table kept on one page makes the office push it
    // from page to page while it lays the document out.
    if (!open.empty()) {
      EXPECT_TRUE(SplitsOverPages(open[0]));
    }

    // A Word 97 document is an OLE compound file.
    std::ifstream file(saved, std::ios::binary);
    char magic[4] = {};
    file.read(magic, 4);
    EXPECT_EQ(std::string(magic, 4), "\xD0\xCF\x11\xE0");

    // Reloading the saved file checks what was written, not what the office still holds.
    Reference<text::XTextDocument> doc(Load(Url(saved)), UNO_QUERY_THROW);
    Reference<container::XIndexAccess> tables(
        Reference<text::XTextTablesSupplier>(doc, UNO_QUERY_THROW)->getTextTables(),
        UNO_QUERY_THROW);
    ASSERT_EQ(tables->getCount(), 1);
    EXPECT_TRUE(SplitsOverPages(doc));
    Reference<text::XTextTable> grid(tables->getByIndex(0), UNO_QUERY_THROW);
    EXPECT_EQ(grid->getColumns()->getCount(), 9);
    EXPECT_EQ(grid->getRows()->getCount(), 31);
    const Sequence<Sequence<Any>> cells =
        Reference<sheet::XCellRangeData>(grid, UNO_QUERY_THROW)->getDataArray();
    ASSERT_EQ(cells.getLength(), 31);
    for (sal_Int32 r = 0; r < cells.getLength(); ++r) {
      ASSERT_EQ(cells[r].getLength(), 9);
      for (sal_Int32 c = 0; c < 9; ++c) {
        EXPECT_EQ(Utf8(cells[r][c].get<::rtl::OUString>()),
                  rows[static_cast<size_t>(r)][static_cast<size_t>(c)])
            << "row " << r + 1 << " column " << c + 1;
      }
    }
    const std::string body = Utf8(doc->getText()->getString());
    EXPECT_NE(body.find("Kreismeisterschaft Riesenslalom"), std::string::npos);
    // The title must come before the template's own line.
    EXPECT_LT(body.find("Kreismeisterschaft Riesenslalom"), body.find("Skiclub Bergtal"));
    Reference<::com::sun::star::util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
    SetUp();
  }
}

// The plain template that ships with the program works as a club's does.
TEST_F(RealOfficeExport, TheShippedTemplateGivesTheNineColumnTable) {
  const std::filesystem::path saved = office_->folder() / "shipped.doc";
  const ProtocolRows rows = Protocol(5);
  const IoResult result = ExportToDocument(*automation_, {.mode = DocumentExportMode::kHidden,
                                                          .template_path = BZ_SHIPPED_TEMPLATE_PATH,
                                                          .file_name = saved.string(),
                                                          .title = "Vereinsmeisterschaft",
                                                          .rows = rows});
  ASSERT_TRUE(result.ok()) << result.error().reason;
  Reference<text::XTextDocument> doc(Load(Url(saved)), UNO_QUERY_THROW);
  Reference<container::XIndexAccess> tables(
      Reference<text::XTextTablesSupplier>(doc, UNO_QUERY_THROW)->getTextTables(), UNO_QUERY_THROW);
  ASSERT_EQ(tables->getCount(), 1);
  Reference<text::XTextTable> grid(tables->getByIndex(0), UNO_QUERY_THROW);
  EXPECT_EQ(grid->getColumns()->getCount(), 9);
  // Five runs give six rows with the head.
  EXPECT_EQ(grid->getRows()->getCount(), 6);
  EXPECT_NE(Utf8(doc->getText()->getString()).find("Vereinsmeisterschaft"), std::string::npos);
  Reference<::com::sun::star::util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
}

TEST_F(RealOfficeExport, AMissingTemplateSavesNothing) {
  const std::filesystem::path saved = office_->folder() / "nothing.doc";
  const IoResult result =
      ExportToDocument(*automation_, {.mode = DocumentExportMode::kHidden,
                                      .template_path = (office_->folder() / "none.doc").string(),
                                      .file_name = saved.string(),
                                      .title = "T",
                                      .rows = Protocol(2)});
  // With the template missing, the export fails before anything is written.
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(std::filesystem::exists(saved));
  // The operator reads why, in German.
  EXPECT_EQ(result.error().reason, "Die Datei fehlt: " + (office_->folder() / "none.doc").string());
}

TEST_F(RealOfficeExport, AFailedSaveEndsTheOfficeItStarted) {
  const std::filesystem::path templ = MakeTemplate();
  struct Case {
    const char* what;
    std::filesystem::path template_path;
    std::filesystem::path saved;
    std::string error_start;
  };
  // The second case uses the template file as a folder, so the office refuses the save and the
  // reason names the command it refused.
  const Case cases[] = {
      {"a missing template", office_->folder() / "none.doc", office_->folder() / "none-saved.doc",
       "Die Datei fehlt: "},
      {"a folder that is a file", templ, templ / "protokoll.doc",
       "Das Office hat „FileSaveAs“ abgelehnt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A scope per case, so each case's offices are killed and the environment is restored before
    // the next case.
    OwnOfficeScope own(office_->folder());
    const IoResult result =
        ExportToDocument(*automation_, {.mode = DocumentExportMode::kHidden,
                                        .template_path = c.template_path.string(),
                                        .file_name = c.saved.string(),
                                        .title = "T",
                                        .rows = Protocol(2)});
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error().reason.starts_with(c.error_start)) << result.error().reason;
    // The export started an office of its own for the hidden save; none of it is left, nor a
    // lock that would make the next export find the template in use.
    EXPECT_TRUE(own.Processes().empty());
    // The office's lock file beside the template would be named ".~lock." plus the file name plus
    // "#".
    EXPECT_FALSE(std::filesystem::exists(templ.parent_path() /
                                         (".~lock." + templ.filename().string() + "#")));
  }
  // The office of the test's own, reached by its pipe, is not the module's to end.
  EXPECT_FALSE(ProcessesWith("name=" + office_->pipe() + ";urp").empty());
}

TEST_F(RealOfficeExport, AHungHiddenOfficeIsEndedAfterItsLimit) {
  const std::filesystem::path templ = MakeTemplate();
  OwnOfficeScope own(office_->folder());
  // Declared after own, so it is destroyed first: the limit is unset before the own offices are
  // killed.
  struct LimitScope {
    LimitScope() { setenv("BZ_OFFICE_HIDDEN_LIMIT_S", "5", 1); }
    ~LimitScope() { unsetenv("BZ_OFFICE_HIDDEN_LIMIT_S"); }
  } limit;
  std::shared_ptr<AutomationObject> word = automation_->CreateObject("Word.Basic");
  word->Call("AppMinimize");  // starts an office without windows
  const std::vector<pid_t> office = own.Processes();
  ASSERT_FALSE(office.empty());
  // A stopped process cannot act on SIGTERM, so only a kill that cannot be caught ends it.
  for (const pid_t pid : office) kill(pid, SIGSTOP);  // it hangs, SIGTERM included
  // The call waits for the office until the limit ends it; then it fails.
  EXPECT_THROW(word->Call("FileOpen", {templ.string()}), AutomationError);
  // Once the call has failed, no process of the hung office is left.
  EXPECT_TRUE(own.Processes().empty());
  // The automation object is dropped before the scope kills whatever is left on its pipe.
  word.reset();
}

TEST_F(RealOfficeExport, TheProgramsEndEndsAHiddenOfficeButNotTheUsers) {
  ASSERT_NE(end_hidden_offices_, nullptr);
  OwnOfficeScope own(office_->folder());
  std::shared_ptr<AutomationObject> word = automation_->CreateObject("Word.Basic");
  word->Call("AppMinimize");  // starts an office without windows, as a hanging export would
  ASSERT_FALSE(own.Processes().empty());
  // The module's exit hook must end the hidden office started on the scope's pipe, while the
  // test's office keeps running.
  end_hidden_offices_();
  EXPECT_TRUE(own.Processes().empty());
  EXPECT_FALSE(ProcessesWith("name=" + office_->pipe() + ";urp").empty());
  word.reset();
}

}  // namespace
}  // namespace bz
