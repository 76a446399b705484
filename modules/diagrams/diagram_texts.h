// The diagrams module's messages (entries from 26), and number texts for
// its screens and prints.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qta {

inline constexpr std::array<std::string_view, 11> kDiagramMessages{
    " \"WEIGHT\" will be turned off ",
    " The variable has too many values. ",
    " 28",
    " Some values are very large and may excced precision limits.",
    " 30",
    " 31",
    " 32",
    " 33",
    " Some values are too large ",
    " 35",
    " The range of data points is too small for this plot.",
};

// A real right-aligned in `width` columns with `decimals`, as the shell's real writer makes it.
std::string real_text(double value, int width, int decimals);
// An integer right-aligned in `width` columns.
std::string integer_text(long long value, int width);

}  // namespace qta
