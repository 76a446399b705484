// The printed model summary.
#include "modules/nonlinear/model_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "modules/nonlinear/input_file_variables.h"
#include "modules/nonlinear/model_screen.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "shell/data/data_file_format.h"
#include "shell/data/value_labels.h"
#include "shell/data/input_file_panel.h"
#include "shell/output/report_header.h"
#include "shell/output/report_line.h"
#include "shell/output/sheet_printing.h"
#include "shell/output/report_pages.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"

namespace qta {

namespace {

// Builds the printed model summary one report line at a time in the shell's shared line buffer:
// the line is cleared, texts are put at fixed columns, then the line is ended. print_model_summary
// reads the two settings records and the data file's description, and writes the variable list,
// the selection, the dependent variable, the model, the loss and, for logit and probit, the codes
// and counts. The helpers above it share that buffer, so a started line has to be ended before the
// next one begins. Numbers pass through fitted_value_text, which keeps them within their columns.
constexpr int kReportStyleBrief = 1;
// The heading of the user-defined function fills columns 1 to 38, so this has to move when that
// text changes length.
constexpr int kStatementColumn = 39;
constexpr int kLossStatementColumn = 35;
constexpr int kContinuationColumn = 11;

void put(int column, std::string_view text) { put_text_in_line(column, static_cast<int>(text.size()), text); }

// Clears the buffer first, so a line still being built with put would be lost.
void line(int column, std::string_view text) {
  clear_report_line();
  put(column, text);
  end_report_line();
}

void empty_line() {
  clear_report_line();
  end_report_line();
}

// The statement's text from the column on, continued on the next lines
// from column 11 at the line width; the report line already holds the
// line's start.
void put_statement(int column, const FixedText<kStatementFieldLength>& statement) {
  const int width = report_page_state().line_width;
  const std::string_view text = statement.trimmed();
  int c = column;
  for (const char ch : text) {
    // Tested before a character is written, so a statement that exactly fills the line leaves no
    // empty line behind it. With a width of 80 and a start at column 39, 42 characters fit on the
    // first line and the 43rd goes to column 11.
    if (c > width) {
      end_report_line();
      c = kContinuationColumn;
    }
    put_text_in_line(c, 1, std::string_view(&ch, 1));
    ++c;
  }
  // Both callers start right of column 11, so the last line is ended here even for an empty
  // statement, and they must not end it again.
  if (c > kContinuationColumn - 1) end_report_line();
}

std::string name_of(int variable) {
  const auto names = input_variable_names();
  // Number 0, a variable not chosen, and numbers beyond the file's list give an empty name instead
  // of an index outside the list.
  if (variable < 1 || variable > static_cast<int>(names.size())) return "";
  return std::string(names[static_cast<std::size_t>(variable - 1)].view());
}

// A code of the dependent at column 34, 6 wide, and its value label at
// column 41 when it has one.
void put_code(float code, int variable) {
  put(34, fitted_value_text(code, 6));
  if (!data_description().has_value_labels || shared_settings().word(kInputFileState) != 3) return;
  float c = code;
  FixedText<8> label;
  if (lookup_value_label(c, label, variable, false) == 0) put(41, label.trimmed());
}

}  // namespace

std::string fitted_value_text(double value, int width) {
  width = std::clamp(width, 1, 20);
  // Room for the longest %f text: a double near 1e308 has 309 digits before the point, and a sign,
  // the point and up to 18 decimals may be added.
  char text[400];
  // A whole number shows no decimals.
  const bool whole = value == std::floor(value) && std::fabs(value) < 1e9;
  // Starts with room for one digit and the point, then drops decimals until the text fits. In 6
  // columns 123.456 is tried as 123.4560 and 123.456 before 123.46 fits.
  for (int decimals = whole ? 0 : width - 2; decimals >= 0; --decimals) {
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    if (static_cast<int>(std::string_view(text).size()) <= width) return text;
  }
  // Reached when the number is too wide even without decimals. Six columns are set aside for point
  // and exponent, but one digit is kept: 12345678 in width 6 becomes 1e+07 with a leading blank.
  std::snprintf(text, sizeof text, "%*.*g", width, std::max(1, width - 6), value);
  return text;
}

void print_model_summary() {
  const SharedSettings& s = shared_settings();
  if (s.word(kOutputDestination) == 1 || s.word(kReportStyle) == kReportStyleBrief) return;
  const NonlinearModelSettings& m = nonlinear_model_settings();
  const NonlinearRunSettings& r = nonlinear_run_settings();
  const bool logit_or_probit = m.model_type == kModelLogit || m.model_type == kModelProbit;

  print_report_header();

  empty_line();
  line(1, "INDEPENDENT VARIABLE  LIST and missing data values:");
  empty_line();
  // The count is clamped to the array's length, so the copy stays inside the list whatever the
  // record holds.
  std::vector<std::int16_t> numbers(m.independent_variables.begin(),
                                    m.independent_variables.begin() + std::clamp<int>(m.independent_count, 0, kMaxStatementListEntries));
  // The dependent and the count variable follow the independent ones in the same list; 0 means
  // none was chosen.
  if (r.dependent_variable != 0) numbers.push_back(r.dependent_variable);
  if (r.count_variable != 0) numbers.push_back(r.count_variable);
  // Names and missing-data codes of the listed variables, as the file holds them.
  const std::span<const char> file_names = data_file_variable_names();
  const std::span<const std::byte> file_missing = data_file_missing_values();
  // Missing values are copied as raw bytes, so the step has to match the file's value width of 4
  // or 8 bytes.
  const std::size_t w = data_description().value_width == 8 ? 8 : 4;
  std::vector<char> names;
  std::vector<std::byte> missing;
  for (const std::int16_t v : numbers) {
    // For v = 0 this wraps to a huge index, which is harmless because both loops test v >= 1
    // before using it.
    const auto at = static_cast<std::size_t>(v - 1);
    // Characters outside the file's table become blanks, so each variable still takes 8 places and
    // the names stay in step with the numbers. Variable 3 reads characters 16 to 23.
    for (std::size_t i = 0; i < 8; ++i) names.push_back(v >= 1 && 8 * at + i < file_names.size() ? file_names[8 * at + i] : ' ');
    for (std::size_t i = 0; i < w; ++i) missing.push_back(v >= 1 && w * at + i < file_missing.size() ? file_missing[w * at + i] : std::byte{0});
  }
  const auto variables = static_cast<std::size_t>(std::clamp<int>(s.variable_count, 0, kMaxVariables));
  // At least one element, so the work arrays are not empty when the file has no variables.
  std::vector<std::int16_t> counts(std::max<std::size_t>(variables, 1));
  std::vector<std::int32_t> offsets(counts.size()), long_offsets(counts.size() + 1);
  print_variable_list(static_cast<int>(numbers.size()), numbers, names, missing, counts, offsets, long_offsets);

  empty_line();
  print_selection_header();

  if (s.word(kInputFileState) == 3) {
    clear_report_line();
    put(1, "Dependent Variable: ");
    put(21, name_of(r.dependent_variable));
    end_report_line();
    empty_line();
    clear_report_line();
    put(1, "missing data");
    put(14, m.missing_data_treatment == 2 ? "substituted by means" : "casewise deleted");
    end_report_line();
    empty_line();
  }

  switch (m.model_type) {
    case kModelExponentialGrowth: line(1, "Exponential growth (y=c+exp(b0+b1*x1+b2*x2 ....))"); break;
    case kModelPiecewiseLinear:
      line(1, "Piecewise linear regression with breakpoint");
      clear_report_line();
      put(1, "Breakpoint:  ");
      // The setting is stored as the same 4-byte constant, not computed, so an exact comparison
      // recognises it.
      put(14, r.breakpoint == kBreakpointEstimated ? std::string("estimated by program")
                                                   : fitted_value_text(r.breakpoint, 8));
      end_report_line();
      empty_line();
      break;
    case kModelLogit: line(1, "Logistic regression (logit)"); break;
    case kModelProbit: line(1, "Probit regression"); break;
    default:
      clear_report_line();
      put(1, "Fitting user defined general function:");
      // Ends its own line, which is why this branch has no end_report_line.
      put_statement(kStatementColumn, r.model_statement);
      break;
  }

  clear_report_line();
  put(1, "Loss function: ");
  if (m.model_type == kModelUser) {
    // Written from column 1 over the shorter heading already in the line.
    put(1, "User defined loss function: LOSS = ");
    put_statement(kLossStatementColumn, r.loss_statement);
  } else {
    put(16, r.loss_type == kLossMaximumLikelihood ? "maximum likelihood" : "least squares");
    end_report_line();
  }

  if (logit_or_probit) {
    // Codes are printed just for the two input kinds that hold codes; a file of frequencies has
    // none to show.
    if (m.input_contents == kInputCodesAndCounts || m.input_contents == kInputCodesNoCounts) {
      clear_report_line();
      put(1, "Codes for dependendent variable: ");
      put_code(r.first_code, r.dependent_variable);
      end_report_line();
      clear_report_line();
      put_code(r.second_code, r.dependent_variable);
      end_report_line();
      // Codes that are already 0 and 1 need no recoding, so the note is left out for them; codes 1
      // and 2 print it.
      if (r.first_code != 0.0f || r.second_code != 1.0f) line(1, "These codes were recoded to 0 and 1, respectively");
    }
    empty_line();
    clear_report_line();
    put(1, "Input file contains:  ");
    put(23, input_contents_value_text(m.input_contents));
    end_report_line();
    if (m.input_contents != kInputCodesNoCounts) {
      clear_report_line();
      put(1, "Variable containing counts: ");
      put(29, name_of(r.count_variable));
      end_report_line();
    }
  }
  empty_line();
}

}  // namespace qta
