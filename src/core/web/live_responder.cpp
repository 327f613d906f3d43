/*
 * Turns parsed HTTP requests into complete response bytes for the live results, drawing every
 * answer from the RaceSnapshot that LiveResponder currently holds. Respond dispatches by method
 * and target. LivePageHtml, FormatProtocolWebPage and RaceStateJson supply the bodies, and
 * MakeResponse wraps them with the common header fields. Three caches are tied to the snapshot:
 * the rows JSON, the protocol page and the state body. SetSnapshot drops all three together, so it
 * must run on every snapshot change for the cached answers to follow.
 */
#include "web/live_responder.h"

#include "protocol/web_page.h"
#include "web/live_state.h"

namespace bz {
namespace {

// Covers only the statuses this file sends; any other code gets the generic phrase "Error".
const char* ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
  }
  return "Error";
}

// Each extra_fields entry must be a whole header line ending in CRLF, because it is spliced in
// just before the blank line that ends the header.
HttpResponse MakeResponse(int status, const char* content_type, std::string body, bool head_only,
                          bool close, const char* extra_fields = "") {
  HttpResponse response;
  response.close = close;
  response.bytes = "HTTP/1.1 " + std::to_string(status) + ' ' + ReasonPhrase(status) +
                   "\r\nContent-Type: " + content_type +
                   "\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n" +
                   extra_fields + (close ? "Connection: close\r\n" : "") + "\r\n";
  // For HEAD, Content-Length still states the size of the body a GET would carry, as HTTP
  // requires.
  if (!head_only) response.bytes += body;
  return response;
}

}  // namespace

// Starting with an empty snapshot lets every method dereference snapshot_ without a check.
LiveResponder::LiveResponder() : snapshot_(std::make_shared<RaceSnapshot>()) {}

void LiveResponder::SetSnapshot(std::shared_ptr<const RaceSnapshot> snapshot) {
  // A null snapshot is ignored, which keeps snapshot_ non-null.
  if (!snapshot) return;
  snapshot_ = std::move(snapshot);
  rows_json_valid_ = false;
  web_page_valid_ = false;
  state_body_valid_ = false;
}

const std::string& LiveResponder::StateBody(uint32_t now_tick) {
  const bool running = snapshot_->lanes[0].running || snapshot_->lanes[1].running;
  // While both lanes stand still the bucket stays 0, so the body is kept until the next snapshot.
  // This is sound because LaneElapsedMs ignores now_tick for stopped lanes. While a lane runs,
  // ticks 1234 and 1239 share bucket 123, and tick 1240 forces a new body.
  const uint32_t bucket = running ? now_tick / 10 : 0;
  if (!state_body_valid_ || bucket != state_body_bucket_) {
    state_body_ = RaceStateJson(*snapshot_, now_tick, RowsJson());
    state_body_bucket_ = bucket;
    state_body_valid_ = true;
  }
  return state_body_;
}

const std::string& LiveResponder::RowsJson() {
  if (!rows_json_valid_) {
    rows_json_ = ProtocolRowsJson(*snapshot_);
    rows_json_valid_ = true;
  }
  return rows_json_;
}

bool LiveResponder::CarriesRace(const HttpRequest& request) {
  if (request.method != "GET" && request.method != "HEAD") return false;
  const std::string& target = request.target;
  return target == "/" || target == "/index.html" || target == "/protokoll.html" ||
         target == "/api/state";
}

HttpResponse LiveResponder::Refuse(int status) {
  return MakeResponse(status, "text/plain; charset=utf-8",
                      std::to_string(status) + ' ' + ReasonPhrase(status) + '\n', false, true);
}

std::string LiveResponder::StateEvent(uint32_t now_tick) {
  return "event: state\ndata: " + RaceStateJson(*snapshot_, now_tick, RowsJson()) + "\n\n";
}

HttpResponse LiveResponder::Respond(const HttpRequest& request, uint32_t now_tick) {
  const bool head_only = request.method == "HEAD";
  if (request.method != "GET" && !head_only) {
    // The body (if any) is not read, so the connection cannot carry another request.
    return MakeResponse(405, "text/plain; charset=utf-8", "405 Method Not Allowed\n", false, true,
                        "Allow: GET, HEAD\r\n");
  }
  // Keep-alive is honoured only for requests without a body, because an unread body would be
  // parsed as the next request.
  const bool close = !request.keep_alive || request.has_body;
  if (request.target == "/" || request.target == "/index.html") {
    return MakeResponse(200, "text/html; charset=utf-8", LivePageHtml(*snapshot_, now_tick),
                        head_only, close);
  }
  if (request.target == "/protokoll.html") {
    // Formed once per snapshot on first request, unlike "/", which is formatted on each request
    // because its clocks depend on now_tick.
    if (!web_page_valid_) {
      web_page_ = FormatProtocolWebPage(snapshot_->app_title, snapshot_->rows);
      web_page_valid_ = true;
    }
    return MakeResponse(200, "text/html; charset=iso-8859-1", web_page_, head_only, close);
  }
  if (request.target == "/api/state") {
    return MakeResponse(200, "application/json; charset=utf-8", StateBody(now_tick), head_only,
                        close);
  }
  if (request.target == "/api/events") {
    HttpResponse response;
    response.bytes =
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream; charset=utf-8\r\n"
        "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
    // HEAD gets the header only, and the connection closes because no stream follows.
    if (head_only) {
      response.close = true;
      return response;
    }
    // The stream ends only with the connection; the first event is the state as it stands.
    response.event_stream = true;
    // The retry line asks the browser's EventSource to reconnect 2000 ms after a break. StateEvent
    // formats a fresh state rather than reusing the cached /api/state body.
    response.bytes += "retry: 2000\n\n" + StateEvent(now_tick);
    return response;
  }
  return MakeResponse(404, "text/plain; charset=utf-8", "404 Not Found\n", head_only, close);
}

}  // namespace bz
