// A CSV file made into a raw-data file through the shell's data-file writer:
// the one writer of data files that come from CSV (the qtacsv tool and the
// example data). The header row names the variables; numbers are read in the
// C locale; an empty cell or NA is the missing-data value; a column with a
// cell that is not a number holds texts, coded 1, 2, ... in order of first
// appearance (passing over the missing-data value), with each text as its
// value label: the first 8 characters as the label, the whole text as its
// long label when longer. Values are streamed through a file beside the
// output, so memory does not grow with the cases; the output is written
// under a temporary name and put in place when whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qta {

// One column taken, in place of every column by its header: the CSV
// column's header, the variable's name and, for a text column, its texts
// with their labels, coded 1, 2, ... in this order (other texts are refused).
struct CsvColumnPlan {
  std::string csv_name;
  std::string name;
  std::vector<std::pair<std::string, std::string>> labels;
};

struct CsvImportOptions {
  int width = 4;              // bytes of a value: 4 or 8
  std::string title;          // the header text, UTF-8; its first 80 characters are kept
  double missing = -9999.0;   // the missing-data value
  char separator = ',';
  std::vector<CsvColumnPlan> columns;  // empty: every column
};

// Why a file was refused, and where: line and column (field number) of the
// CSV file, 1-based; 0 where no one place is the cause.
struct CsvRefusal {
  std::string text;
  std::int64_t line = 0;
  int column = 0;
};

// Makes `data_file` (a name of at most 39 characters, as the units hold them
// with the temporary name's "~") from `csv_file`: 0 written; 1 refused, with
// nothing left behind and an old data file of that name as it was.
int import_csv_file(std::string_view csv_file, std::string_view data_file, const CsvImportOptions& options,
                    CsvRefusal& refusal);

}  // namespace qta
