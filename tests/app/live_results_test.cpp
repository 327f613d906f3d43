#include <QElapsedTimer>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <vector>

#include "app_fixture.h"
#include "platform/tick_counter.h"
#include "web/live_results_server.h"
#include "windows/settings_dialog.h"

namespace bz::app::test {
namespace {

// A port on the loopback that nobody listens on right now.
quint16 FreeLoopbackPort() {
  QTcpServer probe;
  EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  return probe.serverPort();
}

// 127.0.0.<n>: all of 127/8 is the loopback, each address a phone of its own.
QHostAddress Loopback(int n) {
  return QHostAddress(QString("127.0.0.%1").arg(n));
}

// A client on the test's own event loop: it sends what it is told and keeps what comes back.
class Client {
 public:
  // From 127.0.0.1, or from another loopback address (`from`), as another phone.
  explicit Client(quint16 port, const QHostAddress& from = {}) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { received_ += socket_.readAll(); });
    if (!from.isNull()) {
      EXPECT_TRUE(socket_.bind(from)) << socket_.errorString().toStdString();
    }
    socket_.connectToHost(QHostAddress::LocalHost, port);
  }
  bool Connected() {
    return QTest::qWaitFor([&] { return socket_.state() == QAbstractSocket::ConnectedState; },
                           5000);
  }
  void Send(const QByteArray& bytes) { socket_.write(bytes); }
  // Waits until the received bytes hold `text` (counting from `from`).
  bool WaitFor(const QByteArray& text, qsizetype from = 0, int timeout_ms = 5000) {
    return QTest::qWaitFor([&] { return received_.indexOf(text, from) >= 0; }, timeout_ms);
  }
  bool WaitClosed(int timeout_ms = 5000) {
    return QTest::qWaitFor([&] { return socket_.state() == QAbstractSocket::UnconnectedState; },
                           timeout_ms);
  }
  // The whole response to one request, status line to body (the server sends a length).
  QByteArray Request(const QByteArray& request) {
    received_.clear();
    Send(request);
    // A response that never completes shows in the caller's checks of what came.
    static_cast<void>(QTest::qWaitFor(
        [&] {
          const qsizetype end = received_.indexOf("\r\n\r\n");
          if (end < 0) return false;
          const qsizetype at = received_.indexOf("Content-Length: ");
          if (at < 0 || at > end) return true;
          const qsizetype length =
              received_.mid(at + 16, received_.indexOf("\r\n", at) - at - 16).toLongLong();
          return received_.size() >= end + 4 + length;
        },
        5000));
    return received_;
  }
  QByteArray Get(const QByteArray& path) {
    return Request("GET " + path + " HTTP/1.1\r\nHost: test\r\n\r\n");
  }
  QByteArray& Received() { return received_; }
  QTcpSocket& Socket() { return socket_; }

 private:
  QTcpSocket socket_;
  QByteArray received_;
};

class LiveResultsTest : public MainWindowTest {
 protected:
  MainWindow& OpenServing(quint16 port) {
    {
      QSettings stored("Tempomark", options_.settings_title);
      stored.setValue("WebPort", port);
      stored.setValue("WebLan", 0);
    }
    port_ = port;
    return Open();
  }
  quint16 port_ = 0;
};

