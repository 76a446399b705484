// Probability functions of the tables' statistics; see the header for the
// accuracy. Named quantities are 4-byte reals; long double stands for the
// extended precision inside each expression.
#include "modules/tables/table_probability.h"

#include <array>
#include <cmath>

#include "shell/core/number_fields.h"
#include "shell/core/report_state.h"
#include "shell/output/report_line.h"
#include "shell/screen/messages.h"
#include "shell/stats/chi_square.h"

namespace qta {
namespace {

using Extended = long double;

constexpr std::array<double, 6> kLanczosCoefficients{76.18009173,   -86.50532033,    24.01409822,
                                                     -1.231739516,  0.00120858003,   -5.36382e-06};
constexpr double kLanczosScale = 2.50662827465;
constexpr double kLanczosShift = 5.5;
constexpr int kFractionTerms = 1000;
constexpr float kFractionTolerance = 3.0e-7f;  // single precision
constexpr int kWarningColumns = 127;
constexpr int kWarningValueWidth = 10;
constexpr int kWarningValueDecimals = 5;
constexpr int kWarningValueColumn = 29;

float stored(Extended v) { return static_cast<float>(v); }

void show_beta_warning(float a, float b) {
  sound_beeps(1);
  show_message_text(kWarningColumns, beta_warning_text(a, b));
}

}  // namespace

std::int16_t clamp_df(std::int32_t n) {
  return n <= kLargestTableDf ? static_cast<std::int16_t>(n & 0xFFFF) : static_cast<std::int16_t>(kLargestTableDf);
}

float log_gamma(float x) {
  double y = static_cast<double>(x) - 1.0;
  const double tmp = y + kLanczosShift;
  const double s = (y + 0.5) * std::log(tmp) - tmp;
  double ser = 1.0;
  for (double c : kLanczosCoefficients) {
    y += 1.0;
    ser += c / y;
  }
  return static_cast<float>(std::log(kLanczosScale * ser) + s);
}

float beta_continued_fraction(float a, float b, float x) {
  float am = 1, bm = 1, az = 1;
  const float qab = stored(Extended{a} + b);
  const float qap = stored(Extended{a} + 1);
  const float qam = stored(Extended{a} - 1);
  float bz = stored(1 - Extended{qab} * x / qap);
  for (int m = 1; m <= kFractionTerms; ++m) {
    const float em = static_cast<float>(m);
    const float tem = em + em;
    float d = stored(Extended{em} * (Extended{b} - em) * x / ((Extended{qam} + tem) * (Extended{a} + tem)));
    const float ap = stored(Extended{az} + Extended{d} * am);
    const float bp = stored(Extended{bz} + Extended{d} * bm);
    d = stored(-(Extended{a} + em) * (Extended{qab} + em) * x / ((Extended{qap} + tem) * (Extended{a} + tem)));
    const float app = stored(Extended{ap} + Extended{d} * az);
    const float bpp = stored(Extended{bp} + Extended{d} * bz);
    const float aold = az;
    am = stored(Extended{ap} / bpp);
    bm = stored(Extended{bp} / bpp);
    az = stored(Extended{app} / bpp);
    bz = 1;
    if (std::fabs(Extended{az} - aold) < Extended{kFractionTolerance} * std::fabs(Extended{az})) return az;
  }
  beta_warning_shower()(a, b);
  return az;
}

float incomplete_beta(float a, float b, float x) {
  float bt = 0;
  if (x != 0.0f && x != 1.0f) {
    const float sum = stored(Extended{a} + b);
    bt = stored(std::exp(Extended{log_gamma(sum)} - log_gamma(a) - log_gamma(b) + Extended{a} * std::log(Extended{x}) +
                         Extended{b} * std::log(1 - Extended{x})));
  }
  if (Extended{x} < (Extended{a} + 1) / (Extended{a} + b + 2)) {
    return stored(Extended{bt} * beta_continued_fraction(a, b, x) / a);
  }
  const float y = stored(1 - Extended{x});
  return stored(1 - Extended{bt} * beta_continued_fraction(b, a, y) / b);
}

float f_probability(float f, std::int16_t df1, std::int16_t df2) {
  const float d1 = clamp_df(df1);
  const float d2 = clamp_df(df2);
  return incomplete_beta(stored(Extended{d2} / 2), stored(Extended{d1} / 2),
                         stored(Extended{d2} / (Extended{d2} + Extended{f} * d1)));
}

void f_probability_long(float f, std::int32_t df1, std::int32_t df2, float& p) {
  p = f_probability(f, clamp_df(df1), clamp_df(df2));
}

void t_probability(float t, std::int32_t df, float& p) {
  const float n = clamp_df(df);
  p = stored(Extended{incomplete_beta(stored(Extended{n} / 2), 0.5f, stored(Extended{n} / (Extended{n} + Extended{t} * t)))} / 2);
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

BetaWarningShower& beta_warning_shower() {
  static BetaWarningShower shower = show_beta_warning;
  return shower;
}

}  // namespace qta
