// DOS file handles over host files: names, error codes, DOS write rules.
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "platform/io_error.h"
#include "tests/headless.h"

namespace qta {
namespace {

std::span<const std::byte> bytes_of(const std::string& s) { return std::as_bytes(std::span(s.data(), s.size())); }

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { io_error_word() = 0; }
  void TearDown() override {
    close_all_files();
    unsetenv("QTA_DRIVES");
    unsetenv("QTA_PRINTER");
  }
  test::TempDir dir;
  test::ScopedDirectory here{dir.path()};
};

TEST_F(DosFilesTest, ErrorCodesOfFailedCalls) {
  mkdir("sub", 0755);
  dir.write("there.txt", "x");
  struct Case {
    const char* what;
    std::int16_t expected;
  };
  std::vector<std::pair<Case, std::function<void()>>> cases = {
      {{"missing file", kDosFileNotFound}, [] { open_file_rw("missing.qta"); }},
      {{"missing directory", kDosPathNotFound}, [] { open_file_rw("nodir\\missing.qta"); }},
      {{"a directory", kDosAccessDenied}, [] { open_file_rw("sub"); }},
      {{"bad handle", kDosInvalidHandle}, [] { close_file(99); }},
      {{"rename onto a file", kDosAccessDenied}, [] { rename_file("there.txt", "there.txt"); }},
      {{"console device", kDosFileNotFound}, [] { open_file_rw("con"); }},
      {{"unmapped drive", kDosInvalidDrive}, [] { open_file_rw("Q:\\x.qta"); }},
  };
  for (auto& [c, call] : cases) {
    io_error_word() = 0;
    call();
    EXPECT_EQ(io_error_word(), c.expected) << c.what;
  }
}

TEST_F(DosFilesTest, TooManyOpenFiles) {
  dir.write("f", "x");
  std::int16_t last = 0;
  for (int i = 0; i < 100 && io_error_word() == 0; ++i) last = open_file_rw("f");
  EXPECT_EQ(last, kClosedHandle);
  EXPECT_EQ(io_error_word(), kDosTooManyFiles);
}

TEST_F(DosFilesTest, WriteOfZeroBytesTruncatesAndPositionsAreExplicit) {
  DosHandle h = create_file("data.bin");
  ASSERT_NE(h, kClosedHandle);
  EXPECT_EQ(write_file_at(h, 0, bytes_of("0123456789")), 10);
  EXPECT_EQ(write_file_at(h, 20, bytes_of("end")), 3);  // past the end: a gap
  EXPECT_EQ(file_size(h), 23);
  std::string got(4, '\0');
  EXPECT_EQ(read_file_at(h, 6, std::as_writable_bytes(std::span(got.data(), got.size()))), 4);
  EXPECT_EQ(got, "6789");
  EXPECT_EQ(write_file_at(h, 4, {}), 0);
  EXPECT_EQ(file_size(h), 4);
  EXPECT_EQ(read_file_at(h, 2, std::as_writable_bytes(std::span(got.data(), got.size()))), 2);
  close_file(h);
  EXPECT_EQ(io_error_word(), 0);
}

TEST_F(DosFilesTest, FullDiskIsAShortWriteWithoutError) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  DosHandle h = open_file_rw("\\dev\\full");
  ASSERT_NE(h, kClosedHandle);
  EXPECT_EQ(write_file_at(h, 0, bytes_of("abc")), 0);
  EXPECT_EQ(io_error_word(), 0);
}

TEST_F(DosFilesTest, RenameRefusesAnExistingTarget) {
  dir.write("a.txt", "A");
  dir.write("b.txt", "B");
  rename_file("a.txt", "b.txt");
  EXPECT_EQ(io_error_word(), kDosAccessDenied);
  EXPECT_EQ(dir.read("b.txt"), "B");
  io_error_word() = 0;
  rename_file("a.txt", "c.txt");
  EXPECT_EQ(io_error_word(), 0);
  EXPECT_EQ(dir.read("c.txt"), "A");
  EXPECT_FALSE(dir.exists("a.txt"));
}

TEST_F(DosFilesTest, NamesAreCaseBlindWithEitherSeparatorAndMappedDrives) {
  mkdir("Sub", 0755);
  dir.write("Sub/Data.QTA", "old");
  DosHandle h = open_file_rw("sub\\DATA.qta");
  ASSERT_NE(h, kClosedHandle);
  close_file(h);
  // Creating under another case truncates the same file, as DOS would.
  h = create_file("SUB/data.QTA");
  ASSERT_NE(h, kClosedHandle);
  close_file(h);
  EXPECT_EQ(dir.read("Sub/Data.QTA"), "");
  // A new file keeps the case as typed.
  h = create_file("sub\\NewFile.Txt");
  close_file(h);
  EXPECT_TRUE(dir.exists("Sub/NewFile.Txt"));

  setenv("QTA_DRIVES", ("C=/;D=" + dir.path()).c_str(), 1);
  EXPECT_EQ(host_path("d:\\SUB\\data.qta").path, dir.path() + "/Sub/Data.QTA");
  EXPECT_EQ(logical_drive_count(), 4);
  std::uint16_t attributes = 0;
  EXPECT_EQ(get_file_attributes("D:\\sub", attributes), 0);
  EXPECT_TRUE(attributes & kAttrDirectory);
}

TEST_F(DosFilesTest, PrinterAndNullDevices) {
  setenv("QTA_PRINTER", dir.file("printer.out").c_str(), 1);
  for (const char* name : {"prn", "LPT1", "prn.qta"}) {
    DosHandle h = open_file_rw(name);
    ASSERT_NE(h, kClosedHandle) << name;
    EXPECT_TRUE(is_printer_handle(h));
    // Positions mean nothing to a stream: lines follow each other.
    EXPECT_EQ(write_file_at(h, 0, bytes_of(std::string(name) + "\r\n")), static_cast<int>(std::string(name).size()) + 2);
    close_file(h);
  }
  EXPECT_EQ(dir.read("printer.out"), "prn\r\nLPT1\r\nprn.qta\r\n");

  DosHandle n = open_file_rw("NUL");
  ASSERT_NE(n, kClosedHandle);
  EXPECT_EQ(write_file_at(n, 0, bytes_of("gone")), 4);
  close_file(n);
}

TEST_F(DosFilesTest, DefaultPrinterIsAFileInTheCurrentDirectory) {
  unsetenv("QTA_PRINTER");
  DosHandle h = open_file_rw("prn");
  ASSERT_NE(h, kClosedHandle);
  write_file_at(h, 0, bytes_of("line\r\n"));
  close_file(h);
  EXPECT_EQ(dir.read("qta.prn"), "line\r\n");
}

TEST_F(DosFilesTest, ReadOnlyFileOpensForReadingAndRefusesWrites) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  dir.write("ro.qta", "data");
  chmod(dir.file("ro.qta").c_str(), 0444);
  DosHandle h = open_file_rw("ro.qta");
  ASSERT_NE(h, kClosedHandle);
  std::string got(4, '\0');
  EXPECT_EQ(read_file_at(h, 0, std::as_writable_bytes(std::span(got.data(), got.size()))), 4);
  EXPECT_EQ(write_file_at(h, 0, bytes_of("x")), -1);
  EXPECT_EQ(io_error_word(), kDosAccessDenied);
}

}  // namespace
}  // namespace qta
