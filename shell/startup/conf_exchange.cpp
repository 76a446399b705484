// Reading and writing conf_qta.
//
// The file is written under a temporary name and put in place of "conf_qta"
// (of the file it links to, when it is a link) only when whole, so that a
// failed write leaves the previous file whole for the main menu.
#include "shell/startup/conf_exchange.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/dos_files.h"
#include "platform/host_path.h"
#include "platform/io_error.h"
#include "platform/video_memory.h"
#include "shell/data/file_names.h"
#include "shell/core/units.h"
#include "shell/core/number_fields.h"
#include "shell/core/report_state.h"
#include "shell/startup/batch_link.h"
#include "shell/startup/module_frame.h"
#include "shell/data/case_reader.h"
#include "shell/output/report_line.h"
#include "shell/screen/keyboard_macro_state.h"
#include "shell/screen/mouse_settings.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Carries the module's settings from one program to the next in a file of fixed-length lines with
// fields at fixed columns. Both directions pass each line through one shared work line. Six lines
// come first; a report line and a macro line follow only when the settings words call for them, so
// reader and writer must apply the same conditions in the same order. A main line that cannot be
// read brings in the defaults, while a number that cannot be parsed falls back alone. The writer
// commits the new file only after all its lines succeeded.
constexpr char kExchangeName[] = "conf_qta";

// Value of each settings word when it cannot be read (D6: the no-file value).
constexpr std::array<std::int16_t, 14> kNoFileWords{1, 1, 1, 2, 0, 1, 0, 0, 0, 0, 555, 25 | 25 << 8, 0, 0};

// Each read or build overwrites this one buffer, so the fields of a line must be taken before the
// next line is touched.
TextWorkBuffer& line() { return text_work_buffer(); }

void blank_line() { line().line.fill(' '); }

// Copies work-line columns first..first + n - 1 into a text field.
template <std::size_t N>
void take_columns(FixedText<N>& field, int first, int n) {
  // Clearing first gives a field longer than n a clean tail. A request wider than the field is cut
  // to N, so it cannot overrun.
  field.clear();
  std::copy_n(line().line.begin() + (first - 1), std::min<std::size_t>(static_cast<std::size_t>(n), N),
              field.bytes.begin());
}

template <std::size_t N>
void put_columns(const FixedText<N>& field, int first, int n) {
  std::copy_n(field.bytes.begin(), std::min<std::size_t>(static_cast<std::size_t>(n), N),
              line().line.begin() + (first - 1));
}

std::int16_t read_word(int first, int last, std::int16_t fallback) {
  std::int16_t v;
  // Only a failed parse gives the fallback. A number that parses but lies out of range comes
  // through, and apply_clamps limits some of the words later.
  return parse_int2_from_line(first, last, v) ? v : fallback;
}

void put_number(std::int32_t value, int column, int width) {
  // The output field is shared state: its position, width and flags are overwritten here and not
  // put back.
  OutputField& f = output_field();
  f.position = static_cast<std::int16_t>(column);
  f.width = static_cast<std::int16_t>(width);
  f.flags = field_flag::kIntoReportLine;
  put_int4(value);
}

std::int16_t clamp16(std::int16_t v, int lo, int hi) { return static_cast<std::int16_t>(std::clamp<int>(v, lo, hi)); }

bool is_empty_name(const FixedText<40>& name) {
  // Both paddings count as empty, because lines are padded with blanks while check_directory pads
  // with zero bytes.
  return std::all_of(name.bytes.begin(), name.bytes.end(), [](char c) { return c == ' ' || c == '\0'; });
}

