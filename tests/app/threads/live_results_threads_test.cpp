// The live results' server thread together with the thread that hands it the race, as the UI
// thread does: run by CI under ThreadSanitizer, which sees what the two share.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/tick_counter.h"
#include "web/live_results_server.h"

namespace bz::app::test {
namespace {

// A client on the test's own thread and loop; it keeps what comes back.
class Client {
 public:
  explicit Client(quint16 port) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { received_ += socket_.readAll(); });
    socket_.connectToHost(QHostAddress::LocalHost, port);
  }
  bool Connected() {
    return QTest::qWaitFor([&] { return socket_.state() == QAbstractSocket::ConnectedState; },
                           5000);
  }
  void Send(const QByteArray& bytes) { socket_.write(bytes); }
  bool Has(const QByteArray& text) const { return received_.contains(text); }
  int Count(const QByteArray& text) const { return static_cast<int>(received_.count(text)); }
  void Clear() { received_.clear(); }
  bool Closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }

 private:
  QTcpSocket socket_;
  QByteArray received_;
};

std::shared_ptr<const RaceSnapshot> Snapshot(uint64_t version) {
  auto snapshot = std::make_shared<RaceSnapshot>();
  snapshot->version = version;
  snapshot->title = "Stand " + std::to_string(version);
  snapshot->rows.assign(50, std::vector<std::string>(9, "x"));
  return snapshot;
}

QByteArray Version(uint64_t version) {
  return "\"version\":" + QByteArray::number(static_cast<qulonglong>(version)) + ",";
}

TEST(LiveResultsThreadsTest, ChangesHandedOverWhileClientsAreServedReachEveryStream) {
  SteadyTickCounter ticks;
  HttpLimits limits;
  limits.race_answers.per_second = 0;       // the poller asks as fast as it is answered
  limits.max_connections_per_address = 16;  // every client here comes from 127.0.0.1
  LiveResultsServer server(ticks, limits);
  ASSERT_EQ(server.Start(QHostAddress::LocalHost, 0), QString());

  std::vector<std::unique_ptr<Client>> streams;
  for (int i = 0; i < 8; ++i) {
    streams.push_back(std::make_unique<Client>(server.Port()));
    ASSERT_TRUE(streams.back()->Connected());
    streams.back()->Send("GET /api/events HTTP/1.1\r\n\r\n");
  }
  Client poller(server.Port());
  ASSERT_TRUE(poller.Connected());

  // Changes as fast as the UI thread makes them, each handed over without waiting, while a client
  // asks again and again and the figures are read from this thread.
  const uint64_t last = 300;
  int answers = 0;
  qint64 largest_pending = 0;
  for (uint64_t version = 1; version <= last; ++version) {
    server.Publish(Snapshot(version));
    if (version % 10 == 0) {
      poller.Send("GET /api/state HTTP/1.1\r\n\r\n");
      ++answers;
    }
    EXPECT_LE(server.ConnectionCount(), 9);
    largest_pending = server.LargestPendingOutput();
    QCoreApplication::processEvents();
  }
  for (const auto& stream : streams) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return stream->Has(Version(last)); }, 10000));
    EXPECT_FALSE(stream->Closed());
  }
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return poller.Count("HTTP/1.1 200 OK\r\n") == answers; }, 10000));
  EXPECT_EQ(server.ConnectionCount(), 9);
  EXPECT_GT(std::max(largest_pending, server.LargestPendingOutput()), 0);
}

TEST(LiveResultsThreadsTest, StartingAndStoppingWhileClientsComeAndChangesArriveLeavesNoneBehind) {
  SteadyTickCounter ticks;
  auto server = std::make_unique<LiveResultsServer>(ticks);
  uint64_t version = 0;
  for (int round = 0; round < 5; ++round) {
    ASSERT_EQ(server->Start(QHostAddress::LocalHost, 0), QString()) << round;
    Client stream(server->Port());
    ASSERT_TRUE(stream.Connected());
    stream.Send("GET /api/events HTTP/1.1\r\n\r\n");
    Client idle(server->Port());
    ASSERT_TRUE(idle.Connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->ConnectionCount() == 2; }, 5000)) << round;
    server->Publish(Snapshot(++version));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stream.Has(Version(version)); }, 5000)) << round;
    server->Publish(Snapshot(++version));
    server->Stop();
    EXPECT_EQ(server->ConnectionCount(), 0) << round;
    EXPECT_TRUE(QTest::qWaitFor([&] { return stream.Closed() && idle.Closed(); }, 5000)) << round;
  }
  // Ended while it serves a stream and a change is on its way.
  ASSERT_EQ(server->Start(QHostAddress::LocalHost, 0), QString());
  Client stream(server->Port());
  ASSERT_TRUE(stream.Connected());
  stream.Send("GET /api/events HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return stream.Has(Version(version)); }, 5000));
  server->Publish(Snapshot(++version));
  server.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return stream.Closed(); }, 5000));
}

}  // namespace
}  // namespace bz::app::test

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
