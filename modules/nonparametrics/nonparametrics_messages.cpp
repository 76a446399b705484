// The texts of the nonparametrics screens and tests.
#include "modules/nonparametrics/nonparametrics_messages.h"

namespace qta {
namespace {

// Holds the module's screen texts in one table, looked up by enum value or handed out whole. The
// order must match NonparText exactly; a text left out at the end would compile and read as empty.
constexpr std::array<std::string_view, static_cast<std::size_t>(NonparText::kCount)> kTexts{
    "first DEFINE INPUT files",
    " First select variables.",
    "min=-100, max=100",
    "Cannot select the same code twice ",
    " Select two DIFFERENT codes ",
    " min>0, max<100 ",
    " select at least 2 VARIABLES FOR FRIEDMAN ANOVA ",
    " select at least 2 VARIABLES FOR COCHRAN Q TEST ",
    " Too many valid cases in data file.",
    " Some vars. with very small rel. St.Dv; estimates suspect.",
    "WARNING:  file ",
    " is inaccessible ",
    " Please wait, processing variable ",
    " and variable ",
    " Read       cases; sorting .... ",
};

}  // namespace

// Passing kCount, one past the last entry, throws std::out_of_range.
std::string_view nonpar_text(NonparText which) { return kTexts.at(static_cast<std::size_t>(which)); }

std::span<const std::string_view> nonpar_messages() { return kTexts; }

}  // namespace qta
