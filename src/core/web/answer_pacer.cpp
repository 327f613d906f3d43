/*
 * Book moves each client's due time one interval forward per answer, and an answer may go out as
 * much as the burst tolerance early.
 */
#include "web/answer_pacer.h"

#include <algorithm>

namespace bz {

AnswerPacer::AnswerPacer(AnswerRate rate)
    : interval_ms_(rate.per_second > 0 ? std::max(1000 / rate.per_second, 1) : 0),
      tolerance_ms_(interval_ms_ * std::max(rate.burst - 1, 0)) {}

int64_t AnswerPacer::Book(const std::string& client, int64_t now_ms) {
  if (interval_ms_ == 0) return now_ms;
  int64_t& due = due_ms_.try_emplace(client, now_ms).first->second;
  due = std::max(due, now_ms);
  // At 10 per second and burst 5, the interval is 100 and the tolerance 400, so five calls at 0
  // all go out at 0 and the sixth at 100.
  const int64_t send_at = std::max(now_ms, due - tolerance_ms_);
  due += interval_ms_;
  return send_at;
}

void AnswerPacer::ForgetIdle(int64_t now_ms) {
  std::erase_if(due_ms_, [now_ms](const auto& entry) { return entry.second <= now_ms; });
}

}  // namespace bz
