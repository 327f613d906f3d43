#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace bz {

// How often one client gets an answer that carries the whole race ("/", "/protokoll.html",
// "/api/state"): a token bucket of `burst` answers that fills at `per_second`. A client past it
// is not refused but answered later, in turn; a phone reloading now and then never waits.
// per_second 0: no limit.
struct AnswerRate {
  int per_second = 10;
  int burst = 5;
};

// The bucket of every client, kept as the time at which it is full again (the virtual scheduling
// form of the token bucket): one number per client. A request booked for later takes its place at
// once, so that requests held on several connections of one client go out one interval apart, in
// the order they came.
class AnswerPacer {
 public:
  explicit AnswerPacer(AnswerRate rate);

  // Books one answer for `client`, asked at `now_ms`; gives when it may go out (now_ms or later).
  int64_t Book(const std::string& client, int64_t now_ms);

  // Forgets clients whose bucket is full again at `now_ms`: they are as good as new.
  void ForgetIdle(int64_t now_ms);
  size_t ClientCount() const { return due_ms_.size(); }

 private:
  int64_t interval_ms_;   // one token
  int64_t tolerance_ms_;  // burst - 1 tokens
  std::unordered_map<std::string, int64_t> due_ms_;
};

}  // namespace bz