TEST_F(LiveResultsTest, AStartAndAStopReachTheStateAndTheEventStream) {
  MainWindow& w = OpenServing(FreeLoopbackPort());
  ASSERT_NE(w.LiveResults().Server(), nullptr);
  EXPECT_EQ(FindWidget<QLabel>(w, "liveAddressLabel")->text(),
            QString("Live: http://127.0.0.1:%1/").arg(port_));
  EXPECT_FALSE(FindWidget<QLabel>(w, "liveQrCode")->pixmap().isNull());

  Client events(port_);
  ASSERT_TRUE(events.Connected());
  events.Send("GET /api/events HTTP/1.1\r\nHost: test\r\n\r\n");
  ASSERT_TRUE(events.WaitFor("\"running\":false,\"finished\":false"));
  EXPECT_TRUE(events.Received().startsWith("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream"));

  Key(Qt::Key_F5);
  qsizetype from = events.Received().size();
  ASSERT_TRUE(events.WaitFor("{\"lane\":1,\"startNumber\":\"1\",\"running\":true", from));
  Client poll(port_);
  ASSERT_TRUE(poll.Connected());
  QByteArray state = poll.Get("/api/state");
  EXPECT_TRUE(state.startsWith("HTTP/1.1 200 OK\r\nContent-Type: application/json"))
      << state.data();
  EXPECT_TRUE(state.contains("{\"lane\":1,\"startNumber\":\"1\",\"running\":true")) << state.data();
  EXPECT_TRUE(state.contains("\"rows\":[[\"1\",")) << state.data();

  QTest::qWait(50);
  Key(Qt::Key_F9);
  from = events.Received().size();
  ASSERT_TRUE(events.WaitFor("\"running\":false,\"finished\":true", from));
  // The same connection serves the next request.
  state = poll.Get("/api/state");
  EXPECT_TRUE(
      state.contains("{\"lane\":1,\"startNumber\":\"1\",\"running\":false,\"finished\":true"))
      << state.data();
  const std::string time = w.Protocol().Grid().Cell(ProtocolTable::kTime, 1);
  ASSERT_FALSE(time.empty());
  EXPECT_TRUE(state.contains(QByteArray::fromStdString("\"" + time + "\",\"1\"]]")))
      << state.data();
}

TEST_F(LiveResultsTest, NamesComeBackEscapedAndWritesAreRefused) {
  MainWindow& w = OpenServing(FreeLoopbackPort());
  FindWidget<QLineEdit>(w, "familyNameEdit")->setText("<script>alert(\"x\")</script>");
  FindWidget<QLineEdit>(w, "firstNameEdit")->setText("O'Brien");
  Key(Qt::Key_F5);
  QTest::qWait(20);

  Client client(port_);
  ASSERT_TRUE(client.Connected());
  const QByteArray page = client.Get("/");
  EXPECT_TRUE(page.contains("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; O&#39;Brien"))
      << page.data();
  EXPECT_FALSE(page.contains("<script>alert"));
  const QByteArray state = client.Get("/api/state");
  EXPECT_TRUE(state.contains(R"("\u003cscript\u003ealert(\"x\")\u003c/script\u003e")"))
      << state.data();
  const QByteArray web_page = client.Get("/protokoll.html");
  EXPECT_TRUE(web_page.contains("charset=iso-8859-1")) << web_page.data();
  EXPECT_TRUE(web_page.contains("&lt;script&gt;")) << web_page.data();

  const QByteArray post =
      client.Request("POST /api/state HTTP/1.1\r\nContent-Length: 4\r\n\r\nabcd");
  EXPECT_TRUE(post.startsWith("HTTP/1.1 405 Method Not Allowed\r\n")) << post.data();
  EXPECT_TRUE(post.contains("Allow: GET, HEAD\r\n"));
  EXPECT_TRUE(client.WaitClosed());

  Client big(port_);
  ASSERT_TRUE(big.Connected());
  const QByteArray refused =
      big.Request("GET / HTTP/1.1\r\nX-Big: " + QByteArray(5000, 'a') + "\r\n\r\n");
  EXPECT_TRUE(refused.startsWith("HTTP/1.1 431 ")) << refused.left(100).data();
  EXPECT_TRUE(big.WaitClosed());
  EXPECT_TRUE(w.Lane(1).Running());
}

TEST_F(LiveResultsTest, FullConnectionsAndASlowClientLeaveTheClocksAndKeysWorking) {
  MainWindow& w = OpenServing(FreeLoopbackPort());
  // As many phones as the places from one address allow, from eight addresses.
  std::vector<std::unique_ptr<Client>> idle;
  for (int i = 0; i < 63; ++i) {
    idle.push_back(std::make_unique<Client>(port_, Loopback(10 + i / 8)));
    ASSERT_TRUE(idle.back()->Connected());
  }
  // The 64th sends its request head one byte at a time, never finishing it.
  Client slow(port_, Loopback(20));
  ASSERT_TRUE(slow.Connected());
  const QByteArray head = "GET / HTTP/1.1\r\nHost: test\r\nX-Slow: " + QByteArray(300, 'a');
  int sent = 0;
  QTimer drip;
  QObject::connect(&drip, &QTimer::timeout, [&] {
    if (sent < head.size()) slow.Send(head.mid(sent++, 1));
  });
  drip.start(20);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return w.LiveResults().Server()->ConnectionCount() == 64; }, 5000));

  // One more is refused at once instead of waiting.
  Client extra(port_, Loopback(21));
  ASSERT_TRUE(extra.WaitFor("HTTP/1.1 503 "));
  EXPECT_TRUE(extra.WaitClosed());

  // The keys, the clocks and the protocol go on meanwhile.
  Key(Qt::Key_F5);
  EXPECT_TRUE(w.Lane(1).Running());
  QTest::qWait(300);
  Key(Qt::Key_F9);
  EXPECT_TRUE(w.Lane(1).Finished());
  const int32_t elapsed = static_cast<int32_t>(w.Lane(1).StopTick() - w.Lane(1).StartTick());
  EXPECT_GE(elapsed, 300);
  EXPECT_FALSE(w.Protocol().Grid().Cell(ProtocolTable::kTime, 1).empty());
  EXPECT_LT(sent, head.size());  // the slow client was still sending

  // A freed place serves the next client.
  idle.pop_back();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return w.LiveResults().Server()->ConnectionCount() == 63; }, 5000));
  Client next(port_, Loopback(22));
  ASSERT_TRUE(next.Connected());
  EXPECT_TRUE(next.Get("/api/state").contains("\"finished\":true"));
}

