// The module's validity rule, the automatic decimals, erfc and the copy of a
// result table into the sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "modules/nonparametrics/case_data_access.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/output/report_line.h"

namespace qta {
namespace {

TEST(ValidValue, LimitAndMissingCodesInEightByteComparisons) {
  const float limit4 = 1.0E15f;
  struct Case {
    const char* what;
    double value, code;
    bool valid;
  };
  const std::vector<Case> cases{
      {"4-byte 1.0E15", widen_real4(limit4), -9999, true},
      {"the next 4-byte real", widen_real4(std::nextafter(limit4, 2.0E15f)), -9999, false},
      {"8-byte 1.0E15", 1.0E15, -9999, false},
      {"4-byte -1.0E15", widen_real4(-limit4), -9999, true},
      {"the missing code", -9.0, -9.0, false},
      {"a 4-byte code as read", widen_real4(-99.5f), widen_real4(-99.5f), false},
      {"a special code", special_value8(-1), -9999, false},
      {"a value beside a special code", 3.0, special_value8(-1), true},
      {"zero", 0.0, -9999, true},
  };
  for (const Case& c : cases) EXPECT_EQ(valid_value(c.value, c.code), c.valid) << c.what;
}

TEST(FormatRealAuto, DecimalsFollowTheIntegerDigits) {
  struct Case {
    float value;
    int decimals;
  };
  const std::vector<Case> cases{{123.4f, 5}, {-5.0f, 6}, {0.0f, 7}, {0.05f, 8}, {0.0005f, 10},
                                {0.5f, 7},   {1.0E9f, 0}, {-0.5f, 6}};
  for (const Case& c : cases) EXPECT_EQ(auto_decimals(c.value), c.decimals) << c.value;
}

// The screen and title texts are what format_real_auto puts into the report
// line, also where the decimals do not fit the field. (An exponent form wider
// than the field spills left in the line; the text keeps to its width.)
TEST(FormatRealAuto, TheTextIsTheReportLineField) {
  struct Case {
    float value;
    const char* text;  // empty: only the agreement is checked
  };
  const std::vector<Case> cases{{123.4f, "123.4000"}, {-5.0f, "-5.00000"}, {0.05f, ".0500000"}, {0.0f, ""},
                                {9999999.0f, ""},     {-999999.0f, ""},    {12345678.0f, ""},
                                {not_computed_mark(), ""}, {special_value4(-3), ""}};
  for (const Case& c : cases) {
    clear_report_line();
    std::int16_t position = 3;
    format_real_auto(c.value, 8, position, field_flag::kIntoReportLine);
    const std::string line(text_work_buffer().line.data() + 2, 8);
    EXPECT_EQ(format_real_auto_text(c.value, 8), line) << c.value;
    if (*c.text != '\0') {
      EXPECT_EQ(line, c.text);
    }
  }
  clear_report_line();
}

TEST(Erfc, AgreesWithTheLibraryWithinTheApproximation) {
  for (const float x : {0.0f, 0.1f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, -0.5f, -1.0f, -2.5f}) {
    const double exact = std::erfc(static_cast<double>(x));
    EXPECT_NEAR(erfc(x), exact, 3e-7 * exact + 1e-9) << x;
  }
  EXPECT_NEAR(erfc(0.0f), 1.0f, 2e-7);
  EXPECT_FLOAT_EQ(erfc(-0.7f), 2.0f - erfc(0.7f));
}

TEST(CopyResultsToSheet, MarkersBecomeCodesAndFlagsAreCleared) {
  // Two columns of leading dimension 3; row 3 is not copied.
  std::vector<float> source{1.5f, not_computed_mark(), empty_entry_mark(), empty_entry_mark(), 2.0f, 7.0f};
  std::vector<float> target(6, 0.0f);
  std::vector<std::int8_t> flags{-8, -100, 5};
  copy_results_to_sheet(source, target, 3, 2, 2, flags);
  EXPECT_EQ(target[0], 1.5f);
  EXPECT_EQ(real4_bits(target[1]), real4_bits(special_value4(-1)));
  EXPECT_EQ(target[2], 0.0f);
  EXPECT_EQ(real4_bits(target[3]), real4_bits(special_value4(-3)));
  EXPECT_EQ(target[4], 2.0f);
  EXPECT_EQ(target[5], 0.0f);
  EXPECT_EQ(flags, (std::vector<std::int8_t>{0, 0, 5}));
  EXPECT_TRUE(is_not_computed(source[1]));
}

}  // namespace
}  // namespace qta
