// The stand-in for the package's data-base manager: CSV files in and out.
//
//   qtacsv import DATA.csv OUT.QTA [--width 4|8] [--title TEXT] [--missing CODE] [--sep C]
//   qtacsv export IN.QTA [OUT.csv] [--labels]
//   qtacsv info IN.QTA
//
// Exit code 0 done, 1 refused or failed (the reason on standard error), 2 a
// wrong command line.
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/host_path.h"
#include "shell/data/csv_export.h"
#include "shell/data/csv_import.h"
#include "shell/data/data_file_summary.h"
#include "shell/startup/shell_hooks.h"

namespace {

// Converts CSV text to the package's data files and back, and prints a summary of a data file, all
// without a terminal. main installs the shell hooks and the quiet console, then passes the
// arguments after the command word to one of three command functions, whose result is the exit
// code. Each of them checks its arguments before it touches a file. The data file is then reached
// by entering its directory, so a relative CSV path has to be made absolute before that step.
constexpr std::string_view kUsage =
    "usage: qtacsv import DATA.csv OUT.QTA [--width 4|8] [--title TEXT] [--missing CODE] [--sep C]\n"
    "       qtacsv export IN.QTA [OUT.csv] [--labels]\n"
    "       qtacsv info IN.QTA\n";

// No terminal: a message of the shell that waits for a key goes on at once.
class QuietConsole final : public qta::Console {
 public:
  qta::PcKey wait_key() override { return 0x1C0D; }  // Enter
  qta::PcKey peek_key() override { return qta::key::kNone; }
  std::uint8_t shift_state() override { return 0; }
  void beep() override {}
  bool headless() const override { return true; }
};

int usage(std::string_view why) {
  // A string_view need not end in a null, so each text is printed with its length, which printf
  // wants as an int.
  std::fprintf(stderr, "qtacsv: %.*s\n%.*s", static_cast<int>(why.size()), why.data(), static_cast<int>(kUsage.size()),
               kUsage.data());
  return 2;
}

int fail(std::string_view file, std::string_view why) {
  std::fprintf(stderr, "qtacsv: %.*s: %.*s\n", static_cast<int>(file.size()), file.data(), static_cast<int>(why.size()),
               why.data());
  return 1;
}

std::string base_name(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string absolute(const std::string& path) {
  // Joins a relative path to the directory current at the call, so it must run before
  // enter_directory_of. An empty path stays empty.
  return path.empty() || path[0] == '/' ? path : qta::current_directory() + "/" + path;
}

// Makes the file's directory the current one, so that its name fits the
// shell's 40-character file units: the name in that directory, or "" when
// the directory cannot be entered.
std::string enter_directory_of(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return path;
  // For "/OUT.QTA" the slash is at 0 and the part before it is empty, so the root is named
  // outright.
  if (!qta::change_directory(cut == 0 ? "/" : path.substr(0, cut))) return "";
  // "data/A.QTA" gives "A.QTA". A path that ends in a slash gives "", which the callers refuse
  // too.
  return path.substr(cut + 1);
}

// The output would replace the input it is made from: the user's only copy.
bool output_is_input(const std::string& data_file_name, const std::string& csv_host_path) {
  // The data name has lost its directory by now, so this check holds only after
  // enter_directory_of, and against an absolute CSV path. A name that is not of kind kFile counts
  // as different.
  const qta::HostPath data = qta::host_path(data_file_name);
  return data.kind == qta::HostPath::Kind::kFile && qta::same_host_file(data.path, csv_host_path);
}

constexpr std::string_view kSameFile = "the output would replace the input; give the output another name";

int import_command(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  qta::CsvImportOptions options;
  bool titled = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "--width" || a == "--title" || a == "--missing" || a == "--sep") {
      if (k + 1 == args.size()) return usage(a + " needs a value");
      // Stepping k here consumes the value, so a title that begins with "--" is not taken for an
      // option.
      const std::string& value = args[++k];
      if (a == "--width") {
        if (value != "4" && value != "8") return usage("--width is 4 or 8");
        options.width = value == "4" ? 4 : 8;
      } else if (a == "--title") {
        options.title = value;
        titled = true;
      } else if (a == "--missing") {
        // from_chars accepts a minus but no plus sign, so a leading plus is skipped: "+9" is read
        // as 9. Text left over, as in "9x", makes end differ from e and is refused.
        const char* b = value.data() + (value.starts_with('+') ? 1 : 0);
        const char* e = value.data() + value.size();
        const auto [end, ec] = std::from_chars(b, e, options.missing);
        if (value.empty() || end != e || ec != std::errc{}) return usage("--missing is a number");
      } else {
        // The size counts bytes, so a separator that takes several bytes in UTF-8 is refused as
        // well.
        if (value.size() != 1 || value == "\"" || value == "\n" || value == "\r")
          return usage("--sep is one character other than a quote or a line end");
        options.separator = value[0];
      }
    } else if (a.starts_with("--")) {
      return usage("no option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return usage("import takes a CSV file and a data file");
  const std::string csv = absolute(files[0]);
  // Only this default title is cut to 80 characters; one given by --title is passed on as typed.
  if (!titled) options.title = base_name(files[0]).substr(0, 80);
  const std::string name = enter_directory_of(files[1]);
  if (name.empty()) return fail(files[1], "its directory cannot be entered");
  if (output_is_input(name, csv)) return fail(files[1], kSameFile);
  qta::CsvRefusal refusal;
  if (qta::import_csv_file(csv, name, options, refusal) == 0) return 0;
  if (refusal.line > 0) {
    std::string where = files[0] + ", line " + std::to_string(refusal.line);
    if (refusal.column > 0) where += ", column " + std::to_string(refusal.column);
    return fail(where, refusal.text);
  }
  // Without a line number, the wording decides which file is blamed: the importer's texts about
  // the output must begin with "the data file".
  return fail(files[refusal.text.starts_with("the data file") ? 1 : 0], refusal.text);
}

int export_command(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  bool labels = false;
  for (const std::string& a : args) {
    if (a == "--labels") labels = true;
    else if (a.starts_with("--")) return usage("no option " + a);
    else files.push_back(a);
  }
  if (files.empty() || files.size() > 2) return usage("export takes a data file and perhaps a CSV file");
  // An empty csv stands for standard output from here on.
  const std::string csv = files.size() == 2 ? absolute(files[1]) : "";
  const std::string name = enter_directory_of(files[0]);
  if (name.empty()) return fail(files[0], "its directory cannot be entered");
  if (!csv.empty() && output_is_input(name, csv)) return fail(files[1], kSameFile);
  std::string error;
  int result = 0;
  if (csv.empty()) {
    const qta::CsvSink out = [](std::string_view text) {
      return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    };
    result = qta::export_data_file(name, labels, out, error);
    // Buffered text may fail only when flushed, so the flush is checked too. An error the export
    // has already reported is kept.
    if (std::fflush(stdout) != 0 && result == 0) {
      result = 1;
      error = "the CSV text cannot be written";
    }
  } else {
    result = qta::export_data_file(name, labels, csv, error);
  }
  return result == 0 ? 0 : fail(files[0], error);
}

int info_command(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].starts_with("--")) return usage("info takes a data file");
  const std::string name = enter_directory_of(args[0]);
  if (name.empty()) return fail(args[0], "its directory cannot be entered");
  std::string text;
  // text holds the summary on success and the reason on failure.
  if (qta::describe_data_file(name, text) != 0) return fail(args[0], text);
  std::printf("file: %s\n%s", args[0].c_str(), text.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  qta::install_shell_hooks();
  // This has to come before the commands, since the shell code they call may show a message and
  // wait for a key.
  qta::set_console(std::make_unique<QuietConsole>());
  if (argc < 2) return usage("a command: import, export or info");
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "import") return import_command(args);
  if (command == "export") return export_command(args);
  if (command == "info") return info_command(args);
  if (command == "--help" || command == "-h") {
    // Help that was asked for goes to standard output with code 0; usage() writes to standard
    // error and gives 2.
    std::fputs(std::string(kUsage).c_str(), stdout);
    return 0;
  }
  return usage("no command " + command);
}