void apply_defaults() {
  SharedSettings& s = shared_settings();
  PathSettings& p = path_settings();
  s.job_header.clear();
  FixedText<40> from_directory;
  std::copy_n(p.data_directory.bytes.begin(), 31, from_directory.bytes.begin());
  s.input_file_name = from_directory;
  s.selection_file_name = from_directory;
  p.dbm_file_name.clear();
  std::copy_n(from_directory.bytes.begin(), 40, p.dbm_file_name.bytes.begin());
  // Words 5, 7, 8 and 12 to 14 are not reset, so after a late failure they keep what was read into
  // them.
  s.word(1) = 1;
  s.word(2) = 1;
  s.word(3) = 1;
  s.word(4) = 2;
  s.word(6) = 1;
  s.word(9) = 0;
  s.word(10) = 0;
  s.word(11) = 555;
  ReportPageState& r = report_page_state();
  r.line_width = 79;
  r.current_line = 1;
  r.page_number = 1;
  r.set_page_end_word(3085);
  r.printer_char_switch = 2;
  r.page_length = 60;
  sound_factor() = 1.0f;
  MouseSettings& m = mouse_settings();
  m.double_click_wait = 5000;
  m.horizontal_sensitivity = 5;
  m.vertical_sensitivity = 5;
  io_error_word() = 0;
}

void finish_reading() {
  close_unit(kExchangeUnit);
  // The first report line of the module starts from a blank line.
  blank_line();
  // The trap may be armed from before, and it is armed only once.
  if (!break_trap_armed()) arm_break_trap();
}

// The 14 settings words of line 5.
void read_settings_words() {
  SharedSettings& s = shared_settings();
  // Each word has five columns: word 1 is in columns 1 to 5 and word 14 in 66 to 70.
  for (int k = 1; k <= 14; ++k)
    s.word(k) = read_word(5 * k - 4, 5 * k, kNoFileWords[static_cast<std::size_t>(k - 1)]);
}

void read_line_6() {
  SharedSettings& s = shared_settings();
  FixedText<40> work;
  take_columns(work, 1, 10);
  // check_directory may rewrite its argument with a separator at the end, so it works on a copy
  // and the work directory keeps the text as it stands in the file.
  FixedText<40> probe = work;
  if (!work.is_blank() && check_directory(probe) == 0) {
    take_columns(s.work_directory, 1, 10);
  } else {
    s.work_directory.clear();
    s.word(kWorkFileLocation) = 1;
  }
  ColourSettings& c = colour_settings();
  const bool mono = saved_system_state().monochrome != 0;
  for (int k = 1; k <= 7; ++k) {
    // Seven fields of four columns start at column 11, the last being 35 to 38. A field that
    // cannot be parsed keeps the present colour.
    std::int16_t v = read_word(11 + 4 * (k - 1), 14 + 4 * (k - 1), c.colour(k));
    // On a monochrome display colour 6 becomes 112 and the others one of two values: 14 turns into
    // 15, and 3 into 7.
    if (mono) v = k == 6 ? 112 : (v > 8 ? 15 : 7);
    c.colour(k) = static_cast<std::uint8_t>(v);
  }
  ReportPageState& r = report_page_state();
  // The empty slot stands for the page end word, which is stored through its setter instead of a
  // pointer.
  std::int16_t* printer_words[] = {&r.line_width, &r.current_line, &r.page_number, nullptr,
                                   &r.printer_char_switch, &r.page_length};
  const std::int16_t no_file[] = {79, 1, 1, 3085, 2, 60};
  for (int k = 0; k < 6; ++k) {
    std::int16_t v = read_word(39 + 5 * k, 43 + 5 * k, no_file[k]);
    if (printer_words[k]) *printer_words[k] = v;
    else r.set_page_end_word(v);
  }
  DeviceSettings& d = device_settings();
  std::int16_t* device_words[] = {&d.printer_number, &d.start_mode, &d.third_word};
  for (int k = 0; k < 3; ++k) *device_words[k] = read_word(69 + 2 * k, 70 + 2 * k, *device_words[k]);
}

