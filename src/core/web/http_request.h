#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "web/answer_pacer.h"

namespace bz {

// What the live results server allows a client; a stalled or hostile client can hold no more.
struct HttpLimits {
  int max_connections = 64;
  // From one remote address, so that one client never takes every place from the phones.
  int max_connections_per_address = 8;
  size_t max_head_bytes = 4096;  // request line and header fields, up to the empty line
  int idle_close_ms = 60000;     // a connection that sends nothing (or stalls a request) this long
  int event_keep_alive_ms = 15000;       // a comment line to event streams in quiet times
  size_t max_pending_output = 4u << 20;  // unsent bytes before a client that reads none is dropped
  AnswerRate race_answers;               // per client address; event streams are not limited
};

struct HttpRequest {
  std::string method;
  std::string target;  // the path, without query
  bool keep_alive = true;
  bool has_body = false;  // Content-Length > 0 or Transfer-Encoding
};

enum class HeadStatus {
  Incomplete,  // the empty line has not come yet
  Complete,
  TooLarge,   // more than the limit before the empty line: 431
  Malformed,  // 400
};

struct HeadParse {
  HeadStatus status = HeadStatus::Incomplete;
  HttpRequest request;
  size_t consumed = 0;  // bytes of the head, when complete
};

// Reads one request head from the start of `buffer`.
HeadParse ParseRequestHead(std::string_view buffer, size_t max_head_bytes);

}  // namespace bz
