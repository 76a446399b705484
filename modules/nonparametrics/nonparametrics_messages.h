// The nonparametrics module's screen texts and its entries of the message
// table. The menu, the setup screen and the tests show their texts in place
// (in a box on the message line or at their field); the table gathers them
// so that each is written once.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace qta {

// The module's own press-any-key prompt, with two leading blanks.
constexpr std::string_view kNonparPressAnyKey = "  Press any key... ";

enum class NonparText : int {
  kFirstDefineInput,
  kFirstSelectVariables,
  kGroupCodeRange,
  kSameCodeTwice,
  kDifferentCodes,
  kPercentileRange,
  kFriedmanTwoVariables,
  kCochranTwoVariables,
  kTooManyCases,
  kSmallVariation,
  kFileInaccessible1,
  kFileInaccessible2,
  kPleaseWait,
  kAndVariable,
  kReadCases,
  kCount
};

// The text of an entry.
std::string_view nonpar_text(NonparText which);

// The message-table entries from 26 on.
std::span<const std::string_view> nonpar_messages();

}  // namespace qta
