// The headless console's peeks and reads: ordinary keys stay hidden from a
// peek, break keys show; "<polls N>" lets N peeks pass before the key after
// it shows to peeks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/pc_keys.h"
#include "tests/headless.h"

namespace qta {
namespace {

// One step: 'p' peeks, 'r' reads, 's' resumes (a child program had the
// script); `expected` is the key the peek or read must give.
struct Step {
  char op;
  PcKey expected = key::kNone;
};

struct Case {
  const char* script;
  std::vector<Step> steps;
};

constexpr PcKey kX = 0x2D78;  // 'x'
constexpr PcKey kY = 0x1579;  // 'y'

class ScriptConsolePeeks : public testing::TestWithParam<Case> {};

TEST_P(ScriptConsolePeeks, GiveTheKeysInTurn) {
  const Case& c = GetParam();
  test::TempDir dir;
  dir.write("keys.txt", c.script);
  auto console = make_script_console(dir.file("keys.txt"), "");
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& s = c.steps[i];
    if (s.op == 's') {
      console->resume();
      continue;
    }
    const PcKey got = s.op == 'p' ? console->peek_key() : console->wait_key();
    EXPECT_EQ(got, s.expected) << c.script << ", step " << i + 1 << " (" << s.op << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptConsolePeeks,
    testing::Values(
        // Without the token: an ordinary key never shows to a peek, a break key does.
        Case{"xy", {{'p'}, {'r', kX}, {'p'}, {'r', kY}, {'p'}}},
        Case{"<Ctrl-Break>x", {{'p', key::kCtrlBreak}, {'r', key::kCtrlBreak}, {'p'}}},
        // Two peeks pass, then x shows and stays shown until read; y stays hidden.
        Case{"<polls 2>xy", {{'p'}, {'p'}, {'p', kX}, {'p', kX}, {'r', kX}, {'p'}, {'r', kY}}},
        Case{"<polls 0>x", {{'p', kX}, {'r', kX}}},
        // A read does not wait out the peeks.
        Case{"<polls 5>xy", {{'p'}, {'r', kX}, {'p'}, {'r', kY}}},
        // A break key waits too; dumps between the token and the key count for nothing.
        Case{"<polls 1><dump><Ctrl-Break>", {{'p'}, {'p', key::kCtrlBreak}}},
        // Tokens in a row add up.
        Case{"<polls 1><polls 2>x", {{'p'}, {'p'}, {'p'}, {'p', kX}}},
        // The count goes on across a resume.
        Case{"<polls 2>x", {{'p'}, {'s'}, {'p'}, {'p', kX}}},
        // Not a count: the text types itself.
        Case{"<polls -1>", {{'r', pc_key_for_char('<')}, {'r', pc_key_for_char('p')}}},
        Case{"<polls x>", {{'p'}, {'r', pc_key_for_char('<')}}},
        Case{"<polls>", {{'r', pc_key_for_char('<')}}}));

}  // namespace
}  // namespace qta
