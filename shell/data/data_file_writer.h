// The shell's writer of raw-data files: a new file that holds chosen
// variables of a source file (with their names, format words, missing
// values and all their labels) followed by further variables, such as
// scores. It writes the header and the label blocks; the rows follow.
//
// Variable numbers are 1-based. Offsets are 0-based file offsets. Label
// blocks as the data-file format lays them out: A variable labels (int16
// variable, length byte, text), B value-label records of 14 bytes (4-byte
// code, 8-character label, int16 offset of the long label or -1), C long
// labels (4 bytes, length byte, text); section 6 the value-label counts
// (negative: the labels of another variable), 7 each variable's offset into
// B, 8 each variable's base in C (v + 1 entries).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/fixed_text.h"
#include "shell/core/units.h"
#include "shell/data/data_file_format.h"

namespace qta {

// Bytes of one value-label record of block B.
constexpr int kValueLabelRecord = 14;

// A source file's tables as the writer copies them.
struct InputFileTables {
  DataDescription description;
  std::int32_t cases = 0;
  std::int16_t variables = 0;
  std::int32_t data_start = 0;
  std::array<std::byte, kHeaderTextBytes> header_text{};
  std::vector<FixedText<8>> names;
  std::vector<std::array<std::byte, 2>> words;
  std::vector<double> missing_values;         // widened
  std::vector<std::vector<std::byte>> missing_bytes;  // as stored, the file's width
  std::vector<std::int16_t> label_counts;      // section 6 (empty without value labels)
  std::vector<std::int32_t> label_offsets;     // section 7
  std::vector<std::int32_t> long_label_bases;  // section 8 (v + 1; empty without long labels)
  std::vector<std::byte> variable_labels;      // block A
  std::vector<std::byte> value_labels;         // block B
  std::vector<std::byte> long_labels;          // block C
};

// Sections 2-8 of a raw-data header, as the writers build them. The
// lengths follow from v and the width, not from the spans: a short span is
// padded with zeros.
struct RawHeaderSections {
  std::span<const std::byte> text;              // 2: the header text
  std::span<const std::byte> names;             // 3: 8 bytes a variable
  std::span<const std::byte> words;             // 4: 2
  std::span<const std::byte> missing;           // 5: the width
  std::span<const std::byte> label_counts;      // 6: 2, with value labels
  std::span<const std::byte> label_offsets;     // 7: 4, with value labels
  std::span<const std::byte> long_label_bases;  // 8: 4 and one more, with long labels
  bool value_labels = false;                    // sections 6 and 7
  bool long_labels = false;                     // section 8; only with value_labels
};
// Creates the file on the unit (no existence test) and writes its header,
// section 1 from the label sizes of the DataDescription, which the caller
// has set for the new file: create_data_file_header's 0 written, 1 failed.
int create_raw_data_file_header(int unit, std::int32_t cases, int variables, int width, const UnitName& file_name,
                                std::string_view description, const RawHeaderSections& sections);

// Reads the header of the data file open on unit 3 and its label blocks:
// 0, or 1 (refused or unreadable; the message was shown).
int read_input_file_tables(InputFileTables& input);

// The variables appended after the chosen ones.
struct ScoreVariables {
  std::vector<FixedText<8>> names;
  std::vector<std::array<std::uint8_t, 2>> words;
  std::vector<double> missing_values;
};
// Creates the file on the unit with everything but the data rows: status 0
// success, -1 failure (its message shown). The data-file description then
// describes the new file; the unit stays open at the data start. The caller
// saves the input's description first where it needs it again.
// `description` names the file in the report line "<description> saved in:".
void write_data_file_tables(int unit, std::span<const std::int16_t> chosen, const InputFileTables& input,
                            const ScoreVariables& scores, const FixedText<40>& file_name,
                            std::string_view description, int& status, std::int32_t cases);
// The same for the scores file of a module ("PRED./RESIDUAL scores ").
void write_scores_data_file(int unit, std::span<const std::int16_t> chosen, const InputFileTables& input,
                            const ScoreVariables& scores, const FixedText<40>& file_name, int& status,
                            std::int32_t cases);

}  // namespace qta
