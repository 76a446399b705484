// A raw-data file as CSV: the names in the header row, each value at full
// precision (the shortest text that reads back as the same value), missing
// data as empty cells; with labels, a value's long label, or else its label,
// in place of its code. LF line ends; a cell is quoted where it holds a
// comma, a quote, a line end or blanks at either end.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/data/data_file_writer.h"

namespace qta {

using CsvSink = std::function<bool(std::string_view)>;

// Writes the CSV text of `data_file` (a name of at most 40 characters) to
// the sink: 0 done; 1 refused or failed, with the reason in `error`.
int export_data_file(std::string_view data_file, bool labels, const CsvSink& sink, std::string& error);
// The same into `csv_file`, written whole under a temporary name.
int export_data_file(std::string_view data_file, bool labels, std::string_view csv_file, std::string& error);

// Opens `data_file` on unit 3 through the header reader, its tables out:
// 0, or 1 with the header reader's refusal and its cause in `error`.
int read_data_file_tables(std::string_view data_file, InputFileTables& tables, std::string& error);
// The shortest text of a value of the width (4 or 8) that reads back as it.
void append_full_precision(std::string& out, double value, int width);

}  // namespace qta
