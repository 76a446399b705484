// The screen on which two lists of variable numbers are typed, each checked
// against the candidates and the other list, with the F10 review window of
// the candidates. Rows and columns are 1-based; variable numbers are the
// caller's (the sign of a candidate is ignored).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fixed_text.h"

namespace qta {

// Fills both lists and their counts: 0 accepted, 1 Esc (both counts 0).
// The candidates are sorted ascending and `names` is reordered with them,
// so the caller passes scratch copies.
int enter_two_variable_lists(std::span<FixedText<8>> names, int candidate_count, std::span<std::int16_t> candidates,
                             int candidate_count_2, int max_length_1, int max_length_2, std::span<std::int16_t> list_1,
                             std::span<std::int16_t> list_2, int row_1, int row_2, int width, int text_length,
                             int& count_1, int& count_2, std::string_view title_1, std::string_view title_2);

// The F10 window: the candidates six to a row (compressed) or one to a row
// with their variable labels (spread); Esc closes it.
void review_variables(std::span<const FixedText<8>> names, std::span<const std::int16_t> candidates);

// Fills the first n characters of a list text with blanks.
void clear_list_text(std::span<char> text, int n);

}  // namespace qta
