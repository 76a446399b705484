// The printed run header.
#include "modules/regression/run_header.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "modules/regression/correlation_pass.h"
#include "modules/regression/regression_records.h"
#include "shell/data/data_file_format.h"
#include "shell/core/number_special.h"
#include "shell/output/report_header.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/core/report_state.h"
#include "shell/output/sheet_printing.h"
#include "shell/core/shared_settings.h"

namespace qta {

namespace {

// Writes the opening lines of the printed report, which say what data the run used and how.
// print_run_header first checks the output destination and report style, then calls
// print_input_header and adds the variable list, selection and missing-data treatment.
// print_input_header makes no such check itself, so a direct caller has to decide whether printing
// is wanted. Lines are built in one shared line buffer: clear it, put texts at columns counted
// from 1, then end the line. Whether a data file is open decides which parts appear.
constexpr int kReportStyleBrief = 1;

void empty_line() {
  clear_report_line();
  end_report_line();
}

void text_line(int column, std::string_view text) {
  clear_report_line();
  put_text_in_line(column, static_cast<int>(text.size()), text);
  end_report_line();
}

bool data_file_open() { return shared_settings().word(kInputFileState) == 3; }

// Builds parallel lists for the shared list printer: one number, 8 name bytes and one missing code
// per variable, packed without gaps.
void print_matrix_variable_list(int n) {
  const RegressionMatrixBlock& b = regression_matrix_block();
  // Any width other than 8 is handled as 4. The codes are held as 8-byte reals, so they are
  // narrowed below to match; three variables give 24 or 12 bytes.
  const int w = data_description().value_width == 8 ? 8 : 4;
  std::vector<std::int16_t> numbers;
  std::vector<char> names;
  std::vector<std::byte> missing;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    numbers.push_back(b.variables[k]);
    names.insert(names.end(), b.names[k].bytes.begin(), b.names[k].bytes.end());
    std::byte bytes[8];
    if (w == 8) {
      const double x = b.missing_codes[k];
      std::memcpy(bytes, &x, 8);
    } else {
      const float x = static_cast<float>(b.missing_codes[k]);
      std::memcpy(bytes, &x, 4);
    }
    missing.insert(missing.end(), bytes, bytes + w);
  }
  // At least one element is kept when n is 0, and the long offsets have one more than the counts.
  std::vector<std::int16_t> counts(static_cast<std::size_t>(std::max(n, 1)));
  std::vector<std::int32_t> offsets(counts.size()), long_offsets(counts.size() + 1);
  print_variable_list(n, numbers, names, missing, counts, offsets, long_offsets);
}

}  // namespace

void print_input_header() {
  if (data_file_open()) {
    print_report_header();
  } else {
    // Without a data file the page is opened here, with the line width set before the page starts.
    report_page_state().line_width = 79;
    start_report_page();
    clear_report_line();
    put_job_header_line();
    end_report_line();
  }
  empty_line();
  const RegressionSettings& r = regression_settings();
  if (r.input_kind == kInputMatrix) {
    const MatrixFileContents& m = matrix_input_file();
    clear_report_line();
    put_text_in_line(1, 36, "main input data file is matrix file:");
    // The label fills columns 1 to 36, so the name begins after one blank and takes columns 38 to
    // 77.
    put_text_in_line(38, 40, m.name.view());
    end_report_line();
    print_case_count_line(r.matrix_cases, r.file_variables);
    clear_report_line();
    put_text_in_line(1, 79, m.header_text.view());
    end_report_line();
    empty_line();
  }
}

void print_run_header() {
  const SharedSettings& s = shared_settings();
  if (s.word(kOutputDestination) < 2 || s.word(kReportStyle) == kReportStyleBrief) return;
  // The order counts the appended components too, so the list below includes them.
  const int n = matrix_order();
  print_input_header();
  empty_line();
  const RegressionSettings& r = regression_settings();
  if (data_file_open()) {
    text_line(1, "VARIABLE  LIST and missing data values:");
    empty_line();
    print_matrix_variable_list(n);
    empty_line();
  }
  print_selection_header();
  if (data_file_open()) {
    clear_report_line();
    put_text_in_line(1, 12, "missing data");
    // Any mode other than casewise or means is reported as pairwise.
    const std::string_view treatment = r.md_mode == kMdCasewise ? "casewise deleted"
                                       : r.md_mode == kMdMeans  ? "substituted by means"
                                                                : "pairwise deleted";
    put_text_in_line(14, static_cast<int>(treatment.size()), treatment);
    end_report_line();
    empty_line();
    if (r.regression_mode == kModeNonlinearChosen || r.regression_mode == kModeNonlinearSetUp) {
      text_line(10, "(fixed) non-linear regression");
      empty_line();
    }
  }
  empty_line();
}

}  // namespace qta
