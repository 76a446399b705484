// The result tables of an estimated equation.
#include "modules/regression/result_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "modules/regression/equation_summary.h"
#include "modules/regression/estimation_steps.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/regression_utilities.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/data/data_file_format.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/stats/f_distribution.h"

namespace qta {

namespace {

// A single-precision limit compared after widening.
const double kTableToleranceLimit = static_cast<double>(1.0e-7f);
// A covariance is shown only when both variances lie below this limit; weight_covariance_table
// puts the marker in the cell otherwise.
constexpr double kHugeVariance = 1.0e10;
const float kNotComputed = kNotComputedMarker;

// Fixed field without a terminator: shorter text is filled with blanks, longer text is cut.
void put_text(std::span<char> field, std::string_view text) {
  std::fill(field.begin(), field.end(), ' ');
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

// Decimals by size: as many as the field holds beside the integer digits.
std::string auto_decimals_text(double x, int width) {
  // One place is kept for the point, and a minus sign counts as a digit. At width 8, 12.5 has 2
  // digits and gets 5 decimals, "12.50000", while -12.5 gets 4, "-12.5000".
  const double a = std::fabs(x);
  int digits = a < 1.0 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
  if (x < 0) ++digits;
  const int decimals = std::max(0, width - 1 - digits);
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, x);
  return text;
}

// What the table functions read in common, gathered once per call of results_tables.
struct Context {
  SweepMatrix w;
  int k = 0;
  std::int32_t n = 0;
  double myy = 0.0;
  bool with = true;
  int method = 1;
  int step = 0;
  int dependent = 0;
  std::int16_t md_mode = 1;
};

Context context(int step, int dependent) {
  Context c{work_sweep_matrix()};
  c.k = regression_run_state().equation_size;
  c.n = regression_settings().valid_cases;
  // The dependent's share of variance not explained, 1 - R-square. It is taken here for the
  // equation as it stands; row_statistics reads the matrix again because in_table changes it.
  c.myy = c.w.at(c.w.y(), c.w.y());
  c.with = regression_definition().intercept == kWithIntercept;
  c.method = regression_settings().method;
  c.step = step;
  c.dependent = dependent;
  c.md_mode = regression_settings().md_mode;
  return c;
}

// The rows of the equation (sign +1) or out of it among the independents
// (sign -1), in the order of next_equation_variable.
std::vector<int> ordered_rows(const Context& c, int sign, int count) {
  std::vector<int> rows;
  int position = 0;
  for (int r = 0; r < count; ++r) {
    // The search continues from the position of the last call, and 0 means that no further row was
    // found, so the list can be shorter than count.
    const int row = next_equation_variable(c.w, position, c.step, sign, c.method, regression_definition().step_entries);
    if (row == 0) break;
    rows.push_back(row);
  }
  return rows;
}

// Sweep rows are not in the order of the matrix variables; position gives the 1-based variable
// number that the names and counts are stored under.
const FixedText<8>& name_of_row(const Context& c, int row) {
  return regression_matrix_block().names.at(static_cast<std::size_t>(c.w.position(row) - 1));
}

std::int32_t valid_n_of_row(const Context& c, int row) {
  return regression_matrix_block().valid_n.at(static_cast<std::size_t>(c.w.position(row) - 1));
}

void ridge_line() {
  const RegressionDefinition& d = regression_definition();
  ResultSheetTexts& t = result_sheet_texts();
  // Characters 62 to 123 of the title are its second line, which stays blank unless ridge
  // regression is on.
  put_ridge_lambda_title(d.word(kRidgeWord), static_cast<float>(d.lambda), std::span<char>(t.title).subspan(62, 62));
}

void weights_table(const Context& c) {
  ResultTableBuffer& out = result_table_buffer();
  ResultSheetTexts& t = result_sheet_texts();
  out.ld = 100;
  const std::vector<int> rows = ordered_rows(c, 1, c.k);
  // The intercept costs one more degree of freedom: 54 cases and 3 variables leave 50 with it and
  // 51 without.
  const std::int32_t df = c.with ? c.n - c.k - 1 : c.n - c.k;
  // The p-level is computed with capped degrees of freedom; the standard errors and the heading
  // use the true number.
  const float dfp = static_cast<float>(std::min(df, kWeightDfCap));
  const double blank = special_value8(-1);
  const double sy = variable_scale(c.dependent);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int i = rows[r];
    const int row = static_cast<int>(r) + 1;
    t.set_label(row, name_of_row(c, i).view());
    const double beta = c.w.at(c.w.y(), i);
    const double sv = variable_scale(c.w.position(i));
    out.cell8(row, 1) = beta;
    // Turns the standardized weight into raw units. Beta 0.5 with scales 10 for the dependent and
    // 2 for the variable gives B = 2.5; without a positive scale B stays blank.
    out.cell8(row, 3) = sv > 0.0 ? beta * sy / sv : blank;
    if (df > 0) {
      // The absolute value is needed because the diagonal of a variable in the equation is
      // negative. With 0.4 unexplained, a diagonal of -1.25 and 50 degrees of freedom the error is
      // the root of 0.01, or 0.1, and a beta of 0.5 has t = 5.
      const double se = std::sqrt(std::fabs(c.myy * c.w.at(i, i) / df));
      out.cell8(row, 2) = se;
      out.cell8(row, 4) = sv > 0.0 ? se * sy / sv : blank;
      const double tv = beta / se;
      out.cell8(row, 5) = tv;
      const float t2 = std::max(0.0f, static_cast<float>(tv * tv));
      // The square of t is an F with 1 and df degrees of freedom, so the F routine also serves for
      // the two-sided p of t.
      out.cell8(row, 6) = f_test_p_level(t2, 1.0f, dfp);
    } else {
      for (const int col : {2, 4, 5, 6}) out.cell8(row, col) = blank;
    }
    // Stored in any mode, but column 7 belongs to the table only under pairwise deletion.
    out.cell8(row, 7) = valid_n_of_row(c, i);
  }
  out.rows = static_cast<std::int16_t>(rows.size());
  out.columns = c.md_mode == kMdPairwise ? 7 : 6;
  t.set_heading(2, 1, "  BETA  ");
  t.set_heading(1, 2, "St. Err.");
  t.set_heading(2, 2, "of BETA ");
  t.set_heading(2, 3, "   B    ");
  t.set_heading(1, 4, "St. Err.");
  t.set_heading(2, 4, " of B   ");
  t.set_heading(2, 5, t_heading(df).view());
  t.set_heading(2, 6, "p-level ");
  if (c.md_mode == kMdPairwise) {
    t.set_heading(1, 7, " Valid  ");
    t.set_heading(2, 7, "   N    ");
  }
  t.column_formats[6] = -8;
  t.set_title(1, regression_definition().word(kRidgeWord) == 2 ? "Ridge Regression Weights" : "Regression Weights      ");
}

void weight_covariance_table(const Context& c, int code) {
  ResultTableBuffer& out = result_table_buffer();
  ResultSheetTexts& t = result_sheet_texts();
  out.ld = 50;
  // The square table holds 50 variables; further ones are left out, while df below still counts
  // the whole equation.
  const std::vector<int> rows = ordered_rows(c, 1, std::min(c.k, 50));
  const int k = static_cast<int>(rows.size());
  const double df = c.with ? c.n - c.k - 1.0 : static_cast<double>(c.n - c.k);
  const double sy = variable_scale(c.dependent);
  std::vector<double> scale(static_cast<std::size_t>(k));
  for (int i = 1; i <= k; ++i) {
    const int row = rows[static_cast<std::size_t>(i - 1)];
    const double sv = variable_scale(c.w.position(row));
    // A scale of 0 for a variable without spread avoids the division and makes its variances and
    // covariances 0.
    scale[static_cast<std::size_t>(i - 1)] = sv > 0.0 ? sy / sv : 0.0;
    t.set_label(i, name_of_row(c, row).view());
    t.set_heading(2, i, name_of_row(c, row).view());
  }
  // C(i,j) on and below the diagonal, in 4-byte reals as the table keeps them.
  std::vector<double> cov(static_cast<std::size_t>(k * k));
  // Only i >= j is filled, so a reader must put the larger index first, as hi and lo do below.
  auto at = [&](int i, int j) -> double& { return cov[static_cast<std::size_t>((i - 1) * k + j - 1)]; };
  for (int i = 1; i <= k; ++i)
    for (int j = 1; j <= i; ++j)
      at(i, j) = -c.myy * c.w.at(rows[static_cast<std::size_t>(i - 1)], rows[static_cast<std::size_t>(j - 1)]) / df;
  for (int i = 1; i <= k; ++i)
    for (int j = 1; j <= k; ++j) {
      float& cell = out.cell4(i, j);
      if (i == j) {
        const double s = scale[static_cast<std::size_t>(i - 1)];
        // The covariances were formed for the standardized weights; multiplying twice by the scale
        // gives the variance of B.
        cell = code == kTableWeightCorrelations ? 1.0f : static_cast<float>(at(i, i) * s * s);
        continue;
      }
      const int hi = std::max(i, j), lo = std::min(i, j);
      // Rescaling does not change a correlation as long as the scales are positive, so it is taken
      // from the standardized values.
      const double corr = at(hi, lo) / std::sqrt(at(hi, hi) * at(lo, lo));
      if (code == kTableWeightCorrelations) {
        cell = static_cast<float>(corr);
      } else {
        const double si = scale[static_cast<std::size_t>(hi - 1)], sj = scale[static_cast<std::size_t>(lo - 1)];
        const double vi = at(hi, hi) * si * si, vj = at(lo, lo) * sj * sj;
        // Rebuilds the covariance from the correlation and the rescaled variances: 0.5 with
        // variances 4 and 9 gives 0.5 * 6 = 3.
        cell = vi < kHugeVariance && vj < kHugeVariance ? static_cast<float>(corr * std::sqrt(vi * vj)) : kNotComputed;
      }
    }
  out.rows = out.columns = static_cast<std::int16_t>(k);
  t.set_title(1, code == kTableWeightCorrelations ? "Correlations of Regression Weights B"
                                                  : "Covariances of Regression Weights B ");
}

void anova_table(const Context& c) {
  ResultTableBuffer& out = result_table_buffer();
  ResultSheetTexts& t = result_sheet_texts();
  out.ld = 50;
  const double total = total_sum_of_squares(c.w, c.dependent);
  const std::int32_t df = c.with ? c.n - c.k - 1 : c.n - c.k;
  // Splits the total by the unexplained share. A total of 200 with 0.4 unexplained gives 120 for
  // regression and 80 for the residual.
  const float regress = static_cast<float>((1.0 - c.myy) * total);
  const float residual = static_cast<float>(c.myy * total);
  // Marks the body as empty first, so that the cells without a meaning, such as F in the residual
  // and total rows, do not show as 0.
  for (int r = 1; r <= 3; ++r)
    for (int col = 1; col <= 5; ++col) out.cell4(r, col) = kEmptyCellMarker;
  out.cell4(1, 1) = regress;
  out.cell4(2, 1) = residual;
  out.cell4(3, 1) = static_cast<float>(total);
  out.cell4(1, 2) = static_cast<float>(c.k);
  out.cell4(2, 2) = static_cast<float>(df);
  const float ms_regress = c.k > 0 ? regress / static_cast<float>(c.k) : kNotComputed;
  const float ms_residual = df > 0 ? residual / static_cast<float>(df) : kNotComputed;
  out.cell4(1, 3) = ms_regress;
  out.cell4(2, 3) = ms_residual;
  // F needs degrees of freedom on both sides and a residual above 0. Continuing the 120 and 80
  // with 3 and 50 degrees of freedom, the mean squares are 40 and 1.6 and F is 25.
  if (c.k > 0 && df > 0 && ms_residual > 0.0f) {
    const float f = std::max(0.0f, ms_regress / ms_residual);
    out.cell4(1, 4) = f;
    out.cell4(1, 5) = f_test_p_level(f, static_cast<float>(c.k), static_cast<float>(std::min(df, kWeightDfCap)));
  } else {
    out.cell4(1, 4) = out.cell4(1, 5) = kNotComputed;
  }
  out.rows = 3;
  out.columns = 5;
  t.set_label(1, "Regress.");
  t.set_label(2, "Residual");
  t.set_label(3, " Total  ");
  t.set_heading(1, 1, "Sums of ");
  t.set_heading(2, 1, "Squares ");
  t.set_heading(2, 2, "  df    ");
  t.set_heading(1, 3, "  Mean  ");
  t.set_heading(2, 3, " Square ");
  t.set_heading(2, 4, "   F    ");
  t.set_heading(2, 5, "p-level ");
  t.column_formats[1] = -8;
  t.set_title(1, "Analysis of Variance");
}

// Columns 1..5 of one row of a partial table against the current matrix;
// false when the tolerance is too small for the statistics.
bool row_statistics(const Context& c, int i, int out_row, double& partial) {
  // The variable must be out of the equation in the current matrix, for only then is its diagonal
  // the tolerance. in_table sweeps it out before the call.
  ResultTableBuffer& out = result_table_buffer();
  const double tol = c.w.at(i, i);
  const double myy = c.w.at(c.w.y(), c.w.y());
  out.cell4(out_row, 4) = static_cast<float>(tol);
  // Written as a negation so that a NaN also fails. Columns 1 to 7 then become not computed, the
  // tolerance included; the valid N in column 8 is untouched.
  if (!(tol > kTableToleranceLimit)) {
    for (int col = 1; col <= 7; ++col) out.cell4(out_row, col) = kNotComputed;
    return false;
  }
  const double ay = c.w.at(i, c.w.y());
  partial = ay / std::sqrt(myy * tol);
  const double r2 = 1.0 - myy;
  // R-square as it would be with this variable added. With 0.5 unexplained, tolerance 0.8 and an
  // entry of 0.2 the gain is 0.04 / 0.8 = 0.05, so the semipartial is 0.224, the partial 0.316 and
  // the beta 0.25.
  const double r2_new = 1.0 - (myy - ay * ay / tol);
  const double semi = std::sqrt(std::max(0.0, r2_new - r2));
  out.cell4(out_row, 1) = static_cast<float>(ay / tol);
  out.cell4(out_row, 2) = static_cast<float>(partial);
  // The root has lost the sign, which is taken from the partial correlation.
  out.cell4(out_row, 3) = static_cast<float>(partial < 0.0 ? -semi : semi);
  return true;
}

// q is the number of variables in the equation without variable i. A negative F from f_to_enter
// means no result, and t takes its sign from the partial correlation.
void t_and_p(const Context& c, int i, int q, int out_row, double partial, std::int32_t df) {
  ResultTableBuffer& out = result_table_buffer();
  const double f = f_to_enter(c.w, i, q, c.n);
  if (f < 0.0) {
    out.cell4(out_row, 6) = out.cell4(out_row, 7) = kNotComputed;
    return;
  }
  const double tv = std::sqrt(f);
  out.cell4(out_row, 6) = static_cast<float>(partial < 0.0 ? -tv : tv);
  out.cell4(out_row, 7) = f_test_p_level(static_cast<float>(f), 1.0f, static_cast<float>(std::min(df, kWeightDfCap)));
}

// Leaves column 5 to the caller, because it holds the minimum tolerance in one table and R-square
// in the other.
void partial_headings(std::int32_t df, std::int16_t md_mode) {
  ResultSheetTexts& t = result_sheet_texts();
  t.set_heading(2, 1, "Beta in ");
  t.set_heading(1, 2, "Partial ");
  t.set_heading(2, 2, " Cor.   ");
  t.set_heading(1, 3, "Semipart");
  t.set_heading(2, 3, " Cor.   ");
  t.set_heading(2, 4, "Tolernce");
  t.set_heading(2, 6, t_heading(df).view());
  t.set_heading(2, 7, "p-level ");
  if (md_mode == kMdPairwise) {
    t.set_heading(1, 8, " Valid  ");
    t.set_heading(2, 8, "   N    ");
  }
}

void not_in_table(Context& c) {
  ResultTableBuffer& out = result_table_buffer();
  ResultSheetTexts& t = result_sheet_texts();
  out.ld = 100;
  const int m = c.w.m;
  std::vector<int> rows = ordered_rows(c, -1, m - c.k);
  // Adds the rows behind m + 1, which are not among the independents and so are not found by
  // ordered_rows.
  for (int r = m + 2; r <= c.w.n; ++r) rows.push_back(r);
  // One less than for the present equation, since the tested variable would itself take a degree
  // of freedom: 54 cases with 3 variables and an intercept leave 49.
  const std::int32_t df = c.with ? c.n - c.k - 2 : c.n - c.k - 1;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int i = rows[r];
    const int row = static_cast<int>(r) + 1;
    t.set_label(row, name_of_row(c, i).view());
    if (c.md_mode >= kMdPairwise) out.cell4(row, 8) = static_cast<float>(valid_n_of_row(c, i));
    double partial = 0.0;
    // Nothing has to be undone here, so a row without statistics can simply be left with its
    // markers.
    if (!row_statistics(c, i, row, partial)) continue;
    out.cell4(row, 5) = static_cast<float>(tolerance_if_entered(c.w, i));
    if (c.n - 1 > c.k)
      t_and_p(c, i, c.k, row, partial, df);
    else
      out.cell4(row, 6) = out.cell4(row, 7) = kNotComputed;
  }
  out.rows = static_cast<std::int16_t>(rows.size());
  out.columns = c.md_mode == kMdPairwise ? 8 : 7;
  partial_headings(df, c.md_mode);
  t.set_heading(1, 5, "Minimum ");
  t.set_heading(2, 5, "Tolernce");
  t.set_title(1, "Variables not in the Equation  ");
}

