#include <sys/stat.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "app_fixture.h"
#include "find_widget.h"
#include "message_box_answerer.h"
#include "results/class_results_model.h"
#include "results/class_table_dialog.h"
#include "results/class_table_file.h"
#include "results/results_controller.h"
#include "results/results_window.h"

namespace bz::app::test {
namespace {

// The results window over the main window's protocol.
class ResultsWindowTest : public MainWindowTest {
 protected:
  // A protocol of racers 2 .. `count` + 1, born 2005 to 2014, each with a time; racer 1 is left
  // for a run of the test.
  void LoadRacers(int count) {
    ProtocolRows rows;
    for (int i = 0; i < count; ++i) {
      const int number = i + 2;
      rows.push_back({std::to_string(number), "Name" + std::to_string(number), "Vorname",
                      std::to_string(2005 + number % 10), "", "", "",
                      "1." + std::to_string(10 + number % 50) + ",00", ""});
    }
    window_->Protocol().ReplaceDataRows(rows);
  }

  ResultsWindow& ShowResults() {
    Key(Qt::Key_E, Qt::ControlModifier);
    ResultsWindow* results = window_->Results()->Window();
    EXPECT_NE(results, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(results));
    QCoreApplication::processEvents();
    return *results;
  }

  // The texts of a row of the results table.
  static QStringList RowTexts(const ResultsWindow& results, int row) {
    QStringList texts;
    const ClassResultsModel& model = *results.Model();
    for (int col = 0; col < model.columnCount(); ++col) {
      texts << model.data(model.index(row, col)).toString();
    }
    return texts;
  }

  // The row of a racer's start number, or -1.
  static int RowOfNumber(const ResultsWindow& results, const QString& number) {
    const ClassResultsModel& model = *results.Model();
    for (int row = 0; row < model.rowCount(); ++row) {
      if (!model.IsHeadingRow(row) && model.data(model.index(row, 1)).toString() == number) {
        return row;
      }
    }
    return -1;
  }

  static QStringList Heads(const ResultsWindow& results) {
    QStringList heads;
    const ClassResultsModel& model = *results.Model();
    for (int col = 0; col < model.columnCount(); ++col) {
      heads << model.headerData(col, Qt::Horizontal).toString();
    }
    return heads;
  }

  static ClassTable TwoClasses() {
    return {{"Jugend", 2010, 2014, "", ""}, {"Erwachsene", std::nullopt, 2009, "", ""}};
  }

  QString ClassFilePath() const { return ClassTableFilePath(options_.settings_title); }

