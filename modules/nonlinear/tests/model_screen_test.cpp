// Model screen: a model that leaves the screen changed in what a comparison
// needs is no longer compared with the last fit; keys that change nothing,
// or change it back, keep that fit.
#include <gtest/gtest.h>

#include "modules/nonlinear/model_screen.h"
#include "modules/nonlinear/nonlinear_main.h"
#include "modules/nonlinear/results_screen.h"
#include "modules/nonlinear/tests/nonlinear_screen_test_support.h"
#include "shell/screen/messages.h"

namespace qta::test {
namespace {

class ModelScreenTest : public NonlinearScreenTest {
 protected:
  void SetUp() override {
    NonlinearScreenTest::SetUp();
    set_option_keys(kNonlinearOptionKeys);  // as the main program leaves them
  }
};

TEST_F(ModelScreenTest, APreviousFitIsForgottenOnlyWhenTheModelChanges) {
  struct Case {
    const char* keys;  // typed before Escape
    std::uint8_t set_after;
  };
  const Case cases[] = {
      {"", 1},    // nothing done
      {"v", 1},   // refused without a data file
      {"d", 0},   // missing-data treatment
      {"dd", 1},  // changed and changed back: the model of the last fit
      {"l", 0},   // loss function of the logit model
      {"m", 0},   // model type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    reset_nonlinear_settings();
    previous_model() = PreviousModel{1, 2.5, 3};
    keys.clear();
    type(c.keys);
    press(key::kEscape);
    press(key::kEscape);  // spare ones: the screen may read keys on its way out
    press(key::kEscape);
    EXPECT_EQ(define_nonlinear_model(), 1);
    EXPECT_EQ(previous_model().set, c.set_after);
    EXPECT_EQ(previous_model().parameter_count, 3);
  }
}

}  // namespace
}  // namespace qta::test