void in_table(Context& c) {
  ResultTableBuffer& out = result_table_buffer();
  ResultSheetTexts& t = result_sheet_texts();
  out.ld = 100;
  // The order is fixed before the loop, because sweeping a variable out changes which rows are in
  // the equation.
  const std::vector<int> rows = ordered_rows(c, 1, c.k);
  const std::int32_t df = c.with ? c.n - c.k - 1 : c.n - c.k;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int i = rows[r];
    const int row = static_cast<int>(r) + 1;
    t.set_label(row, name_of_row(c, i).view());
    // Takes the variable out so that it can be measured as if it were about to enter the others.
    // Its valid N does not depend on the sweep.
    sweep_out(c.w, i);
    if (c.md_mode >= kMdPairwise) out.cell4(row, 8) = static_cast<float>(valid_n_of_row(c, i));
    double partial = 0.0;
    if (row_statistics(c, i, row, partial)) {
      // The tolerance is what the other variables in the equation do not explain; 0.8 gives an
      // R-square of 0.2.
      out.cell4(row, 5) = static_cast<float>(1.0 - c.w.at(i, i));
      if (c.n - 1 > c.k - 1)
        t_and_p(c, i, c.k - 1, row, partial, df);
      else
        out.cell4(row, 6) = out.cell4(row, 7) = kNotComputed;
    }
    // Must run for failed rows too, hence no early continue above. Otherwise the following
    // variables would be tested against an equation that lacks this one.
    sweep_in(c.w, i);
  }
  out.rows = static_cast<std::int16_t>(rows.size());
  out.columns = c.md_mode == kMdPairwise ? 8 : 7;
  partial_headings(df, c.md_mode);
  t.set_heading(2, 5, "R-square");
  t.set_title(1, "Variables currently in the Equation");
}

