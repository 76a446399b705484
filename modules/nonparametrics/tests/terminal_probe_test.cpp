// A probe for driving the screens of the tests in a real terminal before
// the program frame links them: skipped unless QTA_NONPAR_PROBE names a
// screen ("2x2", "codes", "kw", "desc", "obsexp", "kendall"). It starts the
// shell as a module does, writes a small data file into a temporary
// directory, runs the screen and leaves with next-action 4.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "modules/nonparametrics/descriptive_statistics_run.h"
#include "modules/nonparametrics/group_codes.h"
#include "modules/nonparametrics/kruskal_wallis_median_run.h"
#include "modules/nonparametrics/observed_expected.h"
#include "modules/nonparametrics/rank_correlations_run.h"
#include "modules/nonparametrics/two_by_two_screen.h"
#include "platform/memory_arena.h"
#include "shell/core/module_hooks.h"
#include "shell/core/shared_settings.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/startup/module_frame.h"
#include "tests/data_file_fixture.h"
#include "tests/headless.h"

namespace qta {
namespace {

// Lets a person drive one screen in a real terminal, chosen by the environment variable
// QTA_NONPAR_PROBE. It prepares the shell state, sends "2x2" straight to its screen, and for the
// other modes first writes and opens a 40-case data file and fills the input structure of the
// chosen run by hand. A mode that matches no branch shows no screen and goes on to leave_module.
TEST(TerminalProbe, Screen) {
  const char* which = std::getenv("QTA_NONPAR_PROBE");
  if (which == nullptr) GTEST_SKIP() << "set QTA_NONPAR_PROBE to drive a screen";
  const std::string mode(which);
  // Both are static, so they last until the process ends and are destroyed in reverse order: here
  // goes before dir, whose path it was built from.
  static test::TempDir dir;
  static test::ScopedDirectory here{dir.path()};
  module_number() = 4;
  // The block is requested in 16-byte paragraphs, 16640 / 16 = 1040, while the save area is given
  // its size in bytes.
  set_screen_save_area(allocate_dos_block(16640 / 16), 16640);
  module_startup();
  set_option_keys(0x37F);
  // The 2 x 2 screen works on typed frequencies, so it needs no data file and runs before one is
  // made.
  if (mode == "2x2") {
    run_2x2_tables();
    leave_module(4);
  }
  test::RawFixture f;
  f.names = {"GROUP", "SCORE", "OBS", "EXP"};
  f.missing = {-9999.0, -9999.0, -9999.0, -9999.0};
  // GROUP cycles through 1, 2, 3, SCORE spreads over 0 to 10, OBS cycles through 1 to 5 and EXP
  // stays 3. Case i = 4, for example, is 2, 28 % 11 = 6, 5, 3.
  for (int i = 0; i < 40; ++i)
    f.rows.push_back({static_cast<double>(1 + i % 3), static_cast<double>((i * 7) % 11), static_cast<double>(i % 5 + 1),
                      3.0});
  // Code 3 is left without a label, so labelled and unlabelled codes occur together.
  f.value_labels[1] = {{1.0f, "low"}, {2.0f, "middle"}};
  ASSERT_EQ(test::open_fixture_on_unit_3(dir.file("p.qta"), "p.qta", f).result, 0);
  if (mode == "codes") {
    GroupCodeSelection s;
    s.variables = {1};
    s.names = {"GROUP   "};
    select_group_codes(s);
  } else if (mode == "kw") {
    KruskalWallisInput in;
    in.grouping_variable = 1;
    in.grouping_name = "GROUP";
    in.dependent_name = "SCORE";
    in.codes = {1, 2, 3};
    // This run takes its cases as vectors, so they are copied from the fixture rows in memory.
    for (const auto& r : f.rows) {
      in.group_values.push_back(static_cast<float>(r[0].number));
      in.dependent_values.push_back(static_cast<float>(r[1].number));
    }
    run_kruskal_wallis_median(in);
  } else if (mode == "desc") {
    DescriptiveInput in;
    in.variables = {1, 2, 3};
    in.missing_codes = {-9999, -9999, -9999};
    in.names = {"GROUP", "SCORE", "OBS"};
    run_descriptive_statistics(in);
  } else if (mode == "obsexp") {
    ObservedExpectedInput in;
    in.observed = 3;
    in.expected = 4;
    in.observed_missing = in.expected_missing = -9999;
    run_observed_expected(in);
  } else if (mode == "kendall") {
    RankCorrelationInput in;
    in.kind = CorrelationKind::kendall;
    in.first = {1, 2};
    in.second = {2, 3};
    in.first_missing = in.second_missing = {-9999, -9999};
    in.first_names = {"GROUP", "SCORE"};
    in.second_names = {"SCORE", "OBS"};
    run_rank_correlations(in);
  }
  leave_module(4);
}

}  // namespace
}  // namespace qta
