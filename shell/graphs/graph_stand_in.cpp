// The stand-in graph programs.
#include "shell/graphs/graph_stand_in.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/dos_files.h"
#include "platform/dos_keyboard.h"
#include "platform/dos_system.h"
#include "platform/memory_arena.h"
#include "platform/video_memory.h"
#include "shell/core/byte_codec.h"
#include "shell/core/units.h"
#include "shell/graphs/graph_arena_image.h"
#include "shell/graphs/graph_files.h"
#include "shell/graphs/program_launcher.h"

namespace qta {
namespace {

// Draws a graph as SVG and then shows it on the screen or appends it to the printer or a report
// file. run_graph_stand_in chooses between viewer, which loads a saved file, and
// in_memory_program, which reads a record from the parent's arena. Both build a GraphRecordSet
// and, except for qpl_err1, pass its picture to present. The outcome goes back as an exit code;
// the arena path also writes a state byte and an error word into the parent's record once the
// address has been parsed.
constexpr std::int16_t kPictureWriteError = 620;  // the 600 range: the error program is shown it
constexpr std::int32_t kMaxSavedGraphBytes = 8 * 1024 * 1024;
constexpr int kMaxGraphFiles = 10000;

// Append mode writes at the end of an existing file and creates the file if it cannot be opened. A
// short write counts as failure, though the part already written stays.
bool write_bytes(std::string_view path, std::string_view bytes, bool append) {
  DosHandle h = append ? open_file_rw(path) : create_file(path, true);
  if (h < 0 && append) h = create_file(path, true);
  if (h < 0) return false;
  std::int64_t at = append ? file_size(h) : 0;
  // A failed size query is negative and would turn into a huge offset in the unsigned cast below.
  if (at < 0) at = 0;
  const std::int32_t n = write_file_at(h, static_cast<std::uint32_t>(at), std::as_bytes(std::span(bytes)));
  close_file(h);
  return n == static_cast<std::int32_t>(bytes.size());
}

// Shows the picture with a note on the bottom row and waits for a key.
void show_picture(const GraphPicture& picture, const std::string& note) {
  // The loop reads lines[0] to lines[rows - 1], so the picture must have at least as many lines as
  // the screen has rows.
  const int rows = screen_rows();
  const auto lines = draw_character_picture(picture, rows);
  set_output_position(1, 1);
  fill_cells(kScreenColumns * rows, ' ', 0x07);
  for (int r = 1; r <= rows; ++r) {
    set_text_attribute(0x07);
    set_output_position(r, 1);
    put_text(kScreenColumns, lines[static_cast<std::size_t>(r - 1)]);
  }
  // The note is drawn last because it covers the picture's bottom line.
  set_output_position(rows, 1);
  fill_cells(kScreenColumns, ' ', 0x70);
  set_text_attribute(0x70);
  set_output_position(rows, 1);
  // With a long note the cut falls on the key prompt first, and the row cannot overflow.
  const std::string text = (" " + note + "  Press any key... ").substr(0, kScreenColumns);
  put_text(static_cast<int>(text.size()), text);
  set_cursor_position(1, rows + 1);
  wait_keyboard_key();
}

// The picture as report text: 79 columns, CR LF.
std::string picture_text(const GraphPicture& picture) {
  std::string out;
  for (std::string line : draw_character_picture(picture, 25)) {
    // Padding or cutting to 79 comes before the blanks are stripped, so an empty picture line ends
    // up as a bare CR LF.
    line.resize(79);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\r\n";
  }
  return out;
}

// Printer (destination 1) or the report file the module named (3).
bool print_picture(const GraphPicture& picture, bool to_report_file) {
  const char* report = std::getenv("QTA_GRAPH_OUTPUT");
  if (to_report_file && (!report || !*report)) return false;
  return write_bytes(to_report_file ? std::string_view(report) : std::string_view("prn"), picture_text(picture), true);
}

// One graph: SVG, then the screen or the printed picture. 0, or the error word.
std::int16_t present(const GraphPicture& picture, int print_mode) {
  // The SVG is written in the printing modes too. There the picture is printed before a failed SVG
  // is reported, while on the screen path a failed SVG means no picture is shown.
  const std::string svg = write_graph_svg(picture);
  if (print_mode == 1 || print_mode == 3) {
    if (!print_picture(picture, print_mode == 3)) return kPictureWriteError;
    return svg.empty() ? kPictureWriteError : 0;
  }
  if (svg.empty()) return kPictureWriteError;
  show_picture(picture, "Graph written to " + svg + ".");
  return 0;
}

// Each field is written only if the arena gives a long enough span for it, so an address outside
// the arena changes nothing.
void put_state(LinearAddress record, std::uint8_t state, std::int16_t error_word) {
  auto s = parent_arena_span(record + kStateByteOffset, 1);
  if (!s.empty()) s[0] = std::byte{state};
  auto e = parent_arena_span(record + kErrorWordOffset, 2);
  if (e.size() >= 2) put_i16le(e, 0, error_word);
}

std::string error_text(std::int16_t word) {
  switch (word) {
    case -2: return "Not enough memory for the graph";
    case kPictureWriteError: return "The graph could not be written";
    default: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "Graph program error %d", word);
      return buf;
    }
  }
}

