#include "host/display/early_answer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmira::platform;
using namespace velmira::host;

namespace {

constexpr EmulatedTime kMs = kPicosecondsPerMillisecond;

struct Check {
  EmulatedTime at;
  bool keyWaiting;
  bool present;  // what the rule should say
};

struct Case {
  const char* name;
  std::vector<EmulatedTime> keys;  // presses, before the checks at or after them
  std::vector<Check> checks;
};

TEST(EarlyAnswerTest, ChecksShowTheAnswerOnceNoKeyWaits) {
  const EmulatedTime answer = EarlyAnswer::kAnswerTime;
  const Case cases[] = {
      {"no key: only the retrace shows pictures",
       {},
       {{1 * kMs, false, false}, {5 * kMs, false, false}}},
      {"the key still waiting: the answer is not drawn yet",
       {10 * kMs},
       {{10 * kMs, true, false}, {10 * kMs + 1, true, false}, {10 * kMs + 2, false, true}}},
      {"after the first, at most one a millisecond until the answer time ends",
       {10 * kMs},
       {{11 * kMs, false, true},
        {11 * kMs + kMs / 2, false, false},
        {12 * kMs, false, true},
        {12 * kMs + 1, false, false},
        {10 * kMs + answer - 1, false, true},
        {10 * kMs + answer, false, false},
        {10 * kMs + answer + 2 * kMs, false, false}}},
      {"an answer that took longer than the answer time still shows once",
       {0},
       {{answer + 5 * kMs, true, false},
        {answer + 9 * kMs, false, true},
        {answer + 11 * kMs, false, false}}},
      {"a new key starts afresh, gap and all",
       {0, 1 * kMs + kMs / 4},
       {{1 * kMs, false, true},
        {1 * kMs + kMs / 2, false, true},
        {1 * kMs + kMs * 3 / 4, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EarlyAnswer rule;
    size_t key = 0;
    for (const Check& check : c.checks) {
      while (key < c.keys.size() && c.keys[key] <= check.at) rule.KeyPressed(c.keys[key++]);
      EXPECT_EQ(rule.PresentAfterCheck(check.at, check.keyWaiting), check.present)
          << "check at " << check.at << " ps";
    }
  }
}

}  // namespace
