// Transformation prompts and the dispatcher.
#include "modules/timeseries/transformations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "modules/timeseries/integer_entry.h"
#include "modules/timeseries/series_input.h"
#include "modules/timeseries/series_routines.h"
#include "modules/timeseries/series_store.h"
#include "modules/timeseries/transformation_math.h"
#include "shell/core/report_state.h"
#include "shell/data/value_entry.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "platform/video_memory.h"

namespace qta {

namespace {

// The prompt row also takes the refusals and most entry fields, so each new prompt wipes whatever
// message stood there.
constexpr int kPromptRow = 24;
constexpr int kFormulaRow = 2;

// One series to transform plus its partner. first and last refer to the descriptor's own fields,
// so a routine that shortens or extends the range changes the descriptor directly; the partner's
// range is a copy, read by the residuals (case 16).
struct Target {
  std::span<float> series;
  std::int16_t& first;
  std::int16_t& last;
  char letter;
  char other;
  std::span<float> other_series;
  std::int16_t other_first;
  std::int16_t other_last;
};

void prompt(std::string_view text) {
  clear_rows(kPromptRow, 1);
  put_text_at(kPromptRow, 1, static_cast<int>(text.size()), text);
}

// One text shared by refuse_and_stop, which fills it, apply_transformation, which clears it at the
// start, and take_transformation_refusal, which hands it out.
std::string& pending_refusal() {
  static std::string text;
  return text;
}

// Shows the text and returns, without storing it or ending anything. Callers that ask again use it
// directly; those that give up go through refuse_and_stop.
void refuse(std::string_view text) {
  sound_beep();
  set_inverse_prompt_colour();
  prompt(text);
  set_normal_colour();
}

// A refusal that ends the transformation: kept for the screen to show after its redraw.
int refuse_and_stop(std::string_view text) {
  refuse(text);
  pending_refusal() = std::string(text);
  // 1 is the "not applied" result, so transform can return this call directly.
  return 1;
}

// A formula template with the letters filled in where a blank stands before "(t)".
// The series letter goes into every blank before "(t" and into "( )".
std::string formula(std::string_view pattern, char letter) {
  std::string s(pattern);
  // Only "(t" is compared, so "(t-lag)" gets its letter too. With X, " (t):= (t)- (t-lag)" becomes
  // "X(t):=X(t)-X(t-lag)", while blanks before other text stay.
  for (std::size_t i = 0; i + 2 < s.size(); ++i)
    if (s[i] == ' ' && s.compare(i + 1, 2, "(t") == 0) s[i] = letter;
  for (std::size_t i = 0; i + 2 < s.size(); ++i)
    if (s.compare(i, 3, "( )") == 0) s[i + 1] = letter;
  return s;
}

// The caller presets value with the number to start from. False means the entry was left, and the
// callers then end the transformation.
bool read_real(std::string_view label, int column, int width, float& value) {
  prompt(label);
  ValueFieldSpec field{.row = kPromptRow, .column = column, .width = width, .length = width, .real = true,
                       .variable = 0, .error_row = kPromptRow, .error_column = column + width + 1, .decimals = 3};
  int cursor = 1;
  std::int32_t code = 0;
  return edit_value_field(field, cursor, value, code) == 0;
}

// `zero_refused`: 0 lies inside the range but is no lag; it is answered
// " TOO  SMALL " beside the field like a number below the range.
bool read_integer(std::string_view label, int column, int minimum, int maximum, int& value,
                  bool zero_refused = false) {
  // Once: clearing the row again would wipe the range message before it is read.
  prompt(label);
  for (;;) {
    ValueFieldSpec field{.row = kPromptRow, .column = column, .width = 4, .length = 4, .real = false,
                         .variable = 0, .error_row = kPromptRow, .error_column = column + 5, .decimals = 0};
    int cursor = 1;
    // The field works on 16 bits, so the start value and both limits have to fit there. value
    // itself changes only once an entry is accepted, so a rejected number is followed by the same
    // starting value.
    std::int16_t entered = static_cast<std::int16_t>(value);
    if (enter_value(field, cursor, entered) == 1) return false;
    if (zero_refused && entered == 0) {
      // Checked against 1 rather than minimum, because with a negative minimum 0 would pass as
      // valid. The loop goes on whatever the check returns, so 0 is not accepted.
      check_value_range(kPromptRow, column + 5, entered, 1, maximum);
      continue;
    }
    if (check_value_range(kPromptRow, column + 5, entered, minimum, maximum) == 0) {
      value = entered;
      return true;
    }
  }
}

// " OK? ", then the formula line into the report when reports are on.
int confirm_transformation(const std::string& line, std::string_view note = {}) {
  set_highlight_colour();
  put_text_at(kFormulaRow, 2, static_cast<int>(line.size()), line);
  set_normal_colour();
  prompt(" OK? ");
  if (!note.empty()) {
    put_text_at(kPromptRow, 12, static_cast<int>(note.size()), note);
    // " OK? " fills columns 1 to 5; writing the note at column 12 moved the output position, so it
    // goes back to just after the question.
    set_output_position(kPromptRow, 6);
  }
  // Leaving here comes before any report output and before the caller touches the series, so a
  // cancelled transformation leaves no trace in either.
  if (read_yes_no_escape() != 0) return 1;  // 0 is yes
  prompt(" WAIT: data transforming ...");
  if (reports_on()) {
    if (report_page_state().current_line > 55) {
      start_report_page();
    } else {
      fill_output_line_with_rule(79);
      end_report_line();
      skip_report_lines(1);
    }
    clear_report_line();
    put_text_in_line(1, static_cast<int>(line.size()), line);
    end_report_line();
  }
  return 0;
}

// The weights 0 .. 99 of a moving mean's window, 17 points to a row pair;
// a window whose weights sum to 0 is asked again. False on Escape.
bool enter_window_weights(std::vector<int>& weights) {
  constexpr int kPerRow = 17;
  const int m = static_cast<int>(weights.size());
  // Rounded up: 17 points need one row pair, 18 need two, and the largest window of 50 needs
  // three.
  const int pairs = (m + kPerRow - 1) / kPerRow;
  constexpr int kTop = 4;
  open_window(kTop, 1, 80, 2 * pairs + 2, 1);
  for (;;) {
    // Numbers and weights are drawn again on each round, so after a zero sum the weights just
    // entered are shown.
    for (int k = 0; k < m; ++k) {
      const int row = kTop + 1 + 2 * (k / kPerRow);
      const int column = 11 + 4 * (k % kPerRow);
      if (k % kPerRow == 0) {
        put_text_at(row, 3, 6, "point:");
        put_text_at(row + 1, 3, 7, "weight:");
      }
      char number[16];
      std::snprintf(number, sizeof number, "%3d", k + 1);
      put_text_at(row, column, 3, number);
      std::snprintf(number, sizeof number, "%3d", weights[static_cast<std::size_t>(k)]);
      put_text_at(row + 1, column, 3, number);
    }
    for (int k = 0; k < m; ++k) {
      const int row = kTop + 2 + 2 * (k / kPerRow);
      const int column = 11 + 4 * (k % kPerRow);
      for (;;) {
        ValueFieldSpec field{.row = row, .column = column, .width = 3, .length = 3, .real = false, .variable = 0,
                             .error_row = kPromptRow, .error_column = 40, .decimals = 0};
        int cursor = 1;
        std::int16_t entered = static_cast<std::int16_t>(weights[static_cast<std::size_t>(k)]);
        if (enter_value(field, cursor, entered) == 1) {
          // Each way out has to take the window off again, here and after the loop. Weights
          // changed before Escape stay in the vector, which the caller then discards.
          pop_screen_area();
          return false;
        }
        if (check_value_range(kPromptRow, 40, entered, 0, 99) == 0) {
          weights[static_cast<std::size_t>(k)] = entered;
          break;
        }
      }
    }
    // Each weight is 0 to 99, so the sum is 0 only when all of them are. Such a window would have
    // nothing to divide by.
    int sum = 0;
    for (int w : weights) sum += w;
    if (sum > 0) break;
    refuse(" Error: the weights sum to 0 ");
  }
  pop_screen_area();
  return true;
}

// The points and weights of a weighted mean into the report, 11 to a line.
void print_window_weights(const std::vector<int>& weights) {
  if (!reports_on()) return;
  for (std::size_t from = 0; from < weights.size(); from += 11) {
    // Both labels are seven characters long and each number takes four, so a weight stands right
    // under its point. A full line is 7 + 11 * 4 = 51 characters.
    std::string points = "point: ", values = "weight:";
    for (std::size_t k = from; k < std::min(weights.size(), from + 11); ++k) {
      char number[16];
      std::snprintf(number, sizeof number, "%4d", static_cast<int>(k + 1));
      points += number;
      std::snprintf(number, sizeof number, "%4d", weights[k]);
      values += number;
    }
    clear_report_line();
    put_text_in_line(1, static_cast<int>(points.size()), points);
    end_report_line();
    put_text_in_line(1, static_cast<int>(values.size()), values);
    end_report_line();
  }
}

// The half-length of each Daniell pass in a 3-character field on the
// prompt row, 1 .. most. False on Escape.
bool enter_half_lengths(std::vector<int>& lengths, int most) {
  prompt("passes; window's half-lengths:");
  // As the fields show them while edited, so that none moves.
  for (std::size_t i = 0; i < lengths.size(); ++i)
    put_text_at(kPromptRow, 32 + 4 * static_cast<int>(i), 3, integer_field_text(3, std::min(lengths[i], most)));
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    // Four columns per pass: ten passes, the most the caller allows, put the last field at column
    // 68, still inside the row.
    const int column = 32 + 4 * static_cast<int>(i);
    for (;;) {
      // The fields fill the prompt row, so range messages go to the row above it.
      ValueFieldSpec field{.row = kPromptRow, .column = column, .width = 3, .length = 3, .real = false, .variable = 0,
                           .error_row = kPromptRow - 1, .error_column = 60, .decimals = 0};
      int cursor = 1;
      // A default longer than the limit is cut to it, so the number offered is itself acceptable.
      std::int16_t entered = static_cast<std::int16_t>(std::min(lengths[i], most));
      if (enter_value(field, cursor, entered) == 1) return false;
      if (check_value_range(kPromptRow - 1, 60, entered, 1, most) == 0) {
        lengths[i] = entered;
        break;
      }
    }
  }
  return true;
}

// A value of a formula line: fixed decimals, or seven significant digits
// where the fixed form of a large value would carry the line past the
// report's 79 columns.
std::string number_text(double v, int decimals, int width = 0) {
  char number[64];
  // snprintf returns the full length even when the text did not fit, so very large values also
  // reach the short form. With 3 decimals 1234567890123.456 needs 17 characters and becomes
  // "1.234568e+12"; width is dropped there.
  if (std::snprintf(number, sizeof number, "%*.*f", width, decimals, v) > 16)
    std::snprintf(number, sizeof number, "%.7g", v);
  return number;
}

std::string with_value(std::string text, double v, int decimals = 3) { return text + number_text(v, decimals); }

// Each case reads its parameters, checks that the computation is possible, asks for confirmation
// and only then changes the series. A new case has to keep that order, because result 1 tells the
// callers that nothing was changed.
int transform(int code, Target t) {
  const SeriesMoments m = series_statistics(t.series, t.first, t.last);
  const int n = t.last - t.first + 1;
  switch (code) {
    case 1: {
      // The offered constant lifts the minimum just above zero, to a millionth of its size, so
      // that a logarithm or root can follow. A minimum of -5 offers about 5.000005. A minimum of 0
      // offers 0, which the next line takes as cancelling.
      float a = std::fabs(m.minimum) * 1.0E-6f - m.minimum;
      if (!read_real("(min.)a=", 10, 10, a) || a == 0.0f) return 1;
      if (confirm_transformation(with_value(formula(" (t):= (t)+a", t.letter) + "  a=", a, 6))) return 1;
      add_constant(t.series, t.first, t.last, a);
      return 0;
    }
    case 2: {
      for (;;) {
        // Set again on each round, so after a refused power the field starts from 2, not from the
        // rejected number.
        float a = 2.0f;
        if (!read_real("a=", 4, 5, a) || a == 0.0f) return 1;
        const PowerRefusal r = check_power(t.series, t.first, t.last, m.minimum, m.maximum, a);
        if (r != PowerRefusal::kNone) {
          refuse(r == PowerRefusal::kZeroToNegative ? " Error: Zero to negative real power"
                 : r == PowerRefusal::kOverflow     ? " Error: Overflow (exponent too large)"
                                                    : " Error: Negative value to real power");
          prompt_any_key_bottom();
          continue;
        }
        char text[64];
        // A negative power is put in brackets, giving "X(t):=X(t)**(-1.000)".
        std::snprintf(text, sizeof text, a < 0 ? "(%.3f)" : "%.3f", a);
        if (confirm_transformation(formula(" (t):= (t)**", t.letter) + text)) return 1;
        raise_to_power(t.series, t.first, t.last, a, m.minimum);
        return 0;
      }
    }
    case 3:
      if (m.minimum < 0.0f) return refuse_and_stop(" Invalid transformation (negative arg.) ");
      if (confirm_transformation(formula(" (t):=sqrt( (t))", t.letter))) return 1;
      take_square_root(t.series, t.first, t.last);
      return 0;
    case 4:
      // Zero is refused as well, unlike for the square root, since ln(0) has no finite value.
      if (m.minimum <= 0.0f) return refuse_and_stop(" Invalid transformation (negative arg.) ");
      if (confirm_transformation(formula(" (t):=ln( (t))", t.letter))) return 1;
      take_ln(t.series, t.first, t.last);
      return 0;
    case 5:
      if (exponent_overflow_expected(m.minimum, m.maximum)) return refuse_and_stop(" Error: Numeric overflow expected ");
      if (confirm_transformation(formula(" (t):=exp( (t))", t.letter))) return 1;
      take_exponent(t.series, t.first, t.last);
      return 0;
    case 6:
    case 7: {
      double mean = 0, variance = 0;
      mean_and_variance(t.series, t.first, t.last, mean, variance);
      // Standardizing divides by the SD, so a constant series is refused; written as a negated
      // test, the condition also catches a NaN variance. Subtracting the mean alone needs no such
      // check and passes a scale of 1 below.
      if (code == 7 && !(variance > 0.0)) return refuse_and_stop(" Invalid transformation (Std.Dv. = 0)   ");
      const std::string line = code == 6 ? with_value(formula(" (t):= (t)-E( ) ; E( )=", t.letter), mean)
                                         : formula(" (t):=[ (t)-E( )]/S( )", t.letter);
      if (confirm_transformation(line)) return 1;
      subtract_value(t.series, t.first, t.last, mean, code == 7 ? std::sqrt(variance) : 1.0);
      return 0;
    }
    case 8: {
      double a = 0, b = 0;
      // The place numbers vary as soon as there are two places, so this refusal meets a range of a
      // single case.
      if (!trend_line(t.series, t.first, t.last, a, b)) return refuse_and_stop(" Invalid transformation (Std.Dv. = 0)   ");
      if (confirm_transformation(with_value(with_value(formula(" (t):= (t)-[a+b*t]", t.letter) + "  a=", a) + " b=", b)))
        return 1;
      subtract_line(t.series, t.first, t.last, a, b);
      return 0;
    }
    case 9:
    case 10: {
      int window = 2;
      if (!read_integer(code == 9 ? "points:" : "points:", 9, 1, code == 9 ? std::min(50, n) : n - 1, window))
        return 1;
      char text[64];
      std::snprintf(text, sizeof text, code == 9 ? " (t):=%3d points moving mean " : " (t):=%3d points moving median",
                    window);
      std::string line(text);
      line[0] = t.letter;
      if (code == 10) {
        if (confirm_transformation(line)) return 1;
        moving_median(t.series, t.first, t.last, window);
        return 0;
      }
      // Equal weights of 1 make the unweighted mean a special case of the weighted one, so both
      // use the same moving_mean call.
      std::vector<int> weights(static_cast<std::size_t>(window), 1);
      prompt(" weighted? ");
      set_output_position(kPromptRow, 12);
      const int weighted = read_yes_no_escape();
      // 2 is Escape and ends everything; 0 is yes and opens the weights window; any other answer
      // keeps the weights of 1.
      if (weighted == 2) return 1;
      if (weighted == 0 && !enter_window_weights(weights)) return 1;
      if (confirm_transformation(line, weighted == 0 ? "" : "UNweighted")) return 1;
      // Printed after the confirmation, which has already written the formula line, so the weights
      // follow it in the report.
      if (weighted == 0) print_window_weights(weights);
      moving_mean(t.series, t.first, t.last, std::vector<double>(weights.begin(), weights.end()));
      return 0;
    }
    case 11: {
      int passes = 1;
      if (!read_integer("passes:", 9, 1, 10, passes)) return 1;
      std::vector<int> lengths;
      for (int i = 1; i <= passes; ++i) lengths.push_back(default_daniell_half_length(i, passes));
      if (!enter_half_lengths(lengths, std::min(99, n))) return 1;
      if (confirm_transformation(formula(" (t):=  smoothed with Daniell weights", t.letter))) return 1;
      daniell_passes(t.series, t.first, t.last, lengths);
      return 0;
    }
    case 12:
      if (confirm_transformation(formula(" (t):= \"4253H\" moving median/mean", t.letter))) return 1;
      filter_4253h(t.series, t.first, t.last);
      return 0;
    case 13: {
      for (;;) {
        float p = 15.0f;
        if (!read_real("% of tapered cases =", 22, 6, p)) return 1;
        const int k = tapered_cases(n, p);
        // Each end may take at most half the cases, or the two tapers would overlap. With n = 100,
        // 15 percent gives trunc(15.075) = 15, halved to 7 per end; 1 percent gives 0 and is
        // refused.
        if (k < 1 || k > n / 2) {
          refuse(k < 1 ? " TOO  SMALL " : " TOO  LARGE ");
          prompt_any_key_bottom();
          continue;
        }
        if (confirm_transformation(with_value(formula(" (t):=taper( (t))  %=", t.letter), p, 1))) return 1;
        taper_series(t.series, t.first, t.last, k);
        return 0;
      }
    }
    case 14:
    case 15: {
      int lag = 1;
      // Differencing costs as many places as the lag, so n - 2 leaves at least two. Integrating
      // needs the places outside the range: with 20 cases and range 4 to 20 the limits are 0 to 3,
      // with 1 to 17 they are -3 to 0. 0 itself is refused.
      const int low = code == 14 ? -(n - 2) : t.last - series_descriptor().count;
      const int high = code == 14 ? n - 2 : t.first - 1;
      if (!read_integer("lag=", 5, low, high, lag, true)) return 1;
      char text[64];
      std::snprintf(text, sizeof text, "  lag=%d", lag);
      const std::string line = code == 14 ? formula(" (t):= (t)- (t-lag)", t.letter) : formula(" (t):= (t)+ (t-lag)", t.letter);
      if (confirm_transformation(line + text)) return 1;
      if (code == 14) difference_at_lag(t.first, t.last, t.series, lag);
      else integrate_at_lag(t.first, t.last, t.series, lag);
      return 0;
    }
    case 16: {
      int lag = 0;
      ResidualRange range{};
      for (;;) {
        if (!read_integer("lag=", 5, -999, 999, lag)) return 1;
        // With both series at 1 to 100 and lag 5, x(t-5) exists from t = 6, so the range is 6 to
        // 100.
        range = residual_range(t.first, t.last, t.other_first, t.other_last, lag);
        // A line through two points fits exactly and leaves no residuals, so at least three common
        // places are required. A lag that leaves fewer is asked for again.
        if (range.last - range.first + 1 >= 3) break;
      }
      double a = 0, b = 0;
      if (!residual_line(t.series, t.other_series, range, lag, a, b))
        return refuse_and_stop(" Invalid transformation (Std.Dv. = 0)   ");
      char text[96];
      std::snprintf(text, sizeof text, "%c(t):=%c(t)-[%s+%s*%c(t-%d)]", t.letter, t.letter, number_text(a, 6, 8).c_str(),
                    number_text(b, 6, 8).c_str(), t.other, lag);
      // Escape or "no" leaves first and last as they were.
      if (confirm_transformation(text)) return 1;
      subtract_regression(t.series, t.other_series, range, lag, a, b);
      // Only places with a partner value hold residuals, so the series' valid range shrinks to the
      // common one.
      t.first = static_cast<std::int16_t>(range.first);
      t.last = static_cast<std::int16_t>(range.last);
      return 0;
    }
    // Code 0 and numbers above 16 end here as not applied.
    default: return 1;
  }
}

}  // namespace

