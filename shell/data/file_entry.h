// Asking for file names and opening the package's secondary files by kind:
// selection-condition files (kind 1) and recode/transformation files (kind
// 2). Rows and columns are 1-based; names are 40-character fields.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/fixed_text.h"
#include "shell/data/file_names.h"

namespace qta {

constexpr int kSelectionFileKind = 1;
constexpr int kTransformationFileKind = 2;

struct FileKindEntry {
  std::int32_t code = 0;          // data-file kind code
  FixedText<24> description;      // shown before "file name"
  int description_length = 0;
  FixedText<8> name;              // the kind as the header line names it
  char extension = ' ';           // default extension letter
};
// Kinds 1 and 2; any other number gives the empty third entry.
const FileKindEntry& file_kind(int kind);

// A selection file under this name is a hand-over from another program.
constexpr std::string_view kHandOverSelectionName = "s567493.tmp";

// A 45 x 3 window at the row three above the bottom, the prompt on its top
// frame row; the default name gets the extension letter (the first
// character of default_extension, none when blank or empty). 0 Enter with a
// valid name (in `name`), 1 Escape.
int enter_file_name(std::string_view prompt, int prompt_length, const FileName& default_name, FileName& name,
                    std::string_view default_extension, int column = 1);
// The name and " OVERWRITE? (Y/N) " on the message row; answer 1 for yes.
void confirm_overwrite(const FileName& name, int& answer);
// True when the name leads to the open input data file (unit 3), in any
// spelling: writing there would destroy the cases being read.
bool names_open_input_file(const FileName& name);
// "header of <kind> file: <name>" at column 2, the header text on the next row.
void show_file_header_line(int row, const FixedText<8>& kind_name, const FileName& name,
                           std::string_view header_text);

// Asks for (or, direct, takes) the name of a file of the kind, opens it on
// the unit, checks its value width against the data file's and loads its
// body: 0 loaded, 1 cancelled or failed (the name comes back blank after a
// failed load), 2 the header was refused.
int choose_and_open_file(FixedText<80>& header_text, FileName& name, int kind, int row, int unit, bool direct);

// Asks for a name and a header text and writes a file of the kind from the
// current condition or module body: 0 saved, 1 not saved.
int save_file_as(int unit, int kind);

}  // namespace qta
