// The configuration-exchange file conf_qta: fixed lines of 81 bytes (text in
// columns 1-79, CR in 80, LF in 81) read at start-up and written at exit.
// Numbers are right-aligned decimal integers in fixed columns.
#pragma once

#include <cstdint>

#include "platform/fixed_text.h"

namespace qta {

constexpr int kExchangeLineBytes = 81;
constexpr int kExchangeUnit = 8;

// The next 81 bytes of unit 8 into the work line: 1 when not read whole.
int read_exchange_line();
// CR and LF into columns 80 and 81, NULs of 1-79 to blanks, 81 bytes to unit 8: 1 on failure.
int write_exchange_line();
// Next line: opens the file it names on the unit at the position it holds; 0 done, 1 failed.
int open_file_from_exchange_line(int unit);
// A line of the name and the unit's current position.
int write_file_position_line(int unit, const FixedText<40>& name);
// Empty or invalid names set the state to 1; with state 1 the name becomes
// the data directory and blanks.
void check_settings_file_name(FixedText<40>& name, std::int16_t& state);
// 0 (text rewritten with a trailing separator) when it names a drive or an
// existing directory, else 1.
int check_directory(FixedText<40>& text);
// Reads conf_qta into the settings records: 0 read, 1 defaults used.
int read_exchange_file();
// Writes conf_qta: 0 written, 1 not (the old file stands; a failed line
// write was shown as message 6, a failed create is left to the caller).
int write_exchange_file();

}  // namespace qta