// Confirms the settings dialog with the live results' port and title given.
void ConfirmSettings(MainWindow& w, int web_port, const QString& title) {
  SettingsDialog* dialog = FindWidget<SettingsDialog>(w, "settingsDialog");
  QTimer::singleShot(0, &w, [dialog, web_port, title] {
    ASSERT_TRUE(dialog->isVisible());
    FindWidget<QSpinBox>(*dialog, "livePortBox")->setValue(web_port);
    FindWidget<QLineEdit>(*dialog, "titleEdit")->setText(title);
    QTest::mouseClick(FindWidget<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
  w.Action("Einstellungen")->trigger();
}

TEST_F(LiveResultsTest, APortInUseIsReportedAndTheRaceGoesOn) {
  QTcpServer occupier;
  ASSERT_TRUE(occupier.listen(QHostAddress::LocalHost, 0));
  MainWindow& w = OpenServing(occupier.serverPort());
  EXPECT_EQ(w.LiveResults().Server(), nullptr);
  const QLabel* label = FindWidget<QLabel>(w, "liveAddressLabel");
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->text(),
            QString("Live-Ergebnisse aus: Port %1 ist belegt").arg(occupier.serverPort()));
  EXPECT_FALSE(FindWidget<QLabel>(w, "liveQrCode")->isVisible());
  Key(Qt::Key_F5);
  EXPECT_TRUE(w.Lane(1).Running());

  // Once the port is free, OK in the settings starts them without a change of the port.
  occupier.close();
  ConfirmSettings(w, port_, "Cup");
  ASSERT_NE(w.LiveResults().Server(), nullptr);
  EXPECT_EQ(label->text(), QString("Live: http://127.0.0.1:%1/").arg(port_));
  Client client(port_);
  ASSERT_TRUE(client.Connected());
  EXPECT_TRUE(client.Get("/api/state").contains("\"running\":true"));
}

TEST_F(LiveResultsTest, TheSettingsDialogTurnsThemOnAndOff) {
  MainWindow& w = Open();
  ASSERT_EQ(w.LiveResults().Server(), nullptr);
  const quint16 port = FreeLoopbackPort();
  ConfirmSettings(w, port, "Cup");
  ASSERT_NE(w.LiveResults().Server(), nullptr);
  EXPECT_EQ(w.LiveResults().Server()->Port(), port);
  EXPECT_TRUE(FindWidget<QLabel>(w, "liveAddressLabel")->isVisible());
  EXPECT_TRUE(FindWidget<QLabel>(w, "liveQrCode")->isVisible());
  EXPECT_EQ(QSettings("Tempomark", options_.settings_title).value("WebPort").toInt(), port);

  Client events(port);
  ASSERT_TRUE(events.Connected());
  events.Send("GET /api/events HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(events.WaitFor("\"title\":\"Cup\""));
  // A new title alone reaches the phones too.
  ConfirmSettings(w, port, "Cup & Co");
  EXPECT_TRUE(events.WaitFor("\"title\":\"Cup \\u0026 Co\""));

  ConfirmSettings(w, 0, "Cup");
  EXPECT_EQ(w.LiveResults().Server(), nullptr);
  EXPECT_TRUE(events.WaitClosed());
  EXPECT_FALSE(FindWidget<QLabel>(w, "liveAddressLabel")->isVisible());
  EXPECT_FALSE(FindWidget<QLabel>(w, "liveQrCode")->isVisible());
}

TEST_F(LiveResultsTest, OffByDefault) {
  MainWindow& w = Open();
  EXPECT_EQ(w.LiveResults().Server(), nullptr);
  EXPECT_FALSE(FindWidget<QLabel>(w, "liveAddressLabel")->isVisible());
  EXPECT_FALSE(FindWidget<QLabel>(w, "liveQrCode")->isVisible());
}

// The server's own limits, made short so that the test sees them act.
class LiveServerLimitsTest : public ::testing::Test {
 protected:
  void Start(HttpLimits limits) {
    server_ = std::make_unique<LiveResultsServer>(ticks_, limits);
    ASSERT_EQ(server_->Start(QHostAddress::LocalHost, 0), QString());
    port_ = server_->Port();
  }
  SteadyTickCounter ticks_;
  std::unique_ptr<LiveResultsServer> server_;
  quint16 port_ = 0;
};

TEST_F(LiveServerLimitsTest, IdleAndSlowClientsAreClosed) {
  HttpLimits limits;
  limits.idle_close_ms = 400;
  limits.event_keep_alive_ms = 100;
  Start(limits);
  Client idle(port_);
  Client slow(port_);
  Client events(port_);
  ASSERT_TRUE(idle.Connected() && slow.Connected() && events.Connected());
  events.Send("GET /api/events HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(events.WaitFor("event: state"));
  // A byte every 50 ms keeps it from being idle, but its head must be complete in time.
  QTimer drip;
  QObject::connect(&drip, &QTimer::timeout, [&] { slow.Send("a"); });
  slow.Send("GET / HTTP/1.1\r\nX: ");
  drip.start(50);
  EXPECT_TRUE(idle.WaitClosed(3000));
  EXPECT_TRUE(slow.WaitClosed(3000));
  // An event stream is not idle: it gets a comment line in quiet times and stays open.
  const qsizetype from = events.Received().size();
  EXPECT_TRUE(events.WaitFor(": -\n\n", from));
  EXPECT_EQ(events.Socket().state(), QAbstractSocket::ConnectedState);
  EXPECT_EQ(server_->ConnectionCount(), 1);
}

// A snapshot with a protocol of 1,000 rows: each state is about 160 KB.
std::shared_ptr<const RaceSnapshot> BigSnapshot(uint64_t version) {
  auto snapshot = std::make_shared<RaceSnapshot>();
  snapshot->version = version;
  snapshot->rows.assign(1001, std::vector<std::string>(9, std::string(15, 'x')));
  return snapshot;
}

// A client that asks and then never reads: the test does not run its socket.
std::unique_ptr<QTcpSocket> NonReadingClient(quint16 port, const QByteArray& request) {
  auto socket = std::make_unique<QTcpSocket>();
  socket->setReadBufferSize(1);
  socket->connectToHost(QHostAddress::LocalHost, port);
  EXPECT_TRUE(socket->waitForConnected(5000));
  socket->write(request);
  EXPECT_TRUE(socket->waitForBytesWritten(5000));
  return socket;
}

TEST_F(LiveServerLimitsTest, AStreamThatReadsNothingHoldsOneEventAndIsDroppedWhenStalled) {
  HttpLimits limits;
  limits.idle_close_ms = 3000;
  Start(limits);
  const auto stalled = NonReadingClient(port_, "GET /api/events HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_->ConnectionCount() == 1; }, 5000));

  // Changes again and again, many more than the connection can take.
  for (uint64_t version = 1; version <= 300; ++version) {
    server_->Publish(BigSnapshot(version));
    QTest::qWait(2);
  }
  EXPECT_EQ(server_->ConnectionCount(), 1);  // a slow phone is not dropped for being slow
  // Never a queue of changes: at most the event going out and the newest one.
  EXPECT_LT(server_->LargestPendingOutput(), 2 * 170 * 1024);
  EXPECT_GT(server_->LargestPendingOutput(), 100 * 1024);
  // Once it has taken nothing for the idle time, it goes (changes go on meanwhile, so that the
  // system's buffers fill whatever their size).
  uint64_t version = 300;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        server_->Publish(BigSnapshot(++version));
        return server_->ConnectionCount() == 0;
      },
      20000));
}