// The text is emptied as it is handed out, so a refusal is not shown a second time.
std::string take_transformation_refusal() { return std::exchange(pending_refusal(), std::string()); }

int apply_transformation(int code) {
  // Drops a refusal that nobody collected, so that it cannot be taken for the result of this call.
  pending_refusal().clear();
  SeriesDescriptor& d = series_descriptor();
  SeriesStore& s = series_store();
  put_text_at(kFormulaRow, 2, 14, "TRANSFORMATION");
  const bool copy = d.y_present != 0 && d.y_variable == kSeriesYCopy;
  const int count = d.count;
  if (code > 0) {
    if (copy) {
      // Y is refreshed before X changes and so holds the state to go back to. All count values are
      // copied, not just the valid range, because integration reads values outside it.
      std::copy_n(s.x().begin(), count, s.y().begin());
      d.y_first = d.x_first;
      d.y_last = d.x_last;
    }
    // Built after the copy, since Target takes the partner's range by value.
    return transform(code, Target{s.x(), d.x_first, d.x_last, 'X', 'Y', s.y(), d.y_first, d.y_last});
  }
  const int result = transform(-code, Target{s.y(), d.y_first, d.y_last, 'Y', 'X', s.x(), d.x_first, d.x_last});
  // On a cancel or refusal X must stay: if X was differenced and Y still holds the levels, copying
  // Y now would silently undo the differencing.
  if (result == 0 && copy) {
    // Transforming the copy replaces X by its transformed earlier state.
    std::copy_n(s.y().begin(), count, s.x().begin());
    d.x_first = d.y_first;
    d.x_last = d.y_last;
  }
  return result;
}

}  // namespace qta
