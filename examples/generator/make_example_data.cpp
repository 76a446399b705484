// Writes the example data files from the bundled CSV copies of public data
// sets, through the package's own data-file writer.
//
// make_example_data <csv folder> [--compare <folder>]
// The files are written into the current directory. With --compare they
// are checked byte for byte against the ones in that folder (exit code 1
// when one differs or is missing).
//
// A CSV file: the first row names the columns; cells are separated by
// commas; a text cell may be quoted. Text columns become codes 1, 2, ...
// with value labels; an empty cell becomes the missing-data value -9999.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos_files.h"
#include "shell/core/byte_codec.h"
#include "shell/data/data_file_format.h"
#include "shell/data/data_file_header.h"
#include "shell/data/data_file_writer.h"
#include "shell/core/units.h"
#include "shell/startup/shell_hooks.h"

namespace {

using namespace qta;

constexpr int kUnit = 4;
constexpr float kMissing = -9999.0f;

struct TextCodes {
  std::vector<std::string> labels;  // code k is labels[k - 1]
};

// One column of the CSV file as it goes into the data file.
struct ColumnLayout {
  std::string csv_name;
  std::string name;                                   // 8 characters at most
  std::vector<std::pair<std::string, std::string>> codes;  // text cell -> value label, coded 1, 2, ... in order
};

struct ExampleFile {
  std::string csv_file;
  std::string data_file;
  std::string header_text;
  std::vector<ColumnLayout> columns;
  int width = 4;  // bytes per value: 4 or 8
};

const std::vector<ExampleFile>& example_files() {
  static const std::vector<ExampleFile> files{
      {"puromycin.csv",
       "PUROMYC.QTA",
       "Puromycin: enzyme reaction rate (counts/min/min) by concentration (ppm)",
       {{"conc", "CONC", {}}, {"rate", "RATE", {}}, {"state", "STATE", {{"treated", "TREATED"}, {"untreated", "UNTREAT."}}}}},
      {"infert.csv",
       "INFERT.QTA",
       "Infertility after spontaneous and induced abortion: matched case-control study",
       {{"education", "EDUCAT", {{"0-5yrs", "0-5 YRS"}, {"6-11yrs", "6-11 YRS"}, {"12+ yrs", "12+ YRS"}}},
        {"age", "AGE", {}},
        {"parity", "PARITY", {}},
        {"induced", "INDUCED", {}},
        {"case", "CASE", {}},
        {"spontaneous", "SPONTAN", {}},
        {"stratum", "STRATUM", {}},
        {"pooled.stratum", "POOLSTRA", {}}}},
      {"mtcars.csv",
       "CARS.QTA",
       "Motor cars 1973-74: cylinders, gears, transmission (0 automatic, 1 manual)",
       {{"cyl", "CYL", {}}, {"gear", "GEAR", {}}, {"am", "AM", {}}, {"vs", "VS", {}}, {"carb", "CARB", {}},
        {"mpg", "MPG", {}}}},
      {"ucbadmissions.csv",
       "UCBADMIT.QTA",
       "Graduate admissions 1973 by sex and department: one row per cell, FREQ its count",
       {{"Admit", "ADMIT", {{"Admitted", "ADMITTED"}, {"Rejected", "REJECTED"}}},
        {"Gender", "GENDER", {{"Male", "MALE"}, {"Female", "FEMALE"}}},
        {"Dept", "DEPT", {{"A", "A"}, {"B", "B"}, {"C", "C"}, {"D", "D"}, {"E", "E"}, {"F", "F"}}},
        {"Freq", "FREQ", {}}}},
      {"longley.csv",
       "LONGLEY.QTA",
       "Longley: US macroeconomic series 1947-1962 (employment in thousands), 8-byte values",
       {{"GNP.deflator", "DEFLATOR", {}},
        {"GNP", "GNP", {}},
        {"Unemployed", "UNEMPLOY", {}},
        {"Armed.Forces", "ARMED", {}},
        {"Population", "POPULAT", {}},
        {"Year", "YEAR", {}},
        {"Employed", "EMPLOYED", {}}},
       8},
      {"sleep.csv",
       "SLEEP.QTA",
       "Extra hours of sleep of 10 patients under two soporific drugs (paired)",
       {{"ID", "ID", {}}, {"drug1", "DRUG1", {}}, {"drug2", "DRUG2", {}}}},
      {"airquality.csv",
       "AIRQUAL.QTA",
       "New York air quality, May to September 1973; empty cells are missing",
       {{"Ozone", "OZONE", {}},
        {"Solar.R", "SOLAR", {}},
        {"Wind", "WIND", {}},
        {"Temp", "TEMP", {}},
        {"Month", "MONTH", {}},
        {"Day", "DAY", {}}}},
      {"airpassengers.csv",
       "AIRPASS.QTA",
       "International airline passengers, monthly totals in thousands, 1949-1960",
       {{"YEAR", "YEAR", {}}, {"MONTH", "MONTH", {}}, {"PASSENGERS", "PASSENG", {}}}},
      {"lungdeaths.csv",
       "DEATHS.QTA",
       "Monthly deaths from lung diseases in the UK, men and women, 1974-1979",
       {{"year", "YEAR", {}}, {"month", "MONTH", {}}, {"mdeaths", "MDEATHS", {}}, {"fdeaths", "FDEATHS", {}}}},
      {"faithful.csv",
       "FAITHFUL.QTA",
       "Old Faithful geyser: eruption time and waiting time to the next eruption (minutes)",
       {{"eruptions", "ERUPTION", {}}, {"waiting", "WAITING", {}}}},
  };
  return files;
}

std::string join(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::optional<std::string> read_whole_file(const std::string& path) {
  const DosHandle h = open_file_rw(path);
  if (h < 0) return std::nullopt;
  const std::int64_t size = file_size(h);
  std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
  const std::int32_t n = read_file_at(h, 0, std::as_writable_bytes(std::span(bytes.data(), bytes.size())));
  close_file(h);
  if (n != static_cast<std::int32_t>(bytes.size())) return std::nullopt;
  return bytes;
}

std::vector<std::string> split_csv_line(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) {
      cells.push_back(cell);
      cell.clear();
    } else if (c != '\r') {
      cell += c;
    }
  }
  cells.push_back(cell);
  return cells;
}