int in_memory_program(std::string_view program, int argc, char** argv) {
  LinearAddress record = 0;
  // Without a usable address there is no record to report into, so this failure shows only on
  // stderr and in the exit code.
  if (argc < 2 || !parse_graph_address(argv[1], record)) {
    std::fprintf(stderr, "%.*s: expects the graph record's address\n", static_cast<int>(program.size()), program.data());
    return 1;
  }
  GraphRecordSet set;
  if (!read_graph_from_arena(parent_arena_span, record, set)) {
    put_state(record, 9, -1);
    std::fprintf(stderr, "%.*s: the graph record cannot be read\n", static_cast<int>(program.size()), program.data());
    return 1;
  }
  if (program == "qpl_err1") {
    show_graphics_error(error_text(set.state.error_word));
    // The error word is written back unchanged, so the parent can still read it after state 4.
    put_state(record, 4, set.state.error_word);
    return 0;
  }
  const std::int16_t error = present(graph_picture_of(set), set.state.print_mode);
  if (error != 0) {
    // The state keeps the value read from the record; only the error word tells the parent of the
    // failure.
    put_state(record, set.state.state, error);
    return 1;
  }
  put_state(record, 4, 0);
  return 0;
}

int viewer(int argc, char** argv) {
  if (argc < 2) {
    show_graphics_error("view_n: no graph file");
    return 1;
  }
  const std::string_view option = argc >= 3 ? argv[2] : "/7";
  std::vector<std::uint8_t> bytes;
  DosHandle h = open_file_rw(argv[1]);
  if (h >= 0) {
    const std::int64_t size = file_size(h);
    // The size is checked before the buffer is allocated. A refused size or a partial read leaves
    // bytes empty, which is reported below as an unreadable file.
    if (size > 0 && size <= kMaxSavedGraphBytes) {
      bytes.resize(static_cast<std::size_t>(size));
      if (read_file_at(h, 0, std::as_writable_bytes(std::span(bytes))) != size) bytes.clear();
    }
    close_file(h);
  }
  GraphRecordSet set;
  std::string why;
  if (bytes.empty()) why = "cannot read the graph file";
  else parse_saved_graph(bytes, set, why);
  if (!why.empty()) {
    show_graphics_error(why);
    return 1;
  }
  // An option other than "/8" or "/9" gives the screen.
  const int print_mode = option == "/8" ? 1 : option == "/9" ? 3 : 0;
  const std::int16_t error = present(graph_picture_of(set), print_mode);
  if (error != 0) {
    show_graphics_error(error_text(error));
    return 1;
  }
  return 0;
}

}  // namespace

std::string write_graph_svg(const GraphPicture& picture) {
  const char* env = std::getenv("QTA_GRAPH_DIR");
  std::string dir = env && *env ? env : "";
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::string svg = graph_svg(picture);
  // Gaps are filled: with graph0001.svg and graph0003.svg present, the new file is graph0002.svg.
  // The last number tried is 9999, and a failed write ends the search. The name comes back without
  // the directory.
  for (int i = 1; i < kMaxGraphFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "graph%04d.svg", i);
    const std::string path = dir + name;
    if (file_exists(path)) continue;
    return write_bytes(path, svg, false) ? std::string(name) : std::string();
  }
  return {};
}

int run_graph_stand_in(std::string_view program, int argc, char** argv) {
  const int rc = program == "view_n" ? viewer(argc, argv) : in_memory_program(program, argc, argv);
  close_all_files();
  return rc;
}

}  // namespace qta