void sweep_labels(const Context& c) {
  ResultSheetTexts& t = result_sheet_texts();
  // The dependent's row takes its name from the requested position instead of the row mapping. No
  // cells are filled for this table, just labels, the row count and the title.
  for (int i = 1; i <= c.w.n; ++i)
    t.set_label(i, regression_matrix_block().names.at(static_cast<std::size_t>(
                                                        (i == c.w.y() ? c.dependent : c.w.position(i)) - 1))
                       .view());
  result_table_buffer().rows = static_cast<std::int16_t>(c.w.n);
  t.set_title(1, "Current Status of Sweep Matrix ");
}

void stepwise_summary(const Context& c) {
  ResultTableBuffer& out = result_table_buffer();
  ResultSheetTexts& t = result_sheet_texts();
  const RegressionDefinition& d = regression_definition();
  out.ld = 100;
  // Forward selection starts from an empty equation, the other methods from one that holds all m
  // variables.
  int count = c.method == kMethodForward ? 0 : c.w.m;
  const double n = c.n;
  for (int r = 1; r <= c.step - 1; ++r) {
    // The sign tells the direction and the absolute value the row: positive entered, negative
    // removed. R-square at index r belongs to the equation after step r, so r - 1 is the state
    // before it.
    const int e = d.step_entries[static_cast<std::size_t>(r)];
    const double r2 = d.r_square[static_cast<std::size_t>(r)];
    const double r2_before = d.r_square[static_cast<std::size_t>(r - 1)];
    t.set_label(r, name_of_row(c, std::abs(e)).view());
    float f = kNotComputed;
    double df = 0.0;
    if (e > 0) {
      ++count;
      out.cell4(r, 1) = static_cast<float>(r);
      df = c.with ? n - count - 1 : n - count;
      // F of the gain, measured against what the larger equation leaves unexplained. A rise from
      // 0.5 to 0.6 with 50 degrees of freedom gives 0.1 / (0.4 / 50) = 12.5.
      if (n > count && r2 < 1.0) f = static_cast<float>((r2 - r2_before) / ((1.0 - r2) / df));
    } else {
      --count;
      out.cell4(r, 1) = static_cast<float>(-r);
      // count has already been lowered, so one more is taken off to get the degrees of freedom of
      // the larger equation, the one before the removal.
      df = c.with ? n - count - 2 : n - count - 1;
      if (n > count && 1.0 - r2_before > 0.0) f = static_cast<float>((r2_before - r2) / ((1.0 - r2_before) / df));
    }
    out.cell4(r, 2) = static_cast<float>(std::sqrt(std::max(0.0, r2)));
    out.cell4(r, 3) = static_cast<float>(r2);
    out.cell4(r, 4) = static_cast<float>(r2 - r2_before);
    out.cell4(r, 5) = f;
    // Each row's p by the df of its own F; none where the df are gone.
    out.cell4(r, 6) = f != kNotComputed && f >= 0.0f && df > 0.0
                          ? f_test_p_level(f, 1.0f, static_cast<float>(std::min(df, 32000.0)))
                          : kNotComputed;
    out.cell4(r, 7) = static_cast<float>(count);
  }
  out.rows = static_cast<std::int16_t>(std::max(0, c.step - 1));
  out.columns = 7;
  t.set_heading(1, 1, "  Step  ");
  t.set_heading(2, 1, "+in/-out");
  t.set_heading(1, 2, "Multiple");
  t.set_heading(2, 2, "   R    ");
  t.set_heading(1, 3, "Multiple");
  t.set_heading(2, 3, "R-Square");
  t.set_heading(1, 4, "R-Square");
  t.set_heading(2, 4, " change ");
  t.set_heading(1, 5, " F - to ");
  t.set_heading(2, 5, "entr/rem");
  t.set_heading(2, 6, "p-level ");
  t.set_heading(1, 7, "Variabls");
  t.set_heading(2, 7, "included");
  t.column_formats[0] = -8;
  t.column_formats[6] = -8;
  t.set_title(1, "Summary of Stepwise Regression ");
}

