// The result tables of the tests as the scrollsheet shows and prints them,
// in the shell's result sheet with the tests' defaults and rules.
//
// The tables hold the module's marks (the empty mark, the not-computed mark)
// until they are shown; show_nonpar_sheet turns them into the sheet's codes
// through copy_results_to_sheet.
#pragma once

#include <cstdint>

#include "shell/output/result_sheet.h"

namespace qta {

// Column format bytes of the tests' tables.
constexpr std::int8_t kCountColumnFormat = -8;    // byte 248
constexpr std::int8_t kTextColumnFormat = -100;   // byte 156: the cells' own texts

// Option words of the sheet: column formats (8192), with rule rows (8200),
// 8-byte values (9216); the batch form adds the print-all flag (256).
constexpr std::int16_t kSheetOptions = 0x2000;
constexpr std::int16_t kSheetOptionsRules = 0x2008;
constexpr std::int16_t kSheetOptionsEightByte = 0x2400;
constexpr std::int16_t kSheetBatchFlag = 0x0100;

// An empty table with the tests' defaults: column formats on, graph mode -1.
ResultSheet nonpar_sheet();

// Readies the table for the sheet and shows it through show_result_sheet:
// the 4-byte marks become codes, the matrix and the formats cover ld x
// columns, the title width is that of its longest line, the label width at
// least the label length and the columns 2 wider than the cell texts (at
// least 10). 1 when left with Escape, else 0 with the ending key.
int show_nonpar_sheet(ResultSheet& sheet);

}  // namespace qta
