// Printing a scrollsheet table, or a block of it, into the report: a boxed
// table with the module's short title and the three title lines at the head
// of every page, the column headings, one report line per table row, and
// page breaks every P rows. Also the case-selection and weighting lines of a
// printed header.
//
// Report columns are 1-based. The table's geometry is the sheet's
// (SheetLayout): the label column is W_lab wide with its separator at
// column W_lab + 1, each table column takes `pitch` columns, the title lines
// start two columns after the label separator.
#pragma once

#include "shell/output/scrollsheet.h"

namespace qta {

// Table rows on one printed page: ((page length - reserved) div 10) x 10, at
// least 10. The first form reserves 15 lines, the framed form 11.
constexpr int kFirstFormReservedLines = 15;
constexpr int kFramedFormReservedLines = 11;
int table_rows_per_page(int page_length, int reserved = kFirstFormReservedLines);

// Prints rows first_row_offset + 1 .. + rows and columns first_column_offset
// + 1 .. + columns of the sheet as one block.
void print_scrollsheet_table(int first_row_offset, int first_column_offset, int rows, int columns,
                             const ScrollsheetParams& sheet);
// The same operation for the framed sheet of the later modules.
void print_scrollsheet(int first_row_offset, int first_column_offset, int rows, int columns,
                       const ScrollsheetParams& sheet);

// Heading line 1 or 2 of the block's columns; with a label heading the
// label column carries that text (64 characters, cut to the label column).
void print_table_column_headings(int first_column_offset, int columns, const ScrollsheetParams& sheet, int line,
                                 std::span<const char> label_heading);
// What a printed column heading shows: its text, the case caption, or the
// column number in a field of 6.
enum class HeadingKind : std::uint8_t { kText, kCase, kNumber };
// The headings of count sheet columns from first_column (1-based) side by
// side in one report line, in the sheet's column places; the first place
// moves left while the last heading would run past the line. A label heading
// goes to column 3, cut to the label column. Writes the line.
void print_column_heading_line(int first_column, int count, std::span<const char> headings, int heading_length,
                               HeadingKind kind, std::span<const char> label_heading = {});
// One table row of the block's columns.
void print_table_row(int row, int first_column_offset, int columns, const ScrollsheetParams& sheet);

// "CASE SELECTION CONDITION:" with the file name, the condition in two
// lines, and "Cases weighted by" with the weight variable's name.
void print_selection_header();

}  // namespace qta