TEST_F(LiveServerLimitsTest, AClientThatAsksAndNeverReadsIsDroppedAtTheOutputLimit) {
  HttpLimits limits;
  limits.max_pending_output = 1024 * 1024;
  // Not paced here, so that the answers fill the system's buffers at once, whatever their size.
  limits.race_answers.per_second = 0;
  Start(limits);
  server_->Publish(BigSnapshot(1));
  QTest::qWait(50);
  QByteArray requests;
  for (int i = 0; i < 200; ++i) requests += "GET /api/state HTTP/1.1\r\n\r\n";
  const auto stalled = NonReadingClient(port_, requests);
  // 200 answers of 160 KB are far more than the system's buffers and the limit together.
  EXPECT_TRUE(QTest::qWaitFor([&] { return server_->ConnectionCount() == 0; }, 5000));
  EXPECT_LE(server_->LargestPendingOutput(), 1024 * 1024);
}

TEST_F(LiveServerLimitsTest, ALoopingClientIsPacedWhileAnotherAddressIsAnsweredAtOnce) {
  HttpLimits limits;
  limits.race_answers = {2, 3};  // a burst of 3, then one every 500 ms
  Start(limits);
  const QHostAddress looping_address("127.0.0.2");
  Client looping(port_, looping_address);
  Client other(port_, QHostAddress("127.0.0.3"));
  ASSERT_TRUE(looping.Connected() && other.Connected());

  // Asking again as soon as each answer is in: the burst, then the rate. Every request is
  // answered, none refused.
  QElapsedTimer clock;
  clock.start();
  int answers = 0;
  while (clock.elapsed() < 1500) {
    const QByteArray answer = looping.Get("/api/state");
    ASSERT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.left(100).data();
    ++answers;
  }
  EXPECT_GE(answers, 3);
  EXPECT_LE(answers, 3 + 2 * clock.elapsed() / 1000 + 1);

  // Its next request, and one on a new connection from the same address, wait their turn...
  looping.Received().clear();
  looping.Send("GET /api/state HTTP/1.1\r\n\r\n");
  Client same_address(port_, looping_address);
  ASSERT_TRUE(same_address.Connected());
  same_address.Send("GET / HTTP/1.1\r\n\r\n");
  // ...while another phone is answered at once, the pages and the event stream as well.
  for (const QByteArray path : {"/api/state", "/", "/protokoll.html"}) {
    const QByteArray answer = other.Get(path);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << path.data();
  }
  Client events(port_, looping_address);
  ASSERT_TRUE(events.Connected());
  events.Send("GET /api/events HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(events.WaitFor("event: state"));
  EXPECT_TRUE(looping.Received().isEmpty());
  EXPECT_TRUE(same_address.Received().isEmpty());

  // Then the held ones go out, one interval apart, in the order they came.
  ASSERT_TRUE(looping.WaitFor("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(same_address.Received().isEmpty());
  EXPECT_TRUE(same_address.WaitFor("HTTP/1.1 200 OK\r\n"));
  // The connection that was held serves its next request as before.
  EXPECT_TRUE(looping.Get("/api/state").startsWith("HTTP/1.1 200 OK\r\n"));
}

TEST_F(LiveServerLimitsTest, AClientRefusedAgainAndAgainGetsItsRefusalsInTurn) {
  HttpLimits limits;
  limits.max_connections = 1;
  limits.race_answers = {2, 2};  // a burst of 2, then one every 500 ms
  Start(limits);
  Client holder(port_);
  ASSERT_TRUE(holder.Connected());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_->ConnectionCount() == 1; }, 5000));

  const QHostAddress looping_address("127.0.0.2");
  for (int i = 0; i < 2; ++i) {
    Client refused(port_, looping_address);
    EXPECT_TRUE(refused.WaitFor("HTTP/1.1 503 ")) << i;
  }
  // The third comes in turn, while another phone's refusal goes out at once.
  Client held(port_, looping_address);
  ASSERT_TRUE(held.Connected());
  Client other(port_, QHostAddress("127.0.0.3"));
  EXPECT_TRUE(other.WaitFor("HTTP/1.1 503 "));
  EXPECT_TRUE(held.Received().isEmpty());
  EXPECT_TRUE(held.WaitFor("HTTP/1.1 503 "));
  EXPECT_TRUE(held.WaitClosed());
  // Held refusals never take a place.
  EXPECT_EQ(server_->ConnectionCount(), 1);
}

