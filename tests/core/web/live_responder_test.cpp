/*
 * Checks what LiveResponder serves from snapshots of a race run on fakes: the state as JSON, the
 * HTML page, the protocol page, the event stream and the refusals of unsupported methods. Publish
 * takes a snapshot of the fixture's race and hands it to the responder. Get asks at the fixture's
 * current tick, and Body cuts off the headers. A change to the race reaches the answers only after
 * the next Publish, except the time of a running lane, which the responder measures against the
 * request's now.
 */
#include "web/live_responder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../timing/race_fixture.h"
#include "protocol/web_page.h"
#include "web/live_state.h"

namespace bz {
namespace {

// A race on fakes whose snapshots the responder serves, as the server does after each change.
class LiveResponderTest : public ::testing::Test {
 protected:
  // Each call takes a new snapshot with a version one higher, so the first Publish carries version
  // 1, which the event-stream test expects in its first event.
  void Publish() {
    responder_.SetSnapshot(std::make_shared<RaceSnapshot>(
        TakeRaceSnapshot(race_.session, title_, "Bergzeit2x", ++version_)));
  }

  // The request's now is the fixture's clock at the moment of asking, so a running lane's elapsed
  // time is measured then and not when the snapshot was taken.
  HttpResponse Get(const std::string& target, const std::string& method = "GET") {
    HttpRequest request;
    request.method = method;
    request.target = target;
    return responder_.Respond(request, race_.ticks.Now());
  }

  // Everything after the first blank line that ends the headers; 4 skips the "\r\n\r\n" itself. A
  // response with no header end gives an empty body.
  static std::string Body(const HttpResponse& response) {
    const size_t end = response.bytes.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.bytes.substr(end + 4);
  }

