#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "web/http_request.h"
#include "web/race_snapshot.h"

namespace bz {

struct HttpResponse {
  std::string bytes;          // status line, header fields, empty line and (but for HEAD) body
  bool event_stream = false;  // the connection stays open for server-sent events
  bool close = false;         // close once written
};

// The live results' answers, from the last snapshot: "/" the page for phones, "/protokoll.html"
// the protocol web page as the program writes it, "/api/state" JSON, "/api/events" server-sent
// events. Read-only: GET and HEAD, anything else 405. Used on the server's thread only.
class LiveResponder {
 public:
  LiveResponder();

  void SetSnapshot(std::shared_ptr<const RaceSnapshot> snapshot);
  const RaceSnapshot& Snapshot() const { return *snapshot_; }

  HttpResponse Respond(const HttpRequest& request, uint32_t now_tick);
  // Whether the answer carries the whole race (the pages and the state, GET or HEAD): these are
  // the large ones, paced per client. Event streams and refusals are not.
  static bool CarriesRace(const HttpRequest& request);
  // An answer without a request: 400, 431 or 503; the connection closes.
  static HttpResponse Refuse(int status);

  // One server-sent event with the state at `now_tick`.
  std::string StateEvent(uint32_t now_tick);
  // A comment line that keeps a quiet event stream open through proxies and phones.
  static std::string KeepAliveEvent() { return ": -\n\n"; }

 private:
  const std::string& RowsJson();

  std::shared_ptr<const RaceSnapshot> snapshot_;
  std::string rows_json_;  // ProtocolRowsJson of the snapshot, formed on first use
  bool rows_json_valid_ = false;
  // The last /api/state body, kept while the snapshot is the same and, with a lane running,
  // within the same 10 ms: many phones asking at once cost one formatting.
  const std::string& StateBody(uint32_t now_tick);
  std::string state_body_;
  bool state_body_valid_ = false;
  uint32_t state_body_bucket_ = 0;
  std::string web_page_;  // the protocol web page of the snapshot, formed on first use
  bool web_page_valid_ = false;
};

}  // namespace bz
