// The qtacsv command as a user runs it: its exit codes, its messages with
// the line and column, the info listing and the export on standard output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

// Runs the built command-line program through the shell in a temporary directory and compares what
// a user would see: exit code, both output streams and the files left behind. Each test writes its
// own small input tables, then chains runs, so a later step such as a listing or an export works
// on the data file an earlier import made. Success is 0, a refused file is 1 and a wrong command
// line is 2. ASSERT guards the runs whose output the next checks depend on.
struct ToolRun {
  int exit_code;
  std::string out;
  std::string err;
};

// The arguments go to the shell unquoted, so a semicolon needs its own quotes and $(...) is
// expanded. Names resolve inside the temporary directory because of the cd. Each run overwrites
// stdout.txt and stderr.txt, so they are read back at once.
ToolRun qtacsv(const test::TempDir& dir, const std::string& arguments) {
  const std::string command = "cd '" + dir.path() + "' && '" + test::built_program("qtacsv") + "' " + arguments +
                              " > stdout.txt 2> stderr.txt";
  const int status = std::system(command.c_str());
  // A status that is not a normal exit becomes -1, which matches none of the expected codes.
  ToolRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read("stdout.txt"), dir.read("stderr.txt")};
  return r;
}

TEST(QtacsvRun, ImportInfoExport) {
  test::TempDir dir;
  dir.write("survey.csv", "id;group;score\r\n1;\"treated, early\";+1.5\r\n2;control;NA\r\n3;control;1e3\r\n");
  ToolRun r = qtacsv(dir, "import survey.csv sub/../SURVEY.QTA --sep ';'");
  EXPECT_EQ(r.exit_code, 1) << "no directory sub";
  r = qtacsv(dir, "import survey.csv SURVEY.QTA --sep ';' --missing -1");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  r = qtacsv(dir, "info SURVEY.QTA");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The text column group is stored as codes with two value labels; the -1 in each row comes from
  // --missing.
  EXPECT_EQ(r.out,
            "file: SURVEY.QTA\n"
            "header text: survey.csv\n"
            "cases: 3\n"
            "variables: 3\n"
            "value width: 4 bytes\n"
            "     no  name      missing value  value labels\n"
            "      1  id                   -1  0\n"
            "      2  group                -1  2\n"
            "      3  score                -1  0\n");
  r = qtacsv(dir, "export SURVEY.QTA --labels");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // With labels, codes turn back into text, and the cell holding a comma is quoted again. NA comes
  // out as an empty cell and 1e3 as 1000.
  EXPECT_EQ(r.out, "id,group,score\n1,\"treated, early\",1.5\n2,control,\n3,control,1000\n");
  r = qtacsv(dir, "export SURVEY.QTA copy.csv");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(dir.read("copy.csv"), "id,group,score\n1,1,1.5\n2,2,\n3,2,1000\n");
}

TEST(QtacsvRun, RefusalsNameTheFileLineAndColumn) {
  test::TempDir dir;
  dir.write("ragged.csv", "a,b\n1,2\n3\n");
  ToolRun r = qtacsv(dir, "import ragged.csv R.QTA");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "qtacsv: ragged.csv, line 3, column 2: a row of 1 field; the header row has 2\n");
  EXPECT_FALSE(dir.exists("R.QTA"));
  // 1e39 exceeds the largest 4-byte real, about 3.4e38, but fits in 8 bytes.
  dir.write("big.csv", "a\n1e39\n");
  r = qtacsv(dir, "import big.csv B.QTA --width 4");
  EXPECT_EQ(r.err, "qtacsv: big.csv, line 2, column 1: a number out of the 4-byte range: 1e39 (--width 8 holds it)\n");
  EXPECT_EQ(qtacsv(dir, "import big.csv B.QTA --width 8").exit_code, 0);

  dir.write("NOTQTA.QTA", std::string(600, 'x'));
  r = qtacsv(dir, "info NOTQTA.QTA");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "qtacsv: NOTQTA.QTA: is not a RAW data file; it is not a standard QTA  file. (its first four bytes are "
            "not \"QTA \")\n");
  r = qtacsv(dir, "info MISSING.QTA");
  EXPECT_EQ(r.err, "qtacsv: MISSING.QTA: was not found on specified disk. (it cannot be opened)\n");

  EXPECT_EQ(qtacsv(dir, "").exit_code, 2);
  EXPECT_EQ(qtacsv(dir, "import big.csv").exit_code, 2);
  EXPECT_EQ(qtacsv(dir, "import big.csv B.QTA --width 6").exit_code, 2);
  EXPECT_EQ(qtacsv(dir, "export B.QTA --sep ';'").exit_code, 2);
}

// A slip of the command line must not replace the user's only copy of the
// table or of the data file with the other format.
TEST(QtacsvRun, OutputNamingTheInputIsRefusedAndTheInputKept) {
  test::TempDir dir;
  const std::string table = "a,b\n1,2\n";
  dir.write("t.csv", table);
  ASSERT_EQ(qtacsv(dir, "import t.csv T.QTA").exit_code, 0);
  const std::string data = dir.read("T.QTA");
  // In the last case the shell expands the directory's own name, so the path climbs out and
  // returns to the same T.QTA.
  const struct {
    const char* arguments;
    const char* output;
  } cases[] = {
      {"import t.csv t.csv", "t.csv"},
      {"import t.csv T.CSV", "T.CSV"},  // data-file names are found case-blind
      {"import t.csv ./t.csv", "./t.csv"},
      {"export T.QTA T.QTA", "T.QTA"},
      {"export T.QTA ../$(basename $PWD)/T.QTA", "../$(basename $PWD)/T.QTA"},
  };
  for (const auto& c : cases) {
    const ToolRun r = qtacsv(dir, c.arguments);
    EXPECT_EQ(r.exit_code, 1) << c.arguments;
    EXPECT_NE(r.err.find(": the output would replace the input; give the output another name"), std::string::npos)
        << c.arguments << ": " << r.err;
    EXPECT_EQ(dir.read("t.csv"), table) << c.arguments;
    EXPECT_EQ(dir.read("T.QTA"), data) << c.arguments;
  }
  // A different output name is accepted, and the export reproduces the table exactly.
  EXPECT_EQ(qtacsv(dir, "export T.QTA u.csv").exit_code, 0);
  EXPECT_EQ(dir.read("u.csv"), table);
}

}  // namespace
}  // namespace qta
