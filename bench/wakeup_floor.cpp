// What waking 100 times a second costs on this machine, for app_figures.sh to print beside the
// program's own figures: the least any program with a 10 ms clock refresh can spend.
//   wakeup_floor bare          a plain loop waiting on a 10 ms timer, nothing else
//   wakeup_floor qt-timer      a Qt program with one shown window and a 10 ms timer that does
//                              nothing
//   wakeup_floor qt-paint <n>  <n> shown windows, each with two opaque widgets of a lane digit's
//                              size; every 10 ms a small part of each is repainted with one fill,
//                              like the hundredths of two lane clocks
// Each runs until it is ended.
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kIntervalMs = 10;

int RunBareLoop() {
  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  if (timer < 0) return 1;
  const timespec interval{0, kIntervalMs * 1000000L};
  const itimerspec spec{interval, interval};
  if (timerfd_settime(timer, 0, &spec, nullptr) != 0) return 1;
  for (;;) {
    pollfd wait{timer, POLLIN, 0};
    if (poll(&wait, 1, -1) < 0) return 1;
    uint64_t expirations = 0;
    if (read(timer, &expirations, sizeof expirations) < 0) return 1;
  }
}

// An opaque widget that fills its changed part in one of two colours, alternating.
class FlippingWidget : public QWidget {
 public:
  explicit FlippingWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void Flip() {
    lit_ = !lit_;
    update(0, 0, width() / 4, height() / 2);  // about one segment of a digit
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), lit_ ? Qt::red : Qt::darkRed);
  }

 private:
  bool lit_ = false;
};

int RunQt(int argc, char* argv[], bool paint, int windows) {
  // As the program does: pixels go to the X server on the connection, not in shared memory.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication app(argc, argv);
  std::vector<std::unique_ptr<QWidget>> tops;
  std::vector<FlippingWidget*> digits;
  for (int w = 0; w < windows; ++w) {
    auto top = std::make_unique<QWidget>();
    top->setGeometry(w * 420, 0, 400, 300);  // side by side: no window hides another
    if (paint) {
      for (int d = 0; d < 2; ++d) {
        auto* digit = new FlippingWidget(top.get());
        digit->setGeometry(10 + d * 80, 10, 72, 143);  // a lane digit of the main window
        digits.push_back(digit);
      }
    }
    top->show();
    tops.push_back(std::move(top));
  }
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  beat.setInterval(kIntervalMs);
  QObject::connect(&beat, &QTimer::timeout, [&digits] {
    for (FlippingWidget* digit : digits) digit->Flip();
  });
  beat.start();
  return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc >= 2 && std::strcmp(argv[1], "bare") == 0) return RunBareLoop();
  if (argc >= 2 && std::strcmp(argv[1], "qt-timer") == 0) return RunQt(argc, argv, false, 1);
  if (argc >= 3 && std::strcmp(argv[1], "qt-paint") == 0) {
    return RunQt(argc, argv, true, std::max(1, std::atoi(argv[2])));
  }
  std::fprintf(stderr, "usage: wakeup_floor bare | qt-timer | qt-paint <windows>\n");
  return 2;
}
