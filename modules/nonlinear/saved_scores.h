// The saved scores file: a new raw-data file that holds chosen variables of
// the input data file (with their names, format words, missing values and
// all their labels) followed by score variables, one row per valid case.
// The dialog names the file and chooses the variables; the writer creates
// the header and the label blocks; the rows follow (case_listings.h).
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
#include <vector>

#include "platform/fixed_text.h"
#include "shell/data/data_file_format.h"

namespace qta {

constexpr int kMaxSavedVariables = 296;
constexpr int kScoresUnit = 4;

// The input data file's tables as the writer copies them.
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

// Reads the header of the data file open on unit 3 and its label blocks:
// 0, or 1 (refused or unreadable; the message was shown).
int read_input_file_tables(InputFileTables& input);

// The score variables appended after the chosen ones.
struct ScoreVariables {
  std::vector<FixedText<8>> names;
  std::vector<std::array<std::uint8_t, 2>> words;
  std::vector<double> missing_values;
};
// "PREDICTD" and "RESIDUAL" with the words 8, 2 and the missing value -9999.
ScoreVariables nonlinear_score_variables();

// Creates the file on the unit with everything but the data rows: status 0
// success, -1 failure (its message shown). The data-file description then
// describes the new file and the input's waits in the shell's save area;
// the unit stays open at the data start.
void write_scores_data_file(int unit, std::span<const std::int16_t> chosen, const InputFileTables& input,
                            const ScoreVariables& scores, const FixedText<40>& file_name, int& status,
                            std::int32_t cases);

// The dialog's choice: the new file's name and the chosen variables.
struct ScoresDialogState {
  FixedText<40> file_name{"noname"};
  std::int16_t chosen_count = 0;
  std::array<std::int16_t, kMaxSavedVariables> chosen{};
  InputFileTables input;
};
ScoresDialogState& scores_dialog_state();

// Names the file and chooses the variables, then writes the header: 0 the
// file was created (the caller writes the rows), 1 cancelled.
std::int16_t save_scores_dialog(std::int16_t& chosen_count);

// Sorts the list ascending; false when a variable occurs twice.
bool sort_variable_list(std::span<std::int16_t> list);

}  // namespace qta