  test::RaceFixture race_;
  LiveResponder responder_;
  std::string title_ = "Vereinsrennen";
  // Starts at 0 and is pre-incremented in Publish, so published versions begin at 1.
  uint64_t version_ = 0;
};

TEST_F(LiveResponderTest, TheStateFollowsAStartAndAStop) {
  // Before any start, no lane runs, none has finished and the elapsed time is 0.
  Publish();
  EXPECT_NE(Body(Get("/api/state")).find("\"running\":false,\"finished\":false,\"elapsedMs\":0"),
            std::string::npos);

  race_.race.StartNextLane();
  // After 1500 ms the lane shows elapsedMs 1500 and the text "1,50": seconds, a comma, two places
  // of hundredths.
  race_.Wait(1500);
  Publish();
  std::string state = Body(Get("/api/state"));
  EXPECT_NE(state.find("{\"lane\":1,\"startNumber\":\"1\",\"running\":true,\"finished\":false,"
                       "\"elapsedMs\":1500,\"timeText\":\"1,50\"}"),
            std::string::npos)
      << state;
  // A running lane's time runs on between snapshots.
  race_.Wait(500);
  // No Publish since the 1500 ms snapshot, yet the answer says 2000, so the responder adds the
  // time since the snapshot to a running lane.
  state = Body(Get("/api/state"));
  EXPECT_NE(state.find("\"elapsedMs\":2000"), std::string::npos) << state;

  race_.race.StopNextLane();
  Publish();
  // The stop was published at 2000 ms. The 3000 ms waited after it do not count, because a
  // finished lane's time no longer runs.
  race_.Wait(3000);
  state = Body(Get("/api/state"));
  EXPECT_NE(state.find("{\"lane\":1,\"startNumber\":\"1\",\"running\":false,\"finished\":true,"
                       "\"elapsedMs\":2000,\"timeText\":\"2,00\"}"),
            std::string::npos)
      << state;
  // The first protocol row begins with start number "1" and five empty cells. It ends with the
  // time "2,00" and the place "1".
  EXPECT_NE(state.find("\"rows\":[[\"1\",\"\",\"\",\"\",\"\",\"\","), std::string::npos) << state;
  EXPECT_NE(state.find("\"2,00\",\"1\"]]"), std::string::npos) << state;
}

TEST_F(LiveResponderTest, NamesAndTheTitleComeBackEscaped) {
  // A quote and tags in the title test escaping in the JSON, in the page's heading and in its
  // text.
  title_ = "Cup \"<b>\"";
  race_.racer.SetText(RacerField::FamilyName, "<script>alert(\"x\")</script>");
  race_.racer.SetText(RacerField::FirstName, "O'Brien & \"Bob\"");
  race_.race.StartNextLane();
  Publish();

  const std::string state = Body(Get("/api/state"));
  EXPECT_NE(state.find(R"("title":"Cup \"\u003cb\u003e\"")"), std::string::npos) << state;
  EXPECT_NE(state.find(R"("\u003cscript\u003ealert(\"x\")\u003c/script\u003e")"),
            std::string::npos);
  EXPECT_NE(state.find(R"("O'Brien \u0026 \"Bob\"")"), std::string::npos);

  // The HTML page uses entities instead, the apostrophe included (&#39;), and lists the family
  // name before the first name, separated by a blank.
  const std::string page = Body(Get("/"));
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; O&#39;Brien &amp; "
                      "&quot;Bob&quot;"),
            std::string::npos);
  EXPECT_NE(page.find("<h1 id=\"title\">Cup &quot;&lt;b&gt;&quot;</h1>"), std::string::npos);

  const std::string web_page = Body(Get("/protokoll.html"));
  // The protocol page is exactly FormatProtocolWebPage of the same rows under the program name
  // given to the snapshot.
  EXPECT_EQ(web_page, FormatProtocolWebPage("Bergzeit2x", race_.protocol.AllRows()));
  EXPECT_EQ(web_page.find("<script>alert"), std::string::npos);
}

TEST_F(LiveResponderTest, ThePageListsTheRunsButNotTheEmptyEntryRow) {
  // A new protocol holds one empty row for the first entry.
  ASSERT_EQ(race_.Rows(), 2);
  ASSERT_EQ(race_.Cell(ProtocolTable::kStartNumber, 1), "");
  Publish();
  std::string page = Body(Get("/"));
  // The empty entry row gives no table row, and the run count stays 0.
  EXPECT_EQ(page.find("<tr><td>"), std::string::npos) << page;
  EXPECT_NE(page.find("<span id=\"count\">0</span> Läufe"), std::string::npos);

  race_.racer.SetText(RacerField::FamilyName, "Huber");
  race_.race.StartNextLane();
  // 61230 ms shows as "1.01,23": minutes, a dot, seconds, a comma and hundredths.
  race_.Wait(61230);
  race_.race.StopNextLane();
  // The second lane is started but not stopped. It is listed with an empty first cell and number
  // 2, and it counts as a run, which makes 2.
  race_.race.StartNextLane();
  Publish();
  page = Body(Get("/"));
  EXPECT_NE(page.find("<tr><td>1</td><td>1</td><td>Huber</td><td>1.01,23</td></tr>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<tr><td></td><td>2</td>"), std::string::npos);
  EXPECT_NE(page.find("<span id=\"count\">2</span> Läufe"), std::string::npos);
  // The time box of lane 1 shows the stopped time in the same format.
  EXPECT_NE(page.find("<div class=\"time\" id=\"time1\">1.01,23</div>"), std::string::npos);
}

TEST_F(LiveResponderTest, OnlyGetAndHeadAreServed) {
  Publish();
  // Each method other than GET and HEAD gets a 405 that names the allowed methods and closes the
  // connection, even for the event-stream path.
  for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE"}) {
    SCOPED_TRACE(method);
    const HttpResponse response = Get("/api/state", method);
    EXPECT_EQ(response.bytes.rfind("HTTP/1.1 405 Method Not Allowed\r\n", 0), 0u);
    EXPECT_NE(response.bytes.find("\r\nAllow: GET, HEAD\r\n"), std::string::npos);
    EXPECT_TRUE(response.close);
    EXPECT_FALSE(response.event_stream);
  }

  const HttpResponse get = Get("/");
  const HttpResponse head = Get("/", "HEAD");
  // HEAD answers with exactly the GET headers, which include the Content-Length of the body that
  // GET sends and HEAD leaves out.
  EXPECT_EQ(head.bytes, get.bytes.substr(0, get.bytes.find("\r\n\r\n") + 4));
  EXPECT_NE(head.bytes.find("Content-Length: " + std::to_string(Body(get).size()) + "\r\n"),
            std::string::npos);
  // A target that climbs out with ".." is not found.
  EXPECT_EQ(Get("/../etc/passwd").bytes.rfind("HTTP/1.1 404 ", 0), 0u);
  // Refuse builds a status answer without a request, here for 431 and 503.
  EXPECT_EQ(LiveResponder::Refuse(431).bytes.rfind("HTTP/1.1 431 ", 0), 0u);
  EXPECT_EQ(LiveResponder::Refuse(503).bytes.rfind("HTTP/1.1 503 ", 0), 0u);
}

TEST_F(LiveResponderTest, TheEventStreamStartsWithTheStateAsItStands) {
  race_.race.StartNextLane();
  Publish();
  // The stream has no Content-Length. Its body starts with a retry of 2000 ms and the current
  // state as an event of version 1, ending in the blank line that closes the event.
  const HttpResponse response = Get("/api/events");
  EXPECT_TRUE(response.event_stream);
  EXPECT_NE(response.bytes.find("Content-Type: text/event-stream"), std::string::npos);
  EXPECT_EQ(response.bytes.find("Content-Length"), std::string::npos);
  const std::string body = Body(response);
  EXPECT_EQ(body.rfind("retry: 2000\n\nevent: state\ndata: {\"version\":1,", 0), 0u) << body;
  EXPECT_EQ(body.substr(body.size() - 3), "}\n\n");
  // One event is one line of data: a line feed in a name must not end it early.
  race_.racer.SetText(RacerField::FamilyName, "a\nb");
  race_.race.StartNextLane();
  Publish();
  const std::string event = responder_.StateEvent(race_.ticks.Now());
  // The first line feed is the one before "data: ", and the next one sits two characters from the
  // end, in the closing "\n\n", so the name's line feed stays escaped inside the JSON.
  EXPECT_EQ(event.find('\n'), event.find("\ndata: "));
  EXPECT_EQ(event.find('\n', event.find("\ndata: ") + 1), event.size() - 2);
}

}  // namespace
}  // namespace bz
