// Probability functions of the tables' statistics; see the header for the
// accuracy. Named quantities are 4-byte reals; long double stands for the
// extended precision inside each expression.
#include "modules/tables/table_probability.h"

#include <cmath>

#include "shell/core/number_fields.h"
#include "shell/core/report_state.h"
#include "shell/output/report_line.h"
#include "shell/screen/messages.h"
#include "shell/stats/chi_square.h"
#include "shell/stats/incomplete_beta.h"

namespace qta {
namespace {

using Extended = long double;

constexpr int kFractionTerms = 1000;
constexpr int kWarningColumns = 127;
constexpr int kWarningValueWidth = 10;
constexpr int kWarningValueDecimals = 5;
constexpr int kWarningValueColumn = 29;

float stored(Extended v) { return static_cast<float>(v); }

// I_x(a, b) in 4-byte reals; a fraction that did not converge is noted in warning.
float beta_probability(float a, float b, float x, BetaWarning* warning) {
  const IncompleteBeta<float> i = regularized_incomplete_beta(a, b, x, kFractionTerms);
  if (i.status == BetaStatus::not_converged && warning != nullptr) *warning = {true, i.fraction_a, i.fraction_b};
  return i.value;
}

}  // namespace

std::int16_t clamp_df(std::int32_t n) {
  return n <= kLargestTableDf ? static_cast<std::int16_t>(n & 0xFFFF) : static_cast<std::int16_t>(kLargestTableDf);
}

float f_probability(float f, std::int16_t df1, std::int16_t df2, BetaWarning* warning) {
  const float d1 = clamp_df(df1);
  const float d2 = clamp_df(df2);
  return beta_probability(stored(Extended{d2} / 2), stored(Extended{d1} / 2),
                          stored(Extended{d2} / (Extended{d2} + Extended{f} * d1)), warning);
}

void f_probability_long(float f, std::int32_t df1, std::int32_t df2, float& p, BetaWarning* warning) {
  p = f_probability(f, clamp_df(df1), clamp_df(df2), warning);
}

void t_probability(float t, std::int32_t df, float& p, BetaWarning* warning) {
  const float n = clamp_df(df);
  p = stored(Extended{beta_probability(stored(Extended{n} / 2), 0.5f, stored(Extended{n} / (Extended{n} + Extended{t} * t)),
                                       warning)} /
             2);
}

// The F(df, 1000) form of the tail is off by a third at 2,401 df; the exact
// tail is what the p promises.
void chi_square_probability(float chi_square, std::int16_t df, float& p) {
  p = static_cast<float>(chi_square_upper_tail(chi_square, df));
}

std::string beta_warning_text(float a, float b) {
  clear_report_line();
  const std::string head = " WARNING; A or B too big: A=";
  put_text_in_line(1, static_cast<int>(head.size()), head);
  std::int16_t count = 0;
  std::int16_t position = kWarningValueColumn;
  put_real8_at(a, kWarningValueWidth, kWarningValueDecimals, count, position, field_flag::kIntoReportLine);
  put_text_in_line(position, 4, ", B=");
  position = static_cast<std::int16_t>(position + 4);
  put_real8_at(b, kWarningValueWidth, kWarningValueDecimals, count, position, field_flag::kIntoReportLine);
  std::string line(text_work_buffer().line.data(), kWarningColumns);
  clear_report_line();
  return line;
}

void show_beta_warning(const BetaWarning& warning) {
  if (!warning.raised) return;
  sound_beeps(1);
  show_message_text(kWarningColumns, beta_warning_text(warning.a, warning.b));
}

}  // namespace qta