void read_report_output_line() {
  SharedSettings& s = shared_settings();
  std::int16_t& destination = s.word(kOutputDestination);
  // The clamp cannot wait for apply_clamps, because this value decides whether a report line is
  // read at all.
  destination = clamp16(destination, 1, 3);
  if (destination != 2 && destination != 3) return;
  const int unit = destination == 2 ? 6 : 7;
  report_page_state().output_unit = static_cast<std::int16_t>(unit);
  // The call uses up the report line even when the file cannot be opened, so the macro line is
  // still the next one read.
  const int failed = open_file_from_exchange_line(unit);
  // A disk file that cannot be opened sends the output back to destination 1. A failed printer
  // keeps destination 3 and its name is still taken below.
  if (failed && destination == 2) {
    destination = 1;
    return;
  }
  if (!failed && destination == 3 && !is_printer_handle(unit_table().handle_of(unit))) {
    // A disk report's name left with the printer chosen (F4 cycled on, the
    // program left before printing): opened as the printer it would be
    // written over from its start. The module opens the printer itself.
    close_unit(unit);
    report_file_name() = FixedText<42>("prn");
    return;
  }
  report_file_name().clear();
  // The name comes from the line that open_file_from_exchange_line has read, so no other line may
  // be read in between.
  std::copy_n(line().line.begin(), 42, report_file_name().bytes.begin());
  select_report_line_chars();
}

void read_macro_line() {
  SharedSettings& s = shared_settings();
  KeyboardMacroState& m = keyboard_macro_state();
  m.playing = 0;
  std::int16_t& flags = s.word(kMacroFlags);
  // With flags 0 the writer adds no macro line, so none may be read here.
  if (flags == 0) return;
  if (open_file_from_exchange_line(9) != 0) {
    // Clears only bits 0 and 1, playing and recording; the other bits stay.
    flags = static_cast<std::int16_t>(flags & ~3);
    return;
  }
  take_columns(m.macro_file_name, 1, 41);
  m.playing = flags & 1;
  m.recording = (flags >> 1) & 1;
  // This needs the file open on unit 9 with its saved position set, since the job record is looked
  // for at that position.
  read_batch_job_record();
}

void apply_clamps() {
  SharedSettings& s = shared_settings();
  ReportPageState& r = report_page_state();
  // Only 2573 and 3085 are accepted; any other value becomes 3085.
  if (r.page_end_word() != 2573) r.set_page_end_word(3085);
  s.word(kWorkFileLocation) = clamp16(s.word(kWorkFileLocation), 1, 3);
  s.word(kOutputDestination) = clamp16(s.word(kOutputDestination), 1, 3);
  s.word(kSelectionState) = clamp16(s.word(kSelectionState), 2, 3);
  r.line_width = clamp16(r.line_width, 79, 220);
  s.word(kReportStyle) = clamp16(s.word(kReportStyle), 1, 4);
  s.word(kKeepScreen) = clamp16(s.word(kKeepScreen), 0, 1);

  // Screen rows: a byte other than 25 asks for the long screen.
  std::int16_t& rows = s.word(kScreenRowsWord);
  // The word holds two row counts, one in each byte. 6425 has 25 in both and passes unchanged; any
  // other byte is replaced by the long screen's row count.
  int low = rows & 0xFF, high = (rows >> 8) & 0xFF;
  if (low != 25) low = long_screen_rows();
  if (high != 25) high = long_screen_rows();
  rows = static_cast<std::int16_t>(low | high << 8);

  // Three decimal digits hold three settings. 507 gives sensitivity 5, a tens digit of 0 raised to
  // 1 and so a wait of 1000, and a sound factor of 7/9. A negative word gives the lowest value of
  // each.
  const int v = s.word(kTimingDigits);
  const int units = std::clamp(v % 10, 0, 9);
  const int tens = std::clamp((v / 10) % 10, 1, 9);
  const int hundreds = std::clamp((v / 100) % 10, 1, 9);
  sound_factor() = static_cast<float>(units) / 9.0f;
  MouseSettings& m = mouse_settings();
  m.horizontal_sensitivity = static_cast<std::int16_t>(hundreds);
  m.vertical_sensitivity = static_cast<std::int16_t>(hundreds);
  m.double_click_wait = static_cast<std::int16_t>(1000 * tens);
}

// For this module the two file names change places in the file. Reader and writer both ask here,
// so the exchange on one side undoes the other.
bool is_bdm_module() { return shared_settings().name_words.first_upper.trimmed() == "BDM"; }

}  // namespace

