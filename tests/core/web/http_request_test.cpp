/*
 * Tests ParseRequestHead, which reads one request head from the front of a buffer under a byte
 * limit and reports Complete, Incomplete, TooLarge or Malformed. A complete parse gives the
 * method, the target with its query dropped, whether the connection stays open and whether a body
 * follows. It also gives the bytes it consumed, so pipelined heads are read by parsing again from
 * that offset.
 */
#include "web/http_request.h"

#include <gtest/gtest.h>

#include <string>

namespace bz {
namespace {

struct HeadCase {
  const char* name;
  std::string buffer;
  HeadStatus status;
  const char* method = "";
  const char* target = "";
  bool keep_alive = true;
  bool has_body = false;
};

// Builds a complete head of exactly total_size bytes: 23 bytes of start, 4 of end and 'a' padding
// between, so PaddedHead(4096) pads 4069 bytes; a total_size below 27 would wrap the unsigned
// subtraction.
std::string PaddedHead(size_t total_size) {
  const std::string start = "GET / HTTP/1.1\r\nX-Pad: ";
  const std::string end = "\r\n\r\n";
  return start + std::string(total_size - start.size() - end.size(), 'a') + end;
}

TEST(HttpRequestTest, ReadsRequestHeadsWithinTheLimit) {
  // The limit counts the whole head including its blank line: 4096 bytes parse, 4097 are TooLarge,
  // and 5000 bytes without an end are TooLarge rather than Incomplete.
  const HeadCase cases[] = {
      {"plain GET", "GET /api/state HTTP/1.1\r\nHost: x\r\n\r\n", HeadStatus::Complete, "GET",
       "/api/state"},
      {"query dropped", "GET /?a=1 HTTP/1.1\r\n\r\n", HeadStatus::Complete, "GET", "/"},
      {"bare line feeds", "HEAD / HTTP/1.1\nHost: x\n\n", HeadStatus::Complete, "HEAD", "/"},
      {"HTTP/1.0 closes", "GET / HTTP/1.0\r\n\r\n", HeadStatus::Complete, "GET", "/", false},
      {"asked to close", "GET / HTTP/1.1\r\nConnection: Close\r\n\r\n", HeadStatus::Complete, "GET",
       "/", false},
      {"POST with a body", "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello",
       HeadStatus::Complete, "POST", "/", true, true},
      {"chunked body", "PUT / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", HeadStatus::Complete,
       "PUT", "/", true, true},
      {"not yet complete", "GET / HTTP/1.1\r\nHost: x\r\n", HeadStatus::Incomplete},
      {"exactly at the limit", PaddedHead(4096), HeadStatus::Complete, "GET", "/"},
      {"one byte over", PaddedHead(4097), HeadStatus::TooLarge},
      {"endless head", "GET / HTTP/1.1\r\nX: " + std::string(5000, 'a'), HeadStatus::TooLarge},
      {"no version", "GET /\r\n\r\n", HeadStatus::Malformed},
      {"unknown version", "GET / HTTP/2.0\r\n\r\n", HeadStatus::Malformed},
      {"field without colon", "GET / HTTP/1.1\r\nbroken\r\n\r\n", HeadStatus::Malformed},
      {"space in the target", "GET /a b HTTP/1.1\r\n\r\n", HeadStatus::Malformed},
  };
  for (const HeadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HeadParse parse = ParseRequestHead(c.buffer, 4096);
    ASSERT_EQ(parse.status, c.status);
    // Only a complete parse has a request to compare.
    if (c.status != HeadStatus::Complete) continue;
    EXPECT_EQ(parse.request.method, c.method);
    EXPECT_EQ(parse.request.target, c.target);
    EXPECT_EQ(parse.request.keep_alive, c.keep_alive);
    EXPECT_EQ(parse.request.has_body, c.has_body);
  }
}

TEST(HttpRequestTest, PipelinedRequestsAreReadOneAfterTheOther) {
  const std::string buffer = "GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n";
  const HeadParse first = ParseRequestHead(buffer, 4096);
  ASSERT_EQ(first.status, HeadStatus::Complete);
  EXPECT_EQ(first.request.target, "/a");
  const HeadParse second = ParseRequestHead(std::string_view(buffer).substr(first.consumed), 4096);
  ASSERT_EQ(second.status, HeadStatus::Complete);
  EXPECT_EQ(second.request.target, "/b");
  // consumed covers each head through its blank line, so the two counts sum to the whole buffer.
  EXPECT_EQ(first.consumed + second.consumed, buffer.size());
}

}  // namespace
}  // namespace bz