void single_step(const Context& c) {
  ResultTableBuffer& out = result_table_buffer();
  ResultSheetTexts& t = result_sheet_texts();
  const RegressionDefinition& d = regression_definition();
  out.ld = 100;
  const int kp = regression_run_state().kept_count;
  const int k = c.k;
  const int m = c.w.m;
  // Kept at 1 or more, so the table has a second row even when the counts are equal.
  const int dd = std::max(1, std::abs(m - kp));
  // Marks the rows first: from row 3 on only a label is added, and row 1 has no change, F or p.
  for (int r = 1; r <= dd + 1; ++r)
    for (int col = 1; col <= 7; ++col) out.cell4(r, col) = kNotComputed;
  t.set_label(1, "");
  const RegressionMatrixBlock& b = regression_matrix_block();
  for (int r = 2; r <= dd + 1; ++r) {
    const int p = d.dependents[static_cast<std::size_t>(r)];
    // A number outside the matrix variables sets no label and so cannot index past the names.
    if (p >= 1 && p <= kMaxMatrixVariables) t.set_label(r, b.names[static_cast<std::size_t>(p - 1)].view());
  }
  std::string line = "STEPWISE REGRESSION,    variable(s)         in single step";
  char count[4];
  // At most two digits, to fit the gap at characters 21 and 22 of the line; the word put in at 36
  // has 7 letters either way.
  std::snprintf(count, sizeof count, "%2d", dd % 100);
  line.replace(21, 2, count);
  line.replace(36, 7, kp < m ? "entered" : "removed");
  t.set_title(1, line);
  const double r2p = d.kept_r_square;
  // The step number is one past the last step done, so step - 1 is the final R-square; the clamp
  // keeps the index from 0 to 100.
  const double r2 = d.r_square[static_cast<std::size_t>(std::clamp(c.step - 1, 0, 100))];
  out.cell4(1, 1) = 0.0f;
  out.cell4(1, 2) = static_cast<float>(std::sqrt(std::max(0.0, r2p)));
  out.cell4(1, 3) = static_cast<float>(r2p);
  out.cell4(1, 7) = static_cast<float>(kp);
  out.cell4(2, 1) = 1.0f;
  out.cell4(2, 2) = static_cast<float>(std::sqrt(std::max(0.0, r2)));
  out.cell4(2, 3) = static_cast<float>(r2);
  out.cell4(2, 4) = static_cast<float>(r2 - r2p);
  out.cell4(2, 7) = static_cast<float>(k);
  const double n = c.n;
  if (n > dd + 1) {
    const bool entered = kp < k;
    // Change in R-square per variable, positive for a gain on entry or a loss on removal. Going
    // from 2 to 5 variables and from 0.4 to 0.6 gives 0.2 / 3 = 0.067; against 0.4 / 50 that is an
    // F of about 8.3.
    const double numerator = entered ? (r2 - r2p) / (k - kp) : (r2p - r2) / (kp - k);
    const int big = entered ? k : kp;
    const double df = c.with ? n - big - 1 : n - big;
    const double r2_big = entered ? r2 : r2p;
    double f = 0.0;
    if (r2_big < 1.0)
      f = numerator / ((1.0 - r2_big) / df);
    else
      f = numerator != 0.0 ? 9999.0 : 0.0;
    out.cell4(2, 5) = static_cast<float>(f);
    out.cell4(2, 6) = f >= 0.0 && df > 0.0 ? f_test_p_level(static_cast<float>(f), static_cast<float>(dd),
                                                           static_cast<float>(std::min(df, 32000.0)))
                                           : kNotComputed;
  }
  out.rows = static_cast<std::int16_t>(dd + 1);
  out.columns = 7;
  t.set_heading(2, 1, "  Step  ");
  t.set_heading(1, 2, "Multiple");
  t.set_heading(2, 2, "   R    ");
  t.set_heading(1, 3, "Multiple");
  t.set_heading(2, 3, "R-Square");
  t.set_heading(1, 4, "R-Square");
  t.set_heading(2, 4, " Change ");
  t.set_heading(1, 5, " F - to ");
  t.set_heading(2, 5, "entr/rem");
  t.set_heading(2, 6, "p-level ");
  t.set_heading(1, 7, "Variabls");
  t.set_heading(2, 7, "included");
}

}  // namespace

