// A CSV file read row by row in big blocks, for the CSV import.
//
// Fields are separated by one character; a field in double quotes may hold
// separators, line ends and doubled quotes. A row ends at LF or CR LF; empty
// lines are passed over; a UTF-8 byte-order mark at the start is passed
// over. The fields of a row are views into the reader's block, valid until
// the next call. Lines and columns are 1-based; a column is a field number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"

namespace qta {

struct CsvField {
  std::string_view text;  // without its quotes, a doubled quote made single
  bool quoted = false;
  std::int64_t line = 0;  // where the field starts
};

struct CsvPosition {
  std::int64_t line = 0;
  int column = 0;
};

class CsvReader {
 public:
  // The handle stays the caller's.
  CsvReader(DosHandle handle, char separator);

  // 1 a row in `fields`, 0 the end of the file, -1 refused (error(), where()).
  int next_row(std::vector<CsvField>& fields);
  // Back to the first row.
  void rewind();

  const std::string& error() const { return error_; }
  CsvPosition where() const { return where_; }

 private:
  enum class Parse { kRow, kNeedMore, kEnd, kError };
  Parse parse_row(std::vector<CsvField>& fields);
  // Moves the unread bytes to the front and reads more: false at the end of
  // the file (or on a read error, then with error_ set).
  bool refill();
  int refuse(std::string text, std::int64_t line, int column);

  DosHandle handle_;
  char separator_;
  std::vector<char> block_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // end of the bytes read
  std::uint64_t file_position_ = 0;
  bool at_end_ = false;
  bool started_ = false;
  std::int64_t line_ = 1;
  std::string error_;
  CsvPosition where_;
};

}  // namespace qta
