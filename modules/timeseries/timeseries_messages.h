// The time-series module's message entries (from 26).
#pragma once

#include <array>
#include <string_view>

namespace qta {

// Holds the module's message texts, numbered from 26 in array order, so index k is message 26 + k.
// Inserting or moving a text changes the numbers of those after it.
inline constexpr std::array<std::string_view, 11> kTimeSeriesMessages{
    " Too many cases in series; max. 1*4320 or 2*2160",
    " Max. MD ser. length exceeds 1/3 N ",
    " The maximum number of variables in CURRENT DATA FILE is 300 ",
    " Output series was truncated",
    " Too many variables ",
    " Zero variance in selected series ",
    " Values too large in selected series",
    " Do not overwrite input file !",
    " Less than three valid cases",
    " Too many selected series",
    " Arctan Argument Zero",
};

// These must follow the array: 33 is index 7, the input file warning.
constexpr int kTooManyCasesMessage = 26;
constexpr int kLongMissingRunMessage = 27;
constexpr int kTooManyVariablesInCurrentMessage = 28;
constexpr int kInputFileMessage = 33;
constexpr int kFewerThanThreeMessage = 34;

}  // namespace qta
