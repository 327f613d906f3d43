/*
 * Tests AnswerPacer, which books each client's request at the earliest time a per-client token
 * bucket allows and returns that time. A full bucket answers a burst at once. After that, requests
 * are spaced by 1000 / per_second ms in the order asked, even when asked earlier, and quiet time
 * refills the bucket. A rate of 0 books every request at once.
 */
#include "web/answer_pacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bz {
namespace {

// answered_ms is the time Book is expected to return for a request asked at at_ms.
struct Asked {
  const char* client;
  int64_t at_ms;
  int64_t answered_ms;
};

struct PaceCase {
  const char* name;
  AnswerRate rate;
  std::vector<Asked> requests;  // in the order they come
};

TEST(AnswerPacerTest, AnswersEachClientWithinItsRateInTheOrderAsked) {
  // Ten a second, so one token every 100 ms, and a bucket of five.
  const AnswerRate ten_burst_five{10, 5};
  const PaceCase cases[] = {
      {"a phone now and then is answered at once",
       ten_burst_five,
       {{"a", 0, 0}, {"a", 300, 300}, {"a", 1000, 1000}, {"a", 1100, 1100}}},
      {"a burst of five at once, then one every 100 ms",
       ten_burst_five,
       {{"a", 0, 0},
        {"a", 0, 0},
        {"a", 0, 0},
        {"a", 0, 0},
        {"a", 0, 0},
        {"a", 0, 100},
        {"a", 0, 200},
        {"a", 10, 300}}},
      {"a client looping on its answers gets ten a second",
       ten_burst_five,
       {{"a", 0, 0},
        {"a", 1, 1},
        {"a", 2, 2},
        {"a", 3, 3},
        {"a", 4, 4},
        {"a", 5, 100},
        {"a", 101, 200},
        {"a", 201, 300},
        {"a", 301, 400}}},
      {"the bucket fills again while the client is quiet",
       ten_burst_five,
       {{"a", 0, 0},
        {"a", 0, 0},
        {"a", 0, 0},
        {"a", 0, 0},
        {"a", 0, 0},
        {"a", 0, 100},
        {"a", 250, 250},  // 1.5 tokens back: one at once, the next at 300
        {"a", 250, 300},
        {"a", 2000, 2000},
        {"a", 2000, 2000},
        {"a", 2000, 2000},
        {"a", 2000, 2000},
        {"a", 2000, 2000},
        {"a", 2000, 2100}}},
      {"another address is not held by a hammering one",
       ten_burst_five,
       {{"a", 0, 0},
        {"a", 0, 0},
        {"a", 0, 0},
        {"a", 0, 0},
        {"a", 0, 0},
        {"a", 0, 100},
        {"b", 0, 0},
        {"a", 0, 200},
        {"b", 50, 50}}},
      {"burst of one: an even pace",
       {4, 1},
       {{"a", 0, 0}, {"a", 0, 250}, {"a", 10, 500}, {"a", 1000, 1000}}},
      {"rate 0: no limit", {0, 1}, {{"a", 0, 0}, {"a", 0, 0}, {"a", 0, 0}, {"a", 0, 0}}},
  };
  // A fresh pacer per case, so no bucket carries over from the case before.
  for (const PaceCase& c : cases) {
    AnswerPacer pacer(c.rate);
    for (size_t i = 0; i < c.requests.size(); ++i) {
      const Asked& r = c.requests[i];
      EXPECT_EQ(pacer.Book(r.client, r.at_ms), r.answered_ms) << c.name << ", request " << i;
    }
  }
}

// a spends one token at 0 and is full again at 100, so ForgetIdle(100) drops it; b spent five and
// is full only at 500, so it stays, and by 700 both are gone and b has a whole burst again.
TEST(AnswerPacerTest, ForgetsOnlyClientsWhoseBucketIsFullAgain) {
  AnswerPacer pacer({10, 5});
  pacer.Book("a", 0);
  for (int i = 0; i < 5; ++i) pacer.Book("b", 0);  // full again at 500
  pacer.ForgetIdle(100);
  EXPECT_EQ(pacer.ClientCount(), 1u);
  // b is still owed: its sixth request waits, as if nothing had been forgotten.
  EXPECT_EQ(pacer.Book("b", 100), 100);
  EXPECT_EQ(pacer.Book("b", 100), 200);
  pacer.ForgetIdle(700);
  EXPECT_EQ(pacer.ClientCount(), 0u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pacer.Book("b", 700), 700);
}

}  // namespace
}  // namespace bz
