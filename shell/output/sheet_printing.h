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

// Table rows on one printed page: ((page length - 15) div 10) x 10, at least 10.
int table_rows_per_page(int page_length);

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
// One table row of the block's columns.
void print_table_row(int row, int first_column_offset, int columns, const ScrollsheetParams& sheet);

// "CASE SELECTION CONDITION:" with the file name, the condition in two
// lines, and "Cases weighted by" with the weight variable's name.
void print_selection_header();

}  // namespace qta
