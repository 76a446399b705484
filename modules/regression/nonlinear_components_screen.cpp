// The NON-LINEAR TRANSFORMATION FUNCTIONS screen.
#include "modules/regression/nonlinear_components_screen.h"

#include <string>

#include "modules/regression/nonlinear_components.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/regression_screen_parts.h"
#include "shell/core/key_codes.h"
#include "shell/data/data_file_format.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"

namespace qta {

namespace {

// Lets the user switch the ten transformations on and off, editing the definition record directly.
// Each pass of the key loop redraws the items from that record, so switches set before entry show
// as chosen. Enter builds the extended variable set and returns 0; leaving with key kind 2 clears
// the choices and returns 1.
constexpr char kCheckMark = '\xFB';

// Items 1 to 4 take rows 7 to 10 and items 5 to 10 rows 12 to 17, leaving row 11 free after the
// powers.
int item_row(int k) { return k <= 4 ? 6 + k : 7 + k; }

void draw_items(int current) {
  const RegressionDefinition& d = regression_definition();
  for (int k = 1; k <= kTransformationCount; ++k) {
    const int row = item_row(k);
    const TransformationText& t = kTransformationTexts[static_cast<std::size_t>(k - 1)];
    // Clearing the row first removes the mark of an item just switched off.
    clear_rows(row, 1);
    if (d.transformations[static_cast<std::size_t>(k - 1)] == 2) {
      set_highlight_colour();
      put_char_at(row, 5, kCheckMark);
    }
    // The tenth item is labelled 0, matching the key that toggles it.
    const std::string item = std::string(1, static_cast<char>('0' + k % 10)) + " - " + std::string(t.item);
    draw_item(row, 7, item, k == current);
    put_text_at(row, 20, static_cast<int>(t.description.size()), t.description);
    put_text_at(row, 52, static_cast<int>(t.range.size()), t.range);
  }
}

}  // namespace

int nonlinear_components_setup() {
  RegressionDefinition& d = regression_definition();
  draw_regression_frame("");
  set_highlight_colour();
  put_text_at(1, 3, 42, "QTA/PC:   Non-linear Components Regression");
  put_text_at(5, 6, 35, "NON-LINEAR TRANSFORMATION FUNCTIONS");
  put_text_at(5, 52, 11, "Valid Range");
  set_input_field_colour();
  put_text_at(18, 6, 32, " <cr>-continue; <esc>-previous  ");
  set_normal_colour();
  int current = 1;
  for (;;) {
    option_key_flags().help_topic = 2;
    draw_items(current);
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) {
      // Earlier choices are dropped too, not just those made in this visit, and the count of -1
      // replaces any former set size.
      d.transformations.fill(1);
      d.expanded_count = -1;
      return 1;
    }
    int toggle = 0;
    if (kind == 1) {
      if (key == scan_key::kUp) current = current == 1 ? kTransformationCount : current - 1;
      else if (key == scan_key::kDown) current = current % kTransformationCount + 1;
      else if (key == scan_key::kIns) toggle = current;
      else if (key == scan_key::kHome) current = 1;
      else if (key == scan_key::kEnd) current = kTransformationCount;
    } else if (key == key_code::kEnter) {
      // Runs even with nothing chosen; the expanded count then equals the number of selected
      // variables, up to the cap.
      extend_variable_set(data_description().value_width == 8 ? 8 : 4);
      return 0;
    } else if (key == ' ') {
      toggle = current;
    } else if (key >= '0' && key <= '9') {
      toggle = key == '0' ? 10 : key - '0';
      current = toggle;
    }
    if (toggle != 0) {
      std::int16_t& sw = d.transformations[static_cast<std::size_t>(toggle - 1)];
      // Any value other than 2 counts as off and becomes 2.
      sw = sw == 2 ? 1 : 2;
    }
  }
}

}  // namespace qta