void ResultSheetTexts::clear() {
  title.fill(' ');
  heading_1.fill(' ');
  heading_2.fill(' ');
  row_labels.fill(' ');
  column_formats.fill(0);
}

void ResultSheetTexts::set_title(int line, std::string_view text) {
  put_text(std::span<char>(title).subspan(static_cast<std::size_t>((line - 1) * 62), 62), text);
}

void ResultSheetTexts::set_heading(int line, int column, std::string_view text) {
  auto& h = line == 1 ? heading_1 : heading_2;
  put_text(std::span<char>(h).subspan(static_cast<std::size_t>((column - 1) * 8), 8), text);
}

void ResultSheetTexts::set_label(int row, std::string_view text) {
  put_text(std::span<char>(row_labels).subspan(static_cast<std::size_t>((row - 1) * 8), 8), text);
}

// One buffer for the whole program: the next table overwrites it, so a result must be shown or
// copied before another is asked for.
ResultTableBuffer& result_table_buffer() {
  static ResultTableBuffer buffer;
  return buffer;
}

ResultSheetTexts& result_sheet_texts() {
  static ResultSheetTexts texts;
  return texts;
}

FixedText<8> t_heading(std::int32_t df) {
  // The number has a field of 5 digits, which makes "t(   46)" exactly 8 characters. Beyond 99999
  // it would not fit, and t is then practically normal.
  if (df > 99999) return FixedText<8>("   z    ");
  char text[16];
  std::snprintf(text, sizeof text, "t(%5d)", static_cast<int>(df));
  return FixedText<8>(text);
}

