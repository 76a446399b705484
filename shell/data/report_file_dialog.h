// The report file dialog: the file name, its header text and the overwrite
// question; and the call for a printed output.
#pragma once

#include <span>
#include <string_view>

#include "platform/fixed_text.h"

namespace qta {

// Asks for the report file's name and its header text: 0 chosen (the caller
// creates the file), 1 cancelled.
int choose_output_file(FixedText<40>& name, FixedText<79>& header, std::string_view default_extension,
                       std::string_view prompt, int prompt_length, int unit);
// The header-text window at the row: 0 Enter, 1 Escape.
int edit_job_header(int row, std::span<const char> default_text, FixedText<79>& text, const FixedText<40>& file_name);
// 1 when the output goes to the printer or a disk file, after offering the
// utility panel to choose one.
int require_printed_output();

}  // namespace qta