TEST_F(LiveServerLimitsTest, OneAddressHoldsAtMostEightConnectionsAndOthersStillGetIn) {
  Start(HttpLimits{});
  const QHostAddress greedy_address("127.0.0.2");
  std::vector<std::unique_ptr<Client>> idle;
  for (int i = 0; i < 8; ++i) {
    idle.push_back(std::make_unique<Client>(port_, greedy_address));
    ASSERT_TRUE(idle.back()->Connected());
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_->ConnectionCount() == 8; }, 5000));

  // The ninth from the same address is refused at once and takes no place.
  Client ninth(port_, greedy_address);
  EXPECT_TRUE(ninth.WaitFor("HTTP/1.1 503 "));
  EXPECT_TRUE(ninth.WaitClosed());
  EXPECT_EQ(server_->ConnectionCount(), 8);

  // A phone of its own is answered.
  Client phone(port_, QHostAddress("127.0.0.3"));
  ASSERT_TRUE(phone.Connected());
  EXPECT_TRUE(phone.Get("/api/state").startsWith("HTTP/1.1 200 OK\r\n"));

  // A place the address frees is its own again.
  idle.pop_back();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_->ConnectionCount() == 8; }, 5000));
  Client again(port_, greedy_address);
  ASSERT_TRUE(again.Connected());
  EXPECT_TRUE(again.Get("/api/state").startsWith("HTTP/1.1 200 OK\r\n"));
}

TEST_F(LiveServerLimitsTest, PipelinedRequestsPastTheRateAreAllAnsweredInTurn) {
  HttpLimits limits;
  limits.race_answers = {2, 2};
  Start(limits);
  Client client(port_);
  ASSERT_TRUE(client.Connected());
  // Four requests in one write: the burst at once, the others held one after the other, each
  // read from the connection only once the one before is answered.
  client.Send(
      "GET /api/state HTTP/1.1\r\n\r\nHEAD / HTTP/1.1\r\n\r\n"
      "GET /protokoll.html HTTP/1.1\r\n\r\nGET /api/state HTTP/1.1\r\n\r\n");
  const auto answers = [&] { return client.Received().count("HTTP/1.1 200 OK\r\n"); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers() == 2; }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(answers(), 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return answers() == 4; }, 5000));
  EXPECT_TRUE(client.Received().contains("charset=iso-8859-1"));  // the third, the web page
  EXPECT_EQ(client.Socket().state(), QAbstractSocket::ConnectedState);
  EXPECT_EQ(server_->ConnectionCount(), 1);
}

}  // namespace
}  // namespace bz::app::test