// Leaves the line untouched unless the switch is 2.
void put_ridge_lambda_title(std::int16_t ridge_switch, float lambda, std::span<char> title_line) {
  if (ridge_switch != 2) return;
  std::string line = "Ridge regression, lambda=" + auto_decimals_text(lambda, 8);
  put_text(title_line, line);
}

namespace {

// The busy notice while a table is computed: a box for the tables asked for
// from inside a sheet or by residual analysis, else over the screen's hints.
void show_computing_notice(int code) {
  constexpr std::string_view kComputing = " COMPUTING - Please wait ... ";
  if (code == kTableWeightCovariances || code == kTableIn || code == kTableNotInRedundancy ||
      code == kTableInRedundancy || code == kTableWeightsForResiduals) {
    // Not saved: the stack goes back to its base level after the table.
    draw_box(18, 29, 31, 3, 1);
    // The notice has 29 characters and fills the inside of the 31-wide box from edge to edge.
    put_text_at(19, 30, static_cast<int>(kComputing.size()), kComputing);
    set_normal_colour();
    return;
  }
  // The alpha key's hint is inside the frame, the keys' hint on its line.
  clear_span_at(17, 56, 20);
  set_frame_colour();
  put_text_at(22, 37, 42, std::string(42, '\xC4'));
  set_input_field_colour();
  put_text_at(22, 37, static_cast<int>(kComputing.size()), kComputing);
  set_normal_colour();
}

}  // namespace

