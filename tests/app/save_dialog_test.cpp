/*
 * Drives the main window's save dialog from inside its modal loop to check how a file's type is
 * picked and which save filters are offered. WhileSaveDialogShows starts a polling timer, clicks
 * the save button, and hands the dialog to a callback once it is the active modal widget. The
 * callback either fills and accepts the dialog or reads and rejects it. The first test then reads
 * the written file through Contents; the second compares the filter list and the selected filter
 * with the stored filter index. Each test presses F5 before opening the dialog.
 */
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "app_fixture.h"
#include "widgets/speed_button_widget.h"

namespace bz::app::test {
namespace {

// Clicks the save button and hands the save dialog, once it is up, to `fill`, which accepts or
// rejects it.
void WhileSaveDialogShows(MainWindow& w, const std::function<void(QFileDialog&)>& fill) {
  // Makes the callback run only once, since the timer keeps firing while the dialog stays up and
  // would otherwise act on it again.
  bool seen = false;
  QTimer poll;
  poll.setInterval(5);
  // The click below blocks in the dialog's modal loop, and the timer still fires there; this is
  // how the callback reaches the dialog at all.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // Other modal widgets, such as a message box, are passed over by object name, so only the save
    // dialog reaches the callback.
    if (dialog == nullptr || dialog->objectName() != "saveProtocolDialog" || seen) return;
    seen = true;
    fill(*dialog);
  });
  poll.start();
  QTest::mouseClick(FindWidget<SpeedButtonWidget>(w, "saveProtocolButton"), Qt::LeftButton);
  // False when the click returned without the save dialog ever being the active modal widget.
  EXPECT_TRUE(seen);
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as the text (missing), which the test checks for, so an
  // absent file is not confused with an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST_F(MainWindowTest, ATypedSuffixChoosesTheTypeAndTheChosenTypeOnlyFillsAMissingOne) {
  MainWindow& w = Open();
  Key(Qt::Key_F5);
  struct Case {
    const char* typed;
    const char* chosen;  // the end of the filter's name
    const char* written;
    bool web_page;
  };
  // In the first two cases a typed suffix wins over the chosen filter. In the last two there is no
  // suffix, so 'ohne' with (*.html) chosen is written as ohne.html.
  const Case cases[] = {
      {"ergebnis.html", "(*.txt)", "ergebnis.html", true},
      {"liste.txt", "(*.html)", "liste.txt", false},
      {"ohne", "(*.html)", "ohne.html", true},
      {"ohne", "(*.txt)", "ohne.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    WhileSaveDialogShows(w, [&](QFileDialog& dialog) {
      dialog.setDirectory(folder_.path());
      // As the operator picks the type from the dialog's list.
      QComboBox* types = FindWidget<QComboBox>(dialog, "fileTypeCombo");
      for (int i = 0; i < types->count(); ++i) {
        if (!types->itemText(i).endsWith(c.chosen)) continue;
        types->setCurrentIndex(i);
        // setCurrentIndex alone does not emit the activated signals, so they are emitted by hand
        // to reach the dialog's handlers as a real pick would.
        emit types->activated(i);
        emit types->textActivated(types->itemText(i));
      }
      FindWidget<QLineEdit>(dialog, "fileNameEdit")->setText(c.typed);
      QMetaObject::invokeMethod(&dialog, "accept");
    });
    const QByteArray written = Contents(folder_.filePath(c.written));
    // The web page type is told apart from the other by its leading <HTML> tag; the first 60 bytes
    // are printed on failure.
    EXPECT_EQ(written.startsWith("<HTML>"), c.web_page) << written.left(60).toStdString();
    EXPECT_FALSE(written.startsWith("(missing)"));
  }
}

TEST_F(MainWindowTest, TheDocumentTypeIsOfferedOnlyWithATemplateAndTheStoredTypeKeepsItsMeaning) {
  const auto filters_shown = [](MainWindow& w) {
    QStringList filters;
    QString selected;
    WhileSaveDialogShows(w, [&](QFileDialog& dialog) {
      filters = dialog.nameFilters();
      selected = dialog.selectedNameFilter();
      dialog.reject();
    });
    return std::make_pair(filters, selected);
  };
  {
    MainWindow& w = Open();
    Key(Qt::Key_F5);
    QTest::qWait(20);
    Key(Qt::Key_F9);  // nobody on the course: the second start asks nothing
    // Set after the window is open, so the dialog reads this value when it is shown.
    w.CurrentSettings().save_filter_index = 3;  // the web page
    const auto [filters, selected] = filters_shown(w);
    ASSERT_EQ(filters.size(), 2) << filters.join(" | ").toStdString();
    EXPECT_TRUE(filters.at(0).endsWith("(*.txt)"));
    EXPECT_TRUE(filters.at(1).endsWith("(*.html)"));
    // With only two filters the web page is at position 1, yet stored index 3 still selects it and
    // is left unchanged.
    EXPECT_EQ(selected, filters.at(1));
    EXPECT_EQ(w.CurrentSettings().save_filter_index, 3);
    // Destroying the window lets Open build a new one, which then sees the template file created
    // next.
    window_.reset();
  }
  QFile template_file(folder_.filePath("Protokollvorlage.doc"));
  ASSERT_TRUE(template_file.open(QIODevice::WriteOnly));
  // An empty file is enough, because only its presence in the folder is checked.
  template_file.close();
  MainWindow& w = Open();
  Key(Qt::Key_F5);
  w.CurrentSettings().save_filter_index = 3;
  const auto [filters, selected] = filters_shown(w);
  ASSERT_EQ(filters.size(), 3) << filters.join(" | ").toStdString();
  EXPECT_TRUE(filters.at(1).endsWith("(*.doc)"));
  // The document filter takes position 1 and moves the web page to position 2, and stored index 3
  // follows it there.
  EXPECT_EQ(selected, filters.at(2));
}

}  // namespace
}  // namespace bz::app::test
