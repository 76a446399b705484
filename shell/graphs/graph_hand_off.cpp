// The graph hand-off: the state loop of the in-memory road and the file road.
//
// The record set is laid out afresh in the arena before every program and
// read back after it, so what a program changes (its state byte, error word,
// points) is in the module's record when the next one starts. There is no
// driver manager here: its preparation and release have nothing to do.
#include "shell/graphs/graph_hand_off.h"

#include <cstdio>
#include <string>

#include "platform/child_process.h"
#include "platform/dos_files.h"
#include "platform/memory_arena.h"
#include "platform/video_memory.h"
#include "shell/core/units.h"
#include "shell/graphs/graph_arena_image.h"
#include "shell/graphs/graph_files.h"
#include "shell/graphs/program_launcher.h"
#include "shell/core/module_hooks.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

GraphProgramRunner g_runner = nullptr;
constexpr std::int32_t kInMemoryThreshold = 150000;
constexpr int kMetafileNames = 10000;

int start(std::string_view program, std::string_view argument) {
  return g_runner ? g_runner(program, argument) : run_program(program, argument);
}

template <std::size_t N>
void put_text(std::array<char, N>& field, std::string_view text) {
  field.fill('\0');
  std::copy_n(text.begin(), std::min(text.size(), N - 1), field.begin());
}

template <std::size_t N>
std::string text_of(const std::array<char, N>& field) {
  std::size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return std::string(field.data(), n);
}

void ensure_environment_table(GraphRecordSet& g) {
  if (g.environment.orientation[0] == '\0') put_text(g.environment.orientation, "ORIENTATION=portrait ");
  if (g.environment.meta_output[0] == '\0')
    put_text(g.environment.meta_output, "METAOUTPUT=meta0000.cgm          ");
}

// The fields both roads set before the record is handed over.
void set_hand_off_fields(GraphRecordSet& g) {
  GraphState& s = g.state;
  s.error_word = 0;
  s.lead_zero = 0;
  s.version = 'G';
  s.long_text_count = s.short_text_count = 0;
  s.item_count = 0;
  s.byte_128 = 0;
  s.byte_134 = 10;
  s.byte_136 = 39;
  s.byte_137 = 82;
  s.hand_off_marks = {0xFF, 0xFF};
  s.colour_flag = display_adapter() == DisplayAdapter::kMonochrome ? 0 : 1;
  s.byte_147 = 0;
  s.byte_129 = 4;
  for (int k = 1; k <= 9; ++k) {
    g.slot(k).item_present = 0;
    g.slot(k).text_length = 0;
  }
  s.words_138 = {0, 0, 0};
  s.bytes_144 = {0, 1, 2};
  g.colours = colour_settings().attribute;
  g.items.clear();
  ensure_environment_table(g);
}

// Places the record, runs the program on it and takes the record back.
int run_on_record(std::string_view program) {
  GraphRecordSet& g = graph_records();
  const PlacedGraph placed = place_graph_in_arena(g);
  if (placed.block == 0) {
    g.state.error_word = -2;
    return 1;
  }
  const int rc = start(program, graph_address_text(placed.record));
  GraphRecordSet back;
  back.defaults = g.defaults;
  if (read_graph_from_arena(own_arena_span, placed.record, back)) {
    back.environment = g.environment;
    back.work = g.work;
    g = std::move(back);
  } else {
    g.state.error_word = -1;
    g.state.state = 9;
  }
  free_dos_block(placed.block);
  return rc;
}

void run_graph_program(std::string_view program) {
  const int rc = run_on_record(program);
  if (rc == -1) handle_graph_program_error(static_cast<std::int16_t>(last_start_error()));
  else if (rc == 1) handle_graph_program_error(graph_records().state.error_word);
}

// The display program gets the page orientation and a free metafile name
// in its environment.
void run_graph_display() {
  GraphRecordSet& g = graph_records();
  ensure_environment_table(g);
  put_text(g.environment.orientation,
           g.page.orientation == 1 ? "ORIENTATION=landscape" : "ORIENTATION=portrait ");
  std::string meta = text_of(g.environment.meta_output);
  for (int tries = 0; tries < kMetafileNames; ++tries) {
    std::string name = meta.substr(meta.find('=') + 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (file_exists(name) == 0) break;
    char buf[40];
    std::snprintf(buf, sizeof buf, "METAOUTPUT=meta%04d.cgm", metafile_counter());
    meta = buf;
    metafile_counter() = static_cast<std::int16_t>((metafile_counter() + 1) % kMetafileNames);
  }
  put_text(g.environment.meta_output, meta);
  for (const std::string& entry : {text_of(g.environment.orientation), text_of(g.environment.meta_output),
                                  text_of(g.environment.further[0]), text_of(g.environment.further[1]),
                                  text_of(g.environment.further[2])}) {
    const auto eq = entry.find('=');
    if (entry.empty() || eq == std::string::npos) continue;
    set_child_environment(entry.substr(0, eq), entry.substr(eq + 1));
  }
  run_graph_program("qpl_see.exe");
}

// The disk report file, for a graph program that prints into it.
void offer_report_file(bool to_report_file) {
  std::string report;
  const DosHandle h = unit_table().handle_of(6);
  if (to_report_file && h >= 0) report = std::string(handle_host_path(h));
  set_child_environment("QTA_GRAPH_OUTPUT", report);
}

// After a program appended its picture to the report file, the report
// goes on behind it.
void follow_report_file(bool to_report_file) {
  const DosHandle h = unit_table().handle_of(6);
  if (!to_report_file || h < 0) return;
  const std::int64_t size = file_size(h);
  if (size >= 0) unit_table().position_of(6) = static_cast<std::int32_t>(size);
}

}  // namespace