// Draws the notice, empties the shared buffer, reads the state of the equation into a Context and
// lets one function fill the table. The caller finds the result in result_table_buffer and
// result_sheet_texts.
void results_tables(int code, int step, int dependent_position) {
  shared_settings().progress_row = 19;
  show_computing_notice(code);
  // Replaced only after the notice, which still needs the code to choose its place.
  if (code == kTableWeightsForResiduals) code = kTableWeights;
  // Whatever the table, the windows saved before are dropped, and the
  // 8-byte switch follows the data file again.
  struct Restore {
    // A destructor, so that it also runs on the early return for an unknown code.
    ~Restore() {
      ScreenSaveStack& s = screen_save_stack();
      s.depth = 1;
      s.overflow = 0;
      data_description().eight_byte_values = data_description().value_width == 8;
    }
  } restore;
  open_progress_bar(std::max(1, matrix_order()));
  ResultTableBuffer& out = result_table_buffer();
  out.real4.fill(0.0f);
  out.real8.fill(0.0);
  out.rows = out.columns = 0;
  ResultSheetTexts& t = result_sheet_texts();
  // Just the title and the column formats are reset here. Headings and row labels keep what they
  // held, apart from the ones the chosen table sets; ResultSheetTexts::clear blanks those too.
  t.title.fill(' ');
  t.column_formats.fill(0);
  Context c = context(step, dependent_position);
  switch (code) {
    case kTableWeights: weights_table(c); break;
    case kTableWeightCorrelations:
    case kTableWeightCovariances: weight_covariance_table(c, code); break;
    case kTableAnova: anova_table(c); break;
    case kTableNotIn:
    case kTableNotInRedundancy: not_in_table(c); break;
    case kTableIn:
    case kTableInRedundancy: in_table(c); break;
    case kTableSweepLabels: sweep_labels(c); break;
    case kTableStepwise: stepwise_summary(c); break;
    case kTableSingleStep: single_step(c); break;
    default:
      // An unknown code leaves an empty table with 0 rows and 0 columns.
      finish_progress_bar();
      return;
  }
  finish_progress_bar();
  ridge_line();
}

