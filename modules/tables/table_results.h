// The results stage of a tables run: the banner table in the framed
// scrollsheet with its content menu, then every table's two-way slices in
// the crosstabulation display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qta {

// Returns when the user leaves the results.
void show_table_results();

// The value label of a code of used variable k from the data file.
std::optional<std::string> value_label_of(int k, std::int32_t code);

}  // namespace qta