int read_exchange_line() {
  UnitTable& t = unit_table();
  t.byte_count = kExchangeLineBytes;
  // A line is a fixed number of bytes and its end is not searched for, so one line of another
  // length would shift all that follow.
  return read_unit_block(kExchangeUnit, std::as_writable_bytes(std::span(line().line)).first(kExchangeLineBytes));
}

int write_exchange_line() {
  auto& l = line().line;
  // Cleared fields can leave zero bytes in the line. They become blanks in columns 1 to 79, and
  // columns 80 and 81 then take the line end.
  std::replace(l.begin(), l.begin() + 79, '\0', ' ');
  l[79] = '\r';
  l[80] = '\n';
  unit_table().byte_count = kExchangeLineBytes;
  return write_unit_block(kExchangeUnit, std::as_bytes(std::span(l)).first(kExchangeLineBytes));
}

int open_file_from_exchange_line(int unit) {
  if (is_invalid_unit(unit)) return 1;
  unit_table().position_of(unit) = 0;
  if (read_exchange_line() != 0) return 1;
  FileName name;
  take_columns(name, 1, 40);
  if (normalise_file_name(name) != 0) return 1;
  io_error_word() = 0;
  open_unit(unit, name);
  // Success is judged by the handle; the error word is cleared so that a failed open does not show
  // up in a later check.
  if (unit_table().handle_of(unit) == kClosedHandle) {
    io_error_word() = 0;
    return 1;
  }
  std::int32_t position = 0;
  // Columns 41 to 50 hold the file position. If it is missing or negative the unit is closed
  // again, so a failure does not leave the file open.
  if (!parse_int4_from_line(41, 50, position) || position < 0) {
    close_unit(unit);
    return 1;
  }
  unit_table().position_of(unit) = position;
  return 0;
}

int write_file_position_line(int unit, const FixedText<40>& name) {
  blank_line();
  put_columns(name, 1, 40);
  put_number(is_invalid_unit(unit) ? 0 : unit_table().position_of(unit), 41, 10);
  return write_exchange_line();
}

void check_settings_file_name(FixedText<40>& name, std::int16_t& state) {
  if (state > 1) {
    // The name is completed in a copy, so one that cannot be completed is not left half changed.
    FileName completed = name;
    if (is_empty_name(name) || normalise_file_name(completed) != 0) state = 1;
    else name = completed;
  }
  // This is a test of its own because the step above may just have lowered the state to 1. The
  // name then holds only the data directory, with no file.
  if (state == 1) {
    name.clear();
    std::copy_n(path_settings().data_directory.bytes.begin(), 31, name.bytes.begin());
  }
}

int check_directory(FixedText<40>& text) {
  // On success the text may be rewritten to end in a separator; on failure it is left as it was.
  // It is read up to the first blank or zero byte.
  std::array<char, 41> work{};
  int n = 0;
  while (n < 40 && text.bytes[static_cast<std::size_t>(n)] != ' ' && text.bytes[static_cast<std::size_t>(n)] != '\0') {
    work[static_cast<std::size_t>(n)] = text.bytes[static_cast<std::size_t>(n)];
    ++n;
  }
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if ((n == 2 || (n == 3 && (work[2] == '\\' || work[2] == '/'))) && work[1] == ':' && letter(work[0])) {
    // The mask turns a small letter into a capital, so "c:" gives drive 3 and passes when there
    // are at least three logical drives. The drive itself is not looked at.
    int drive = (work[0] & 0xDF) - 'A' + 1;
    return drive <= logical_drive_count() ? 0 : 1;
  }
  // Host paths separate with '/'; the text keeps whichever the user wrote.
  bool backslash = std::find(work.begin(), work.begin() + n, '\\') != work.begin() + n;
  // A separator at the end is taken off before the attributes are asked for, but a lone "/" must
  // stay, as it names the root.
  if (n > 1 && (work[static_cast<std::size_t>(n - 1)] == '\\' || work[static_cast<std::size_t>(n - 1)] == '/'))
    work[static_cast<std::size_t>(--n)] = '\0';
  std::uint16_t attributes = 0;
  if (n == 0 || get_file_attributes(std::string_view(work.data(), static_cast<std::size_t>(n)), attributes) != 0) {
    io_error_word() = 0;
    return 1;
  }
  if (!(attributes & kAttrDirectory)) return 1;
  // One byte of the 40 is needed for the separator added below, so a name of 39 characters is the
  // longest that fits.
  if (n >= 40) return 1;
  // The separator follows the user's style: "a\b" becomes "a\b\", while a plain "tmp" gets "/".
  // The root already is one and gets no second.
  if (!(n == 1 && (work[0] == '/' || work[0] == '\\'))) work[static_cast<std::size_t>(n++)] = backslash ? '\\' : '/';
  text.bytes.fill('\0');
  std::copy_n(work.begin(), n, text.bytes.begin());
  return 0;
}