void set_graph_program_runner(GraphProgramRunner runner) { g_runner = runner; }

std::int16_t& metafile_counter() {
  static std::int16_t counter = 0;
  return counter;
}

void prepare_empty_series() {
  GraphRecordSet& g = graph_records();
  for (int k = 1; k <= kSeriesSlots; ++k) {
    PointChunk c = unset_chunk(15);
    g.chain(k) = PointChain{std::move(c)};
    g.slot(k).second_count = 0;
    g.slot(k).total_points = 15;
  }
}

void handle_graph_program_error(std::int16_t code) {
  GraphRecordSet& g = graph_records();
  const char* text = nullptr;
  switch (code) {
    case 2: text = "File not found"; break;
    case 7: text = "Too big environment"; break;
    case 8: text = "Not executable file"; break;
    case 12: text = "Not enough memory"; break;
    default: break;
  }
  if (text) {
    show_graphics_error(text);
    g.state.state = 4;
    return;
  }
  g.state.state = (code >= 600 && code <= 699) ? 23 : 9;
  if (run_on_record("qpl_err1.exe") != 0) {
    show_graphics_error("Insufficient DOS work space");
    graph_records().state.state = 4;
  }
}

int run_graph_program_loop() {
  GraphRecordSet& g = graph_records();
  share_memory_arena_with_children();
  // Preparation: the record must fit in the arena's first megabyte.
  const PlacedGraph trial = place_graph_in_arena(g);
  if (trial.block == 0) {
    g.state.error_word = -2;
    handle_graph_program_error(-1);
    return 1;
  }
  free_dos_block(trial.block);
  if (g.state.state == 0xFF) g.state.state = 3;
  for (int run = 0; run < kMaxGraphProgramRuns; ++run) {
    switch (g.state.state) {
      case 1: case 2: case 28:
        run_graph_display();
        break;
      case 3: case 5: case 6: case 7: case 8: case 12: case 19: case 20: case 23: case 25: case 29: case 30:
        run_graph_program("qpl_util.exe");
        break;
      case 4:
        return 0;
      case 9: case 10: case 11:
        run_graph_program("qpl_lay.exe");
        break;
      case 13: case 14: case 15: case 16:
        run_graph_program("qpl_grhe.exe");
        break;
      case 22:
        prepare_empty_series();
        g.state.state = 10;
        run_graph_program("qpl_lay.exe");
        break;
      default:
        // No program belongs to this state: the graph cannot go on.
        return 1;
    }
  }
  return 1;
}

int hand_graph_in_memory() {
  GraphRecordSet& g = graph_records();
  set_hand_off_fields(g);
  g.page.orientation = 0xFF;
  g.page.reserved = 0xFF;
  g.page.reals.fill(unset_real());
  g.state.setting_89 = 0;
  put_text(g.file_name, " ");
  const bool to_report_file = g.state.print_mode == 3;
  offer_report_file(to_report_file);
  const int rc = run_graph_program_loop();
  follow_report_file(to_report_file);
  return rc;
}

int show_saved_graph() {
  GraphRecordSet& g = graph_records();
  set_hand_off_fields(g);
  if (profile_exists(kProfileName) != 1 && write_default_profile() != 0) show_graphics_error(" profile create ");
  if (load_graph_profile(kProfileName, g) != 0) show_graphics_error(" profiler load ");
  put_text(g.file_name, kSavedGraphName);
  g.state.state = 28;
  const int written = write_saved_graph(g);
  if (written != 0) {
    // A missing or cut file must not be shown as the graph.
    char text[48];
    std::snprintf(text, sizeof text, " LASTPLOT.QPL not written (%d) ", written);
    show_graphics_error(text);
    delete_file(kSavedGraphName);
    return 0;
  }
  static constexpr const char* kOptions[] = {"/7", "/8", "/9"};
  const int mode = query_viewer_display_mode();
  offer_report_file(mode == 3);
  const int rc = run_program("view_n.exe", kSavedGraphName, kOptions[mode - 1]);
  if (rc == -1 || (rc == 1 && find_installed_program("view_n").empty())) show_graphics_error(" load impossible ");
  follow_report_file(mode == 3);
  delete_file(kSavedGraphName);
  return 0;
}

int hand_graph_to_programs() {
  switch (device_settings().start_mode) {
    case 0:
      return has_free_dos_memory(kInMemoryThreshold) ? hand_graph_in_memory() : show_saved_graph();
    case 1:
      return show_saved_graph();
    case 2:
      return hand_graph_in_memory();
    default:
      return 0;
  }
}

}  // namespace qta
