/*
 * Splits a CSV file into rows of fields that are views into one block of memory, without copying
 * the text. next_row asks parse_row for a whole row; when the block ends inside one, refill moves
 * the unread bytes to the front, reads more, and the row is parsed again from its start. The views
 * therefore hold only until the next call of next_row. An error stays in force until rewind.
 */
#include "shell/data/csv_reader.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/io_error.h"

namespace qta {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 22;
constexpr std::uint64_t kLargestPosition = 0xFFFFFFFFull;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Makes doubled quotes single, in place; the new length.
std::size_t undouble_quotes(char* text, std::size_t length) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < length; ++i) {
    text[out++] = text[i];
    // Inside a quoted field each quote is the first of a pair, so the one after it is skipped:
    // a""b of 4 characters becomes a"b of 3.
    if (text[i] == '"') ++i;
  }
  return out;
}

}  // namespace

CsvReader::CsvReader(DosHandle handle, char separator)
    : handle_(handle), separator_(separator), block_(kBlockBytes) {}

void CsvReader::rewind() {
  // The handle needs no seek, as each read names its position; the block keeps the size it has
  // grown to.
  begin_ = end_ = 0;
  file_position_ = 0;
  at_end_ = false;
  started_ = false;
  line_ = 1;
  error_.clear();
  where_ = {};
}

int CsvReader::refuse(std::string text, std::int64_t line, int column) {
  error_ = std::move(text);
  where_ = {line, column};
  return -1;
}

bool CsvReader::refill() {
  if (at_end_) return false;
  // Moves the bytes that earlier views point at, so nothing from a parse that was cut short may be
  // used afterwards.
  if (begin_ > 0) {
    std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // A row longer than the block: a bigger block.
  if (end_ == block_.size()) block_.resize(block_.size() * 2);
  if (file_position_ > kLargestPosition) {
    error_ = "the file is larger than 4 GB";
    at_end_ = true;
    return false;
  }
  const std::span<std::byte> room = std::as_writable_bytes(std::span(block_.data() + end_, block_.size() - end_));
  const std::int32_t n = read_file_at(handle_, static_cast<std::uint32_t>(file_position_), room);
  if (n < 0) {
    io_error_word() = 0;
    error_ = "the file cannot be read";
    at_end_ = true;
    return false;
  }
  // Only a read of 0 bytes is the end; a short read just leads to another.
  if (n == 0) at_end_ = true;
  end_ += static_cast<std::size_t>(n);
  file_position_ += static_cast<std::uint64_t>(n);
  // The UTF-8 mark is looked for once, when 3 bytes are there or the file has ended, so a short
  // first read cannot hide it.
  if (!started_ && (end_ >= 3 || at_end_)) {
    started_ = true;
    if (end_ >= 3 && std::memcmp(block_.data(), "\xEF\xBB\xBF", 3) == 0) begin_ = 3;
  }
  return n > 0;
}

CsvReader::Parse CsvReader::parse_row(std::vector<CsvField>& fields) {
  fields.clear();
  char* const data = block_.data();
  const char* const end = data + end_;
  const char* p = data + begin_;
  std::int64_t line = line_;
  // Empty lines.
  for (;;) {
    if (p < end && *p == '\n') {
      ++p;
      ++line;
    } else if (p + 1 < end && p[0] == '\r' && p[1] == '\n') {
      p += 2;
      ++line;
    } else {
      break;
    }
  }
  // A lone CR here may be half of a CR LF, so more is read first; at the end of the file it is
  // passed over as an empty line.
  if (p == end || (p + 1 == end && *p == '\r')) return at_end_ ? Parse::kEnd : Parse::kNeedMore;
  // Undoubling waits until the row is whole, because it changes the block: a row parsed again
  // after a refill must find its quotes as they were.
  std::vector<std::pair<std::size_t, std::size_t>> doubled;  // fields whose quotes are to be undoubled
  for (;;) {
    CsvField field;
    field.line = line;
    if (p < end && *p == '"') {
      field.quoted = true;
      const char* const start = ++p;
      bool has_doubled = false;
      for (;;) {
        const char* q = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
        // A quote at the very end of the block may be the first of a doubled pair, so it closes
        // the field only when the file has ended.
        if (q == nullptr || (q + 1 == end && !at_end_)) {
          if (!at_end_) return Parse::kNeedMore;
          where_ = {field.line, static_cast<int>(fields.size()) + 1};
          error_ = "a quoted field is not closed";
          return Parse::kError;
        }
        line += std::count(p, q, '\n');
        if (q + 1 < end && q[1] == '"') {
          has_doubled = true;
          p = q + 2;
          continue;
        }
        field.text = std::string_view(start, static_cast<std::size_t>(q - start));
        p = q + 1;
        break;
      }
      while (p < end && is_blank(*p)) ++p;
      if (p < end && *p == '\r') {
        if (p + 1 < end) {
          if (p[1] == '\n') ++p;
        } else if (!at_end_) {
          return Parse::kNeedMore;
        } else {
          ++p;
        }
      }
      if (p == end && !at_end_) return Parse::kNeedMore;
      if (p < end && *p != separator_ && *p != '\n') {
        where_ = {line, static_cast<int>(fields.size()) + 1};
        error_ = "text after the closing quote";
        return Parse::kError;
      }
      if (has_doubled) doubled.emplace_back(fields.size(), 0);
    } else {
      const char* const start = p;
      const char sep = separator_;
      while (p < end && *p != sep && *p != '\n') ++p;
      if (p == end && !at_end_) return Parse::kNeedMore;
      const char* stop = p;
      // A CR is dropped only before a line end or the end of the file; elsewhere it belongs to the
      // field.
      if (stop > start && stop[-1] == '\r' && (p == end || *p == '\n')) --stop;
      field.text = std::string_view(start, static_cast<std::size_t>(stop - start));
    }
    fields.push_back(field);
    // A separator always promises another field, so "a," gives two, the second one empty.
    if (p < end && *p == separator_) {
      ++p;
      continue;
    }
    if (p < end) {  // the line end
      ++p;
      ++line;
    }
    break;
  }
  // The row is whole: its quotes may now be undoubled in place.
  for (const auto& [k, unused] : doubled) {
    CsvField& f = fields[k];
    char* text = data + (f.text.data() - data);
    f.text = std::string_view(text, undouble_quotes(text, f.text.size()));
  }
  begin_ = static_cast<std::size_t>(p - data);
  line_ = line;
  return Parse::kRow;
}

int CsvReader::next_row(std::vector<CsvField>& fields) {
  if (!error_.empty()) return -1;
  for (;;) {
    switch (parse_row(fields)) {
      case Parse::kRow: return 1;
      case Parse::kEnd: return 0;
      case Parse::kError: return -1;
      case Parse::kNeedMore:
        // A refill that fails without an error means the end of the file; parsing again with
        // at_end_ set then accepts a last row without a line end.
        if (!refill() && !error_.empty()) return refuse(error_, line_, 0);
        break;
    }
  }
}

}  // namespace qta