std::vector<std::vector<std::string>> read_csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (!line.empty() && line != "\r") rows.push_back(split_csv_line(line));
    start = end + 1;
  }
  return rows;
}

std::optional<double> cell_value(const std::string& cell, const ColumnLayout& column) {
  if (cell.empty()) return kMissing;
  if (!column.codes.empty()) {
    for (std::size_t k = 0; k < column.codes.size(); ++k)
      if (column.codes[k].first == cell) return static_cast<double>(k + 1);
    return std::nullopt;
  }
  char* end = nullptr;
  const double x = std::strtod(cell.c_str(), &end);
  if (end == cell.c_str() || *end != '\0') return std::nullopt;
  return x;
}

bool write_example(const ExampleFile& file, const std::string& csv_folder) {
  const std::optional<std::string> csv = read_whole_file(join(csv_folder, file.csv_file));
  if (!csv) {
    std::fprintf(stderr, "%s: cannot be read\n", file.csv_file.c_str());
    return false;
  }
  const auto rows = read_csv(*csv);
  if (rows.empty()) return false;
  std::vector<int> source;
  for (const ColumnLayout& c : file.columns) {
    const auto at = std::find(rows[0].begin(), rows[0].end(), c.csv_name);
    if (at == rows[0].end()) {
      std::fprintf(stderr, "%s: no column %s\n", file.csv_file.c_str(), c.csv_name.c_str());
      return false;
    }
    source.push_back(static_cast<int>(at - rows[0].begin()));
  }
  const int v = static_cast<int>(file.columns.size());
  const int cases = static_cast<int>(rows.size()) - 1;

  // The file's tables as the shell's data-file writer copies them: names,
  // the default format words, the missing value, and for the text columns
  // their value-label records in block B, one run each.
  InputFileTables tables;
  reset_data_description();
  tables.description = data_description();
  const int w = file.width;
  tables.description.value_width = static_cast<std::int16_t>(w);
  tables.cases = cases;
  tables.variables = static_cast<std::int16_t>(v);
  tables.header_text.fill(std::byte{' '});
  for (std::size_t i = 0; i < file.header_text.size() && i < kHeaderTextBytes; ++i)
    tables.header_text[i] = static_cast<std::byte>(file.header_text[i]);
  std::array<std::byte, kInfoBytes> info{};
  std::vector<std::byte> words(static_cast<std::size_t>(2 * v));
  prepare_default_header_blocks(v, words, info);
  bool any_codes = false;
  for (const ColumnLayout& c : file.columns) any_codes = any_codes || !c.codes.empty();
  for (int j = 0; j < v; ++j) {
    const ColumnLayout& c = file.columns[static_cast<std::size_t>(j)];
    tables.names.emplace_back(c.name.substr(0, 8));
    tables.words.push_back({words[static_cast<std::size_t>(2 * j)], words[static_cast<std::size_t>(2 * j + 1)]});
    std::vector<std::byte> missing(static_cast<std::size_t>(w));
    if (w == 8) put_f64le(missing, 0, kMissing);
    else put_f32le(missing, 0, kMissing);
    tables.missing_bytes.push_back(missing);
    tables.missing_values.push_back(kMissing);
    if (!any_codes) continue;
    tables.label_counts.push_back(static_cast<std::int16_t>(c.codes.size()));
    tables.label_offsets.push_back(c.codes.empty() ? 0 : static_cast<std::int32_t>(tables.value_labels.size()));
    for (std::size_t k = 0; k < c.codes.size(); ++k) {
      std::vector<std::byte> record(kValueLabelRecord, std::byte{' '});
      put_f32le(record, 0, static_cast<float>(k + 1));
      const std::string& label = c.codes[k].second;
      for (std::size_t i = 0; i < 8 && i < label.size(); ++i) record[4 + i] = static_cast<std::byte>(label[i]);
      put_u16le(record, 12, 0xFFFF);  // no long label
      tables.value_labels.insert(tables.value_labels.end(), record.begin(), record.end());
    }
  }
  std::vector<std::int16_t> all(static_cast<std::size_t>(v));
  for (int j = 0; j < v; ++j) all[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(j + 1);

  const std::string& path = file.data_file;
  delete_file(path);
  int status = -1;
  write_data_file_tables(kUnit, all, tables, ScoreVariables{}, UnitName(path), "", status, cases);
  if (status != 0) {
    std::fprintf(stderr, "%s: the header cannot be written\n", path.c_str());
    return false;
  }
  UnitTable& t = unit_table();
  std::vector<std::byte> record(static_cast<std::size_t>(w * v));
  for (int i = 1; i <= cases; ++i) {
    const auto& row = rows[static_cast<std::size_t>(i)];
    for (int j = 0; j < v; ++j) {
      const std::size_t at = static_cast<std::size_t>(source[static_cast<std::size_t>(j)]);
      const std::optional<double> x = cell_value(at < row.size() ? row[at] : "", file.columns[static_cast<std::size_t>(j)]);
      if (!x) {
        std::fprintf(stderr, "%s: row %d: not a value\n", file.csv_file.c_str(), i + 1);
        close_unit(kUnit);
        return false;
      }
      if (w == 8) put_f64le(record, static_cast<std::size_t>(8 * j), *x);
      else put_f32le(record, static_cast<std::size_t>(4 * j), static_cast<float>(*x));
    }
    t.byte_count = static_cast<std::int32_t>(record.size());
    if (write_unit_block(kUnit, record) != 0) return false;
  }
  close_unit(kUnit);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qta::install_shell_hooks();
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--compare")) {
    std::fprintf(stderr, "usage: make_example_data <csv folder> [--compare <folder>]\n");
    return 2;
  }
  // No terminal: a message that waits for a key ends the program instead.
  qta::set_console(qta::make_script_console("/dev/null", ""));
  int result = 0;
  for (const ExampleFile& file : example_files()) {
    if (!write_example(file, argv[1])) return 1;
    if (argc == 4) {
      const auto made = read_whole_file(file.data_file);
      const auto kept = read_whole_file(join(argv[3], file.data_file));
      if (!made || !kept || *made != *kept) {
        std::fprintf(stderr, "%s differs from the generated file\n", file.data_file.c_str());
        result = 1;
      }
    }
  }
  return result;
}