int read_exchange_file() {
  SharedSettings& s = shared_settings();
  PathSettings& p = path_settings();
  UnitName name(kExchangeName);
  open_unit(kExchangeUnit, name);
  if (unit_table().handle_of(kExchangeUnit) == kClosedHandle) {
    apply_defaults();
    finish_reading();
    return 1;
  }
  auto fail = [&] {
    apply_defaults();
    finish_reading();
    return 1;
  };
  if (read_exchange_line() != 0) return fail();
  take_columns(s.job_header, 1, 79);
  if (read_exchange_line() != 0) return fail();
  take_columns(p.dbm_file_name, 1, 41);
  if (read_exchange_line() != 0) return fail();
  take_columns(s.input_file_name, 1, 40);
  // A blank in column 41 means that no directory was given; the blanks are taken over without a
  // check.
  if (line().at(41) == ' ') {
    take_columns(p.data_directory, 41, 30);
  } else {
    FixedText<40> directory;
    take_columns(directory, 41, 40);
    if (check_directory(directory) == 0) {
      std::copy_n(directory.bytes.begin(), 30, p.data_directory.bytes.begin());
    } else {
      p.data_directory.clear();
    }
  }
  if (is_bdm_module()) {
    for (int i = 0; i < 40; ++i) std::swap(p.dbm_file_name.bytes[static_cast<std::size_t>(i)],
                                           s.input_file_name.bytes[static_cast<std::size_t>(i)]);
  }
  if (read_exchange_line() != 0) return fail();
  take_columns(s.selection_file_name, 1, 40);
  std::int16_t count = 0;
  // The list in memory is replaced only for a count from 1 to 10. Ten is also what the line can
  // hold: the tenth number stands in columns 78 and 79.
  if (parse_int2_from_line(58, 59, count) && count >= 1 && count <= 10) {
    MenuModuleList& list = menu_module_list();
    list.count = count;
    for (int i = 0; i < count; ++i) {
      std::int16_t m = read_word(60 + 2 * i, 61 + 2 * i, 1);
      list.modules[static_cast<std::size_t>(i)] = clamp16(m, 1, 32);
    }
  }
  if (read_exchange_line() != 0) return fail();
  read_settings_words();
  if (read_exchange_line() != 0) return fail();
  read_line_6();
  // The report line comes before the macro line in the file. Both readers depend on the settings
  // words, which must have been read by now.
  read_report_output_line();
  read_macro_line();
  apply_clamps();
  s.word(kInputFileState) = clamp16(s.word(kInputFileState), 1, 3);
  // The states must be clamped before this, because the check compares them with 1.
  check_settings_file_name(s.input_file_name, s.word(kInputFileState));
  check_settings_file_name(s.selection_file_name, s.word(kSelectionState));
  // The job header on line 1 was made for the file open at the last exit.
  if (s.word(kInputFileState) > 1 && !s.job_header.is_blank()) s.job_header_file = s.input_file_name;
  else s.job_header_file.clear();
  WeightState& w = weight_state();
  // The word holds both switch and number: 0 or less means off, and the variable then rests at 1.
  if (s.word(kWeightVariable) > 0) {
    w.on = true;
    w.variable = s.word(kWeightVariable);
  } else {
    w.on = false;
    w.variable = 1;
  }
  finish_reading();
  return 0;
}

