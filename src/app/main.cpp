#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QWindow>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/office_module.h"
#include "platform/qt_translations.h"
#include "shell/app_paths.h"
#include "windows/main_window.h"

namespace {

constexpr std::chrono::seconds kOfficeExportGrace{10};

int signal_pipe[2] = {-1, -1};

void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(signal_pipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP end the program like a normal close, without the
// question, so the backup and the settings are written.
void InstallTerminationHandlers(bz::app::MainWindow& window) {
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, signal_pipe) != 0) return;
  auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char byte;
    [[maybe_unused]] const ssize_t n = read(signal_pipe[0], &byte, 1);
    window.Shutdown();
    QApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

// For the start-up measurement: prints the wall-clock time at which the main
// window is first exposed on the screen.
class FirstExposeReporter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      std::fprintf(stderr, "shown at %lld\n",
                   static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
      watched->removeEventFilter(this);
    }
    return false;
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  // On X11, Qt hands a window's new pixels to the server in shared memory, and before it paints
  // over pixels it handed over it waits for the server (a round trip). The lane clocks repaint the
  // same digits every 10 ms, so that cost two extra wake-ups of the program per window and tick.
  // The changed segments are small: sent on the connection, they need no round trip.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication app(argc, argv);
  bz::app::InstallQtTranslations(QLocale::system());
  bz::app::MainWindowOptions options;
  options.executable_path = QCoreApplication::applicationFilePath();
  // The backup's place when the program folder cannot be written.
  const QString title =
      QString::fromStdString(bz::ApplicationTitle(options.executable_path.toStdString()));
  options.user_data_folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tempomark/" + title;
  // Tests run the program against a device folder of their own.
  if (const char* devices = std::getenv("BZ_DEVICE_FOLDER")) options.device_folder = devices;
  bz::app::MainWindow window(options);
  // Another running program keeps the backup, or the backup could not be read: tell the
  // operator before anything else. The second program ends without touching a file.
  const bz::BackupStart& backup = window.BackupAtStart();
  if (backup.NeedsMessage()) {
    const QString text =
        QString::fromStdString(bz::BackupStartMessage(backup, title.toStdString()));
    if (backup.kind == bz::BackupStart::Kind::kOtherInstance) {
      QMessageBox::critical(nullptr, title, text);
      return 1;
    }
    QMessageBox::warning(&window, title, text);
  }
  InstallTerminationHandlers(window);
  FirstExposeReporter reporter;
  if (std::getenv("BZ_REPORT_SHOWN")) {
    window.winId();  // creates the native window to watch
    window.windowHandle()->installEventFilter(&reporter);
  }
  window.show();
  const int exit_code = app.exec();
  window.Shutdown();  // done already on every way out; the backup and settings are on the disk
  // An export still running gets a little time to finish its document. An office that no longer
  // answers must not keep the program, and with it the backup's lock, alive: it ends without
  // waiting for the export's thread.
  const bool exports_ended = window.OfficeExports().EndsWithin(kOfficeExportGrace);
  // An office started without windows for the save dialog's document ends with the program,
  // whatever became of its export; one with windows is the user's.
  bz::app::EndHiddenOffices();
  if (!exports_ended) {
    std::fflush(nullptr);
    std::_Exit(exit_code);
  }
  return exit_code;
}
