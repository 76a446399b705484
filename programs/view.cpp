// view: the stand-in for the interactive graphics module that F3 of the
// utility panel starts, always with the one marker argument.
//
// It draws no graphs: it says what it is and lists the graph pictures (the
// SVG files the graph programs write) in the graph directory, QTA_GRAPH_DIR
// or else the current directory, so that the user knows where to open them.
// Esc ends with 0; a start without the marker ends with 1 on stderr.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos_find.h"
#include "shell/graphs/program_launcher.h"
#include "shell/screen/text_pager.h"
#include "shell/screen/viewer_frame.h"
#include "shell/startup/shell_hooks.h"

namespace {

using namespace qta;

constexpr std::string_view kProgram = "view";
constexpr std::size_t kNameColumns = 4;
constexpr std::size_t kNameWidth = 19;

}  // namespace

int main(int argc, char** argv) {
  install_shell_hooks();
  if (argc != 2 || std::string_view(argv[1]) != kGraphicsViewerMarker)
    end_viewer_with_error(kProgram, "start it from a QTA program (F3 of the utility panel)");
  const char* env = std::getenv("QTA_GRAPH_DIR");
  std::string dir = env && *env ? env : "";
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::vector<FoundFile> found;
  const int error = find_matching_files(dir + "*.svg", 0, found);
  prepare_viewer_screen();

  std::vector<std::string> lines = {
      " This stand-in draws no graphs of its own. The graph programs write every",
      " graph as an SVG picture, which any web browser shows.",
      "",
      " Graph directory: " + (dir.empty() ? std::string("the current directory") : dir),
      "",
  };
  if (error != 0) {
    lines.push_back(" The directory cannot be read.");
  } else if (found.empty()) {
    lines.push_back(" No graph pictures (*.svg) in it yet.");
  } else {
    lines.push_back(" Graph pictures: " + std::to_string(found.size()));
    std::string row;
    for (std::size_t k = 0; k < found.size(); ++k) {
      std::string entry = "   " + found[k].name;
      entry.resize(std::max(entry.size() + 1, kNameWidth), ' ');
      row += entry;
      if ((k + 1) % kNameColumns == 0 || k + 1 == found.size()) {
        lines.push_back(row);
        row.clear();
      }
    }
  }
  show_text_pages("QTA graphics module", lines);
  end_viewer();
}