int write_exchange_file() {
  SharedSettings& s = shared_settings();
  const KeyboardMacroState& m = keyboard_macro_state();
  std::int16_t& macro_flags = s.word(kMacroFlags);
  macro_flags = static_cast<std::int16_t>(macro_flags & ~3);
  // Recording wins over playing when both are set, so only one of the two bits is written.
  if (m.recording) macro_flags = 2;
  else if (m.playing) macro_flags = 1;

  io_error_word() = 0;
  // This applies to the next create of the unit, so it must stand before create_unit.
  replace_on_next_create(kExchangeUnit);
  create_unit(kExchangeUnit, UnitName(kExchangeName));
  if (unit_table().handle_of(kExchangeUnit) == kClosedHandle) {
    io_error_word() = 0;
    return 1;
  }
  const PathSettings& p = path_settings();
  const bool bdm = is_bdm_module();
  bool failed = false;
  auto emit = [&](auto build) {
    // After the first failed line the rest are skipped and the flag stays set, which also keeps
    // the commit below from running.
    if (failed) return;
    blank_line();
    build();
    failed = write_exchange_line() != 0;
  };
  emit([&] { put_columns(s.job_header, 1, 79); });
  emit([&] {
    if (bdm) put_columns(s.input_file_name, 1, 40);
    else put_columns(p.dbm_file_name, 1, 41);
  });
  emit([&] {
    if (bdm) put_columns(p.dbm_file_name, 1, 40);
    else put_columns(s.input_file_name, 1, 40);
    put_columns(p.data_directory, 41, 30);
  });
  emit([&] {
    put_columns(s.selection_file_name, 1, 40);
    const MenuModuleList& list = menu_module_list();
    put_number(list.count, 58, 2);
    for (int i = 0; i < list.count && i < 10; ++i) put_number(list.modules[static_cast<std::size_t>(i)], 60 + 2 * i, 2);
  });
  emit([&] {
    const WeightState& w = weight_state();
    // The weight state is put back into its word before the loop below writes the words; off is
    // stored as 0, as the reader expects.
    s.word(kWeightVariable) = w.on ? w.variable : 0;
    ReportPageState& r = report_page_state();
    // This has to happen before the next line is built, because current_line is written there.
    if (r.current_line == 4) r.current_line = 5;
    for (int k = 1; k <= 14; ++k) put_number(s.word(k), 5 * k - 4, 5);
  });
  emit([&] {
    put_columns(s.work_directory, 1, 10);
    for (int k = 1; k <= 7; ++k) put_number(colour_settings().colour(k), 11 + 4 * (k - 1), 4);
    const ReportPageState& r = report_page_state();
    const std::int32_t printer_words[] = {r.line_width, r.current_line, r.page_number, r.page_end_word(),
                                          r.printer_char_switch, r.page_length};
    for (int k = 0; k < 6; ++k) put_number(printer_words[k], 39 + 5 * k, 5);
    const DeviceSettings& d = device_settings();
    const std::int32_t device_words[] = {d.printer_number, d.start_mode, d.third_word};
    for (int k = 0; k < 3; ++k) put_number(device_words[k], 69 + 2 * k, 2);
  });
  // The same condition as in read_report_output_line: destinations 2 and 3 have a report line, 1
  // has none.
  if (!failed && s.word(kOutputDestination) > 1) {
    FixedText<40> name;
    std::copy_n(report_file_name().bytes.begin(), 40, name.bytes.begin());
    failed = write_file_position_line(6, name) != 0;
  }
  if (!failed && macro_flags != 0) {
    close_unit(9);
    FixedText<40> name;
    std::copy_n(m.macro_file_name.bytes.begin(), 40, name.bytes.begin());
    failed = write_file_position_line(9, name) != 0;
  }
  // Closing follows in either case, but without the commit the new file does not take the place of
  // the old one.
  if (!failed) failed = commit_unit(kExchangeUnit) != 0;
  close_unit(kExchangeUnit);
  io_error_word() = 0;
  return failed ? 1 : 0;
}

}  // namespace qta
