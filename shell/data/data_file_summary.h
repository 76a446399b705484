// A raw-data file described as text for a reader without the programs:
// cases, variables, value width, the header text, and each variable's name,
// missing-data value and number of value labels.
#pragma once

#include <string>
#include <string_view>

namespace qta {

// 0 and the description in `text`; 1 when the header reader refuses the
// file, with its refusal and the cause in `text`. `data_file` is a name of
// at most 40 characters.
int describe_data_file(std::string_view data_file, std::string& text);

}  // namespace qta
