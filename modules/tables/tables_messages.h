// The tables module's message entries (from 26) and its texts.
#pragma once

#include <array>
#include <string_view>

namespace qta {

inline constexpr std::array<std::string_view, 1> kTablesMessages{
    " Too many cells (>2500) in the 2-dimensional table",
};

inline constexpr std::string_view kReviewRangesQuestion = " Do you want to review ranges of variables? (Y/N)";

// The dimension names, 13 characters each, and their lengths on the screen.
inline constexpr std::string_view kDimensionNames =
    " COLUMN       ROW          CONTROL      II CONTROL   III CONTROL  IV CONTROL  ";
inline constexpr std::array<int, 6> kDimensionNameLengths{8, 5, 9, 13, 14, 13};

inline std::string_view dimension_name(int j) {
  return kDimensionNames.substr(static_cast<std::size_t>(13 * (j - 1)),
                                static_cast<std::size_t>(kDimensionNameLengths[static_cast<std::size_t>(j - 1)]));
}

}  // namespace qta
