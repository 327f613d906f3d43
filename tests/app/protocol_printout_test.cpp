#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "app_fixture.h"

namespace bz::app::test {
namespace {

// `rows` data rows of realistic width: a long name, a club, the speed and the time with
// their commas, start numbers up to four digits.
std::vector<std::vector<std::string>> Runs(int rows) {
  std::vector<std::vector<std::string>> out;
  for (int i = 1; i <= rows; ++i) {
    const std::string n = std::to_string(i);
    out.push_back({n, "Oberhollenzer-" + n, "Maximilian", "1987", "SC Garmisch", "",
                   std::to_string(40 + i % 50) + ",8", "1.2" + std::to_string(i % 10) + ",45", n});
  }
  return out;
}

// The printout as pdftotext lays it out, pages separated by form feeds.
QString PdfText(const QString& pdf) {
  QProcess tool;
  tool.start("pdftotext", {"-layout", pdf, "-"});
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return QString();
  return QString::fromUtf8(tool.readAllStandardOutput());
}

class ProtocolPrintoutTest : public MainWindowTest {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
      GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    }
    MainWindowTest::SetUp();
  }

  // Prints the protocol to an A4 PDF as the print button does after its dialog.
  QString PrintToPdf(MainWindow& w, const QString& name) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    const QString pdf = folder_.filePath(name);
    printer.setOutputFileName(pdf);
    w.ProtocolFiles().PrintProtocolTo(printer);
    // To look at the pages: BZ_PRINTOUT_COPY names a folder that keeps a copy.
    const QString keep = qEnvironmentVariable("BZ_PRINTOUT_COPY");
    if (!keep.isEmpty()) {
      QFile::remove(keep + "/" + name);
      QFile::copy(pdf, keep + "/" + name);
    }
    return pdf;
  }
};

TEST_F(ProtocolPrintoutTest, EveryRowOnOneLineTheHeadOnEveryPageAndAboutFiftyRowsAPage) {
  MainWindow& w = Open();
  constexpr int kRows = 1000;
  w.Protocol().ReplaceDataRows(Runs(kRows));
  const QString text = PdfText(PrintToPdf(w, "protokoll.pdf"));
  ASSERT_FALSE(text.isEmpty());
  QStringList pages = text.split('\f');
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  const int page_count = static_cast<int>(pages.size());
  EXPECT_GE(page_count, 18);
  EXPECT_LE(page_count, 25);

  // Each row's nine cells on one line, in their order (the page's texts: 58.8, 1.23.45).
  const QRegularExpression row_line(
      R"(^\s*(\d+)\s+Oberhollenzer-(\d+)\s+Maximilian\s+1987\s+SC Garmisch\s+(\d+)\.8\s+)"
      R"(1\.2(\d)\.45\s+(\d+)\s*$)");
  const QRegularExpression head_line(
      R"(^\s*Nr\.\s+Name\s+Vorname\s+Jahrgang\s+Res 1\s+Res 2\s+Km/h\s+Zeit\s+Platz\s*$)");
  std::vector<bool> seen(kRows + 1, false);
  int rows_found = 0;
  for (int p = 0; p < page_count; ++p) {
    SCOPED_TRACE(p + 1);
    int heads = 0;
    bool numbered = false;
    for (const QString& line : pages[p].split('\n')) {
      if (head_line.match(line).hasMatch()) ++heads;
      if (line.contains(QString("Seite %1 von %2").arg(p + 1).arg(page_count))) numbered = true;
      const QRegularExpressionMatch m = row_line.match(line);
      if (!m.hasMatch()) continue;
      const int nr = m.captured(1).toInt();
      ASSERT_TRUE(nr >= 1 && nr <= kRows) << line.toStdString();
      EXPECT_EQ(m.captured(2).toInt(), nr);
      // The place is the protocol's own (by time), two or more digits from 10 on.
      EXPECT_GE(m.captured(5).toInt(), 1);
      EXPECT_FALSE(seen[nr]) << "twice: " << nr;
      seen[nr] = true;
      ++rows_found;
    }
    EXPECT_EQ(heads, 1);
    EXPECT_TRUE(numbered) << "no page number on this page";
    // The application title in the margin of every page.
    EXPECT_TRUE(pages[p].contains("Bergzeit2x"));
  }
  EXPECT_EQ(rows_found, kRows) << pages.value(0).left(3000).toStdString();
}

TEST_F(ProtocolPrintoutTest, AShortProtocolIsOnePageAndLongTextsStayOnTheirLine) {
  MainWindow& w = Open();
  std::vector<std::vector<std::string>> rows = Runs(3);
  // Longer than any column can give it: it is cut, never wrapped into a second line.
  rows[1][1] = std::string(200, 'W');
  rows[2][4] = "Skiclub <Alpen> & Freunde";
  w.Protocol().ReplaceDataRows(rows);
  const QString text = PdfText(PrintToPdf(w, "kurz.pdf"));
  ASSERT_FALSE(text.isEmpty());
  EXPECT_EQ(text.count('\f'), 1) << text.toStdString();
  const QStringList lines = text.split('\n');
  EXPECT_EQ(lines.filter(QRegularExpression(R"(^\s*2\s+W+.*\s+1987\s+SC Garmisch\s+)")).size(), 1)
      << text.toStdString();
  EXPECT_EQ(
      lines.filter(QRegularExpression(R"(^\s*3\s+Oberhollenzer-3\s+.*Skiclub <Alpen> & Freunde)"))
          .size(),
      1)
      << text.toStdString();
  EXPECT_TRUE(text.contains("Seite 1 von 1"));
}

}  // namespace
}  // namespace bz::app::test