  static QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(ResultsWindowTest, AStopShowsInTheOpenWindowOnceWithoutMovingItsScrollPosition) {
  MainWindow& w = Open();
  LoadRacers(300);
  ASSERT_TRUE(w.Results()->SetClasses(TwoClasses()).isEmpty());
  ResultsWindow& results = ShowResults();
  ASSERT_TRUE(WaitFor([&] { return results.Model()->rowCount() == 302; }));
  EXPECT_EQ(RowTexts(results, 0).first(), "Jugend (150 Teilnehmer)");
  EXPECT_EQ(RowOfNumber(results, "1"), -1);

  QScrollBar* scroll = results.Table()->verticalScrollBar();
  ASSERT_GT(scroll->maximum(), 200);
  scroll->setValue(200);
  // The operator marked a row there to read it out.
  results.Table()->setCurrentIndex(results.Model()->index(210, 2));
  const int computed = w.Results()->ComputeCount();

  // The race keys work while the results window has the keyboard.
  ASSERT_TRUE(results.isActiveWindow());
  Key(Qt::Key_F5);
  QTest::qWait(60);
  Key(Qt::Key_F9);
  ASSERT_TRUE(w.Lane(1).Finished());
  // The start added racer 1's row, the stop gave it its time: one computation each, however many
  // changes of the protocol either made.
  ASSERT_TRUE(WaitFor([&] { return RowOfNumber(results, "1") >= 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(w.Results()->ComputeCount(), computed + 2);
  // Racer 1 has no birth year: no class with a year range takes it.
  const int row = RowOfNumber(results, "1");
  EXPECT_EQ(RowTexts(results, row - 1).first(), "ohne Klasse (1 Teilnehmer)");
  const QStringList texts = RowTexts(results, row);
  EXPECT_EQ(texts[0], "1");
  EXPECT_TRUE(texts[5].startsWith("0,")) << texts.join('|').toStdString();
  EXPECT_EQ(texts[6], texts[5]);  // the total of one run
  EXPECT_EQ(texts[7], "");        // the winner is behind nobody
  EXPECT_EQ(scroll->value(), 200);
  EXPECT_EQ(results.Table()->currentIndex().row(), 210);

  // A change of the protocol while the window is hidden costs nothing until it is shown again.
  results.hide();
  const int hidden_at = w.Results()->ComputeCount();
  w.Protocol().ReplaceDataRows({});
  QCoreApplication::processEvents();
  EXPECT_EQ(w.Results()->ComputeCount(), hidden_at);
}

TEST_F(ResultsWindowTest, TheClassDialogRefusesBadInputAndKeepsNothingOfIt) {
  MainWindow& w = Open();
  ASSERT_TRUE(w.Results()->SetClasses(TwoClasses()).isEmpty());
  const QByteArray stored = FileBytes(ClassFilePath());
  ASSERT_TRUE(stored.startsWith("Klasse\tJahrgang von"));

  struct Case {
    const char* name;
    const char* from;
    const char* to;
    const char* column;  // a head of the protocol, or empty
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"Schüler", "19x5", "2012", "", "", "Zeile 3: Jahrgang \"19x5\" ist keine Jahreszahl"},
      {"Schüler", "2014", "2012", "", "", "Zeile 3: Jahrgang von 2014 liegt nach bis 2012"},
      {"", "2011", "2012", "", "", "Zeile 3: Die Klasse hat keinen Namen"},
      {"Jugend", "", "", "", "", "Zeile 3: Die Klasse \"Jugend\" steht zweimal in der Tabelle"},
      {"Damen", "", "", "Res 2", "", "Zeile 3: Zur Spalte \"Res 2\" fehlt der Wert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ClassTableDialog dialog(*w.Results(), &w);
    auto* table = FindWidget<QTableWidget>(dialog, "classTable");
    ASSERT_EQ(table->rowCount(), 2);
    table->setCurrentCell(1, 0);
    FindWidget<QPushButton>(dialog, "addClassButton")->click();
    ASSERT_EQ(table->rowCount(), 3);
    table->item(2, 0)->setText(QString::fromUtf8(c.name));
    table->item(2, 1)->setText(c.from);
    table->item(2, 2)->setText(c.to);
    qobject_cast<QComboBox*>(table->cellWidget(2, 3))->setCurrentText(c.column);
    table->item(2, 4)->setText(c.value);
    MessageBoxAnswerer answerer;
    dialog.accept();
    ASSERT_TRUE(WaitFor([&] { return !answerer.Texts().isEmpty(); }));
    EXPECT_EQ(answerer.Texts().first(), QString::fromUtf8(c.message));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(w.Results()->Classes(), TwoClasses());
    EXPECT_EQ(FileBytes(ClassFilePath()), stored);
  }

  // A sound change is kept, moved where the operator put it, and read again at the next start.
  {
    ClassTableDialog dialog(*w.Results(), &w);
    auto* table = FindWidget<QTableWidget>(dialog, "classTable");
    table->setCurrentCell(1, 0);
    FindWidget<QPushButton>(dialog, "addClassButton")->click();
    table->item(2, 0)->setText("Damen");
    qobject_cast<QComboBox*>(table->cellWidget(2, 3))->setCurrentText("Res 2");
    table->item(2, 4)->setText("w");
    table->setCurrentCell(2, 0);
    FindWidget<QPushButton>(dialog, "moveClassUpButton")->click();
    FindWidget<QPushButton>(dialog, "moveClassUpButton")->click();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  const ClassTable expected = {
      {"Damen", std::nullopt, std::nullopt, "Res 2", "w"}, TwoClasses()[0], TwoClasses()[1]};
  EXPECT_EQ(w.Results()->Classes(), expected);
  window_.reset();
  MainWindow& again = Open();
  EXPECT_EQ(again.Results()->Classes(), expected);
}

TEST_F(ResultsWindowTest, ARunFileThatCannotBeReadIsToldAndLeavesTheRunsAsTheyWere) {
  MainWindow& w = Open();
  LoadRacers(3);
  ResultsWindow& results = ShowResults();
  ASSERT_TRUE(WaitFor([&] { return results.Model()->rowCount() == 4; }));
  EXPECT_FALSE(Heads(results).contains("2. Lauf"));

  // A FIFO would block a plain read; a file of binary bytes is no protocol.
  const QString fifo = folder_.filePath("lauf1.fifo");
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString binary = folder_.filePath("lauf1.bin");
  {
    QFile file(binary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("2\tName2\0\x01\x02", 10));
  }
  for (const QString& path : {fifo, binary}) {
    SCOPED_TRACE(path.toStdString());
    MessageBoxAnswerer answerer;
    EXPECT_FALSE(w.Results()->ChooseRunFile(0, path));
    ASSERT_EQ(answerer.Texts().size(), 1);
    EXPECT_TRUE(
        answerer.Texts().first().startsWith("Die Datei kann nicht als Lauf gelesen werden: "))
        << answerer.Texts().first().toStdString();
    EXPECT_TRUE(answerer.Texts().first().contains(path));
    EXPECT_TRUE(w.Results()->RunFilePath(0).isEmpty());
  }

  // A saved protocol of the first run, chosen through the window's button: racer 2 was faster
  // there, racer 3 had an accident, racer 4 did not start.
  const QString run1 = folder_.filePath("lauf1.txt");
  {
    QFile file(run1);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "Nr.\tName\tVorname\tJahrgang\tRes 1\tRes 2\tkm/h\tZeit\tPlatz\r\n"
        "2\tName2\tVorname\t2007\t \t \t \t59,00\t1\r\n"
        "3\tName3\tVorname\t2008\t \t \t-\t-\t \r\n");
  }
  MessageBoxAnswerer answerer;
  answerer.ChooseFile(run1);
  FindWidget<QPushButton>(results, "run1FileButton")->click();
  ASSERT_TRUE(WaitFor([&] { return Heads(results).contains("2. Lauf"); }));
  EXPECT_TRUE(answerer.Texts().isEmpty()) << answerer.Texts().join('\n').toStdString();
  EXPECT_EQ(w.Results()->RunFilePath(0), run1);
  EXPECT_EQ(FindWidget<QLineEdit>(results, "run1FileEdit")->text(), run1);
  const int columns = static_cast<int>(Heads(results).size());
  const QStringList second = RowTexts(results, RowOfNumber(results, "2"));
  EXPECT_EQ(second[0], "1");
  EXPECT_EQ(second[columns - 4], "59,00");
  EXPECT_EQ(second[columns - 2], "2.11,00");  // 59,00 + 1.12,00
  EXPECT_EQ(RowTexts(results, RowOfNumber(results, "3"))[columns - 2], "Unfall");
  EXPECT_EQ(RowTexts(results, RowOfNumber(results, "4"))[columns - 2], "nicht am Start");

  // Without the protocol as the last run, the file is the only run.
  FindWidget<QCheckBox>(results, "protocolIsLastRunBox")->setChecked(false);
  ASSERT_TRUE(WaitFor([&] { return !Heads(results).contains("2. Lauf"); }));
  EXPECT_EQ(RowOfNumber(results, "4"), -1);
}

TEST_F(ResultsWindowTest, AStarterListsHeadShowsAsAColumnOfTheResults) {
  MainWindow& w = Open();
  LoadRacers(3);
  ASSERT_TRUE(w.Results()->SetClasses(TwoClasses()).isEmpty());
  // The live results (or anyone) asked for the results before the list came.
  static_cast<void>(w.Results()->Race());
  ResultsWindow& results = ShowResults();
  EXPECT_FALSE(Heads(results).contains("Verein"));

  const QString list = folder_.filePath("starter.txt");
  {
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Nr.\tName\tVorname\tJahrgang\tVerein\r\n2\tName2\tVorname\t2007\tSC Berg\r\n");
  }
  ASSERT_TRUE(w.ProtocolFiles().LoadStarterListFile(list));
  ASSERT_TRUE(WaitFor([&] { return Heads(results).contains("Verein"); }))
      << Heads(results).join('|').toStdString();
}

TEST_F(ResultsWindowTest, TheListIsSavedAsPdfAndAsWebPageUnderTheEventTitle) {
  MainWindow& w = Open();
  w.CurrentSettings().title = "Cup: Ötztal/2026";
  LoadRacers(300);
  ASSERT_TRUE(w.Results()->SetClasses(TwoClasses()).isEmpty());
  ResultsWindow& results = ShowResults();
  // Characters a file name cannot hold everywhere are left out of the offered name.
  EXPECT_EQ(w.Results()->ExportBaseName(), "Cup Ötztal2026-Ergebnisse");

  const QString pdf = folder_.filePath("liste.pdf");
  const QString page = folder_.filePath("liste.html");
  {
    MessageBoxAnswerer answerer;
    answerer.ChooseFile(pdf);
    FindWidget<QPushButton>(results, "pdfResultsButton")->click();
    answerer.ChooseFile(page);
    FindWidget<QPushButton>(results, "webPageResultsButton")->click();
    EXPECT_EQ(answerer.FileDialogs().size(), 2);
    EXPECT_TRUE(answerer.Texts().isEmpty()) << answerer.Texts().join('\n').toStdString();
  }
  const QByteArray pdf_bytes = FileBytes(pdf);
  EXPECT_TRUE(pdf_bytes.startsWith("%PDF"));
  // 300 racers in two classes: each class is longer than an A4 page.
  EXPECT_GE(pdf_bytes.count("/Type /Page\n"), 4);
  const QByteArray page_bytes = FileBytes(page);
  EXPECT_TRUE(page_bytes.contains("<H3>Jugend (150 Teilnehmer)</H3>"))
      << page_bytes.left(800).data();
  EXPECT_TRUE(page_bytes.contains("Cup: \xD6tztal/2026"));  // ISO-8859-1, as the protocol's page

  // A folder that is missing: neither is claimed written.
  const QString missing = folder_.filePath("fehlt/liste");
  EXPECT_TRUE(w.Results()
                  ->WriteWebPageTo(missing + ".html")
                  .startsWith("Die Webseite konnte nicht geschrieben werden:"));
  QPdfWriter writer(missing + ".pdf");
  EXPECT_FALSE(w.Results()->PaintTo(writer));
}

// The body of /api/state from the live results at `port`, asked as a phone asks.
QByteArray LiveState(quint16 port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!socket.waitForConnected(2000)) return {};
  socket.write("GET /api/state HTTP/1.1\r\nHost: test\r\nConnection: close\r\n\r\n");
  QByteArray answer;
  while (socket.waitForReadyRead(2000)) answer += socket.readAll();
  return answer;
}

TEST_F(ResultsWindowTest, TheLiveResultsCarryTheClassesOnceThereAreAny) {
  quint16 port = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  {
    QSettings stored("Tempomark", options_.settings_title);
    stored.setValue("WebPort", port);
    stored.setValue("WebLan", 0);
  }
  MainWindow& w = Open();
  ASSERT_NE(w.LiveResults().Server(), nullptr);
  LoadRacers(3);
  ASSERT_TRUE(WaitFor([&] { return LiveState(port).contains("\"rows\":[[\"2\""); }));
  EXPECT_FALSE(LiveState(port).contains("\"classes\""));

  // New classes reach the phones without waiting for the next run.
  ASSERT_TRUE(w.Results()->SetClasses(TwoClasses()).isEmpty());
  ASSERT_TRUE(WaitFor([&] {
    return LiveState(port).contains(
        "\"classes\":[{\"name\":\"Erwachsene\",\"heading\":\"Erwachsene (3 Teilnehmer)\"");
  })) << LiveState(port).toStdString();
}

}  // namespace
}  // namespace bz::app::test
