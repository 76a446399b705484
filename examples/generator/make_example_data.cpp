// Writes the example data files from the bundled CSV copies of public data
// sets, through the package's own data-file writer.
//
// make_example_data <csv folder> [--compare <folder>]
// The files are written into the current directory. With --compare they
// are checked byte for byte against the ones in that folder (exit code 1
// when one differs or is missing).
//
// Each file is made by the shell's CSV import (as qtacsv makes a user's),
// from the chosen columns under their names; a text column's texts are
// coded 1, 2, ... in the order given here, with the labels given here; an
// empty cell becomes the missing-data value -9999.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/dos_files.h"
#include "shell/data/csv_import.h"
#include "shell/startup/shell_hooks.h"

namespace {

using namespace qta;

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

bool write_example(const ExampleFile& file, const std::string& csv_folder) {
  CsvImportOptions options;
  options.width = file.width;
  options.title = file.header_text;
  for (const ColumnLayout& c : file.columns) options.columns.push_back({c.csv_name, c.name, c.codes});
  CsvRefusal refusal;
  if (import_csv_file(join(csv_folder, file.csv_file), file.data_file, options, refusal) != 0) {
    std::fprintf(stderr, "%s: line %lld, column %d: %s\n", file.csv_file.c_str(), static_cast<long long>(refusal.line),
                 refusal.column, refusal.text.c_str());
    return false;
  }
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
