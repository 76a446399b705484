// qtavtext: the text-file viewer that the modules start on a report or any
// other file that is neither a data nor a selection file.
//
// One argument, a DOS-style file name. The file is read whole and shown in
// the pager, its bytes as their code-page-437 glyphs. Esc ends with 0; a file
// that cannot be opened or read ends with 1 and the reason on stderr.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "shell/screen/text_pager.h"
#include "shell/screen/viewer_frame.h"
#include "shell/startup/shell_hooks.h"

namespace {

using namespace qta;

constexpr std::string_view kProgram = "qtavtext";
constexpr std::uint32_t kReadChunk = 32000;

// The whole file, or the DOS error code of the failure.
int read_whole_file(std::string_view name, std::string& bytes) {
  io_error_word() = 0;
  const DosHandle h = open_file_rw(name);
  if (h == kClosedHandle) return io_error_word() ? io_error_word() : kDosFileNotFound;
  const std::int64_t size = file_size(h);
  std::vector<std::byte> chunk(kReadChunk);
  std::uint32_t at = 0;
  int error = size < 0 ? kDosReadFault : 0;
  while (error == 0 && at < size) {
    const std::int32_t n = read_file_at(h, at, chunk);
    if (n < 0) error = io_error_word() ? io_error_word() : kDosReadFault;
    if (n <= 0) break;
    bytes.append(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(n));
    at += static_cast<std::uint32_t>(n);
  }
  close_file(h);
  return error;
}

}  // namespace

int main(int argc, char** argv) {
  install_shell_hooks();
  if (argc != 2) end_viewer_with_error(kProgram, "expects one file name");
  const std::string name = argv[1];
  std::string bytes;
  if (const int error = read_whole_file(name, bytes); error != 0)
    end_viewer_with_error(kProgram, name + ": " + std::string(dos_error_text(error)));
  prepare_viewer_screen();
  const std::vector<std::string> lines = split_text_lines(bytes);
  show_text_pages(name, lines);
  end_viewer();
}
