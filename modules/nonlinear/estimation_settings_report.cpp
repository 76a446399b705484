// The printed settings of an estimation.
#include "modules/nonlinear/estimation_settings_report.h"

#include <algorithm>
#include <string>

#include "modules/nonlinear/model_parameters.h"
#include "modules/nonlinear/nonlinear_fields.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "modules/nonlinear/nonlinear_work_area.h"
#include "shell/core/number_fields.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"

namespace qta {
namespace {

// Writes the chosen estimation settings to the report, line by line: text is placed into the
// current line by column, then the line is ended. The model type decides between fixed
// descriptions and the user's own statements, which may run over several lines. Values by
// parameter follow just for the vectors the user defined, read from the work area, so they must be
// there before the call.
constexpr std::string_view kStartDefault = ".1 for all parameters";
constexpr std::string_view kUserDefined = "user defined";

void report_line_text(int column, std::string_view text) {
  put_text_in_line(column, static_cast<int>(text.size()), text);
}

void print_statement_lines(int column, std::string_view statement) {
  // Splits by character count, not at words. With a line width of 80 and column 3 the pieces hold
  // 77 characters, so a statement of 200 prints as 77, 77 and 46. The floor of 20 keeps the piece
  // size positive on narrow lines, without which the loop could not advance. An empty statement
  // prints no line.
  const int width = std::max(20, report_page_state().line_width - column);
  while (!statement.empty()) {
    const std::size_t take = std::min<std::size_t>(statement.size(), static_cast<std::size_t>(width));
    report_line_text(column, statement.substr(0, take));
    end_report_line();
    statement.remove_prefix(take);
  }
}

}  // namespace

void print_estimation_settings(bool user_starts, bool user_steps, std::span<FixedText<8>> names) {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  const NonlinearWorkArea& ws = nonlinear_work_area();
  print_module_report_header();
  skip_report_lines(2);
  clear_report_line();
  if (model.model_type == kModelUser) {
    report_line_text(1, "Fitting the user defined function: ");
    end_report_line();
    print_statement_lines(3, run.model_statement.trimmed());
  } else {
    report_line_text(1, "Model is: ");
    report_line_text(11, model_type_text(model.model_type));
    end_report_line();
  }
  report_line_text(1, "Number of parameters to be estimated: " + std::to_string(ws.parameter_count));
  end_report_line();
  report_line_text(1, "Loss function is: ");
  if (model.model_type == kModelUser) {
    report_line_text(19, "LOSS = ");
    end_report_line();
    print_statement_lines(3, run.loss_statement.trimmed());
  } else {
    report_line_text(19, loss_type_text(run.loss_type));
    end_report_line();
  }
  report_line_text(1, "Convergence criterion: ");
  {
    std::int16_t count = 0;
    // The label fills columns 1 to 23, so the number's field begins right after it. The other
    // labels are paired with their columns in the same way, and a changed label needs a new
    // column.
    std::int16_t position = 24;
    format_real_field(widen_real4(run.convergence_criterion), 10, 7, count, position, field_flag::kIntoReportLine,
                      false, 14);
  }
  end_report_line();
  report_line_text(1, "Estimation method: ");
  report_line_text(20, method_name(run.method));
  end_report_line();
  report_line_text(1, "Start values: ");
  report_line_text(15, !user_starts ? kStartDefault : kUserDefined);
  end_report_line();
  report_line_text(1, "Initial step size: ");
  FixedText<22> step_text;
  // The text comes from the method and not from the step vector, so it can be printed before
  // default steps are refilled.
  default_step_text(step_text, run.method);
  report_line_text(20, !user_steps ? step_text.trimmed() : kUserDefined);
  end_report_line();
  if (user_starts || user_steps) {
    skip_report_lines(1);
    report_line_text(1, user_starts && user_steps ? "User defined start values and step sizes: "
                        : user_starts              ? "User defined start values: "
                                                   : "User defined step sizes:  ");
    end_report_line();
    // Overwrites the caller's names, and happens just when there are user values to list. The span
    // must hold at least as many names as there are parameters, because the loop indexes it
    // without a check.
    build_parameter_names(names, "Breakpnt");
    for (int k = 0; k < ws.parameter_count; ++k) {
      const auto i = static_cast<std::size_t>(k);
      // A name takes 8 columns from column 3, which puts the colon at 11 for each parameter.
      report_line_text(3, names[i].view());
      report_line_text(11, ":");
      std::int16_t count = 0;
      // Both numbers share this position, so step sizes listed alone begin in the column where
      // start values otherwise would.
      std::int16_t position = 13;
      if (user_starts) {
        format_real_field(ws.start_values[i], 14, 6, count, position, field_flag::kIntoReportLine, false, 14);
      }
      if (user_steps) {
        format_real_field(ws.step_sizes[i], 14, 6, count, position, field_flag::kIntoReportLine, false, 14);
      }
      end_report_line();
    }
  }
  skip_report_lines(1);
}

}  // namespace qta