// Uses the same buffers as results_tables and so replaces the table in them. The three spans run
// in parallel, with x and names at least as long as b.
void prediction_table(std::span<const double> b, std::span<const float> x, std::span<const FixedText<8>> names,
                      double intercept, bool with_intercept, std::string_view dependent_name) {
  ResultTableBuffer& out = result_table_buffer();
  ResultSheetTexts& t = result_sheet_texts();
  out.ld = 100;
  out.real4.fill(0.0f);
  t.clear();
  const int k = static_cast<int>(b.size());
  // Summed in double and rounded once at the end, so the last row can differ slightly from the sum
  // of the rounded cells. A weight of 2 with value 3 and an intercept of 1 gives 7.
  double sum = with_intercept ? intercept : 0.0;
  for (int i = 1; i <= k; ++i) {
    const auto s = static_cast<std::size_t>(i - 1);
    t.set_label(i, names[s].view());
    out.cell4(i, 1) = static_cast<float>(b[s]);
    out.cell4(i, 2) = x[s];
    const double product = b[s] * static_cast<double>(x[s]);
    out.cell4(i, 3) = static_cast<float>(product);
    sum += product;
  }
  // The rows go on behind the k variables: the intercept if there is one, a rule and the
  // prediction. With an intercept that makes k + 3 rows, which must fit in the 100 of the table.
  int row = k;
  if (with_intercept) {
    ++row;
    t.set_label(row, "Intercpt");
    out.cell4(row, 1) = out.cell4(row, 2) = kEmptyCellMarker;
    out.cell4(row, 3) = static_cast<float>(intercept);
  }
  ++row;
  t.set_label(row, std::string(8, '\xC4'));
  for (int col = 1; col <= 3; ++col) out.cell4(row, col) = kRuleRowMarker;
  ++row;
  t.set_label(row, "Predictd");
  out.cell4(row, 1) = out.cell4(row, 2) = kEmptyCellMarker;
  out.cell4(row, 3) = static_cast<float>(sum);
  out.rows = static_cast<std::int16_t>(row);
  out.columns = 3;
  t.set_heading(2, 1, "B-Weight");
  t.set_heading(2, 2, " Value  ");
  t.set_heading(1, 3, "B-Weight");
  t.set_heading(2, 3, "* Value ");
  t.set_title(1, "Predicting Values for");
  std::string second = "variable: " + std::string(dependent_name);
  t.set_title(2, second);
}

}  // namespace qta
