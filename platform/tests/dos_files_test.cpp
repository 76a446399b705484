// DOS file handles over host files: names, error codes, DOS write rules.
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "platform/io_error.h"
#include "tests/full_disk.h"
#include "tests/headless.h"

namespace qta {
namespace {

// Runs the DOS-style handle calls against real files in a temporary directory and checks the
// results from two sides: what a call returned together with the shared error word, and what the
// host file then holds. The fixture makes that directory the current one, so a relative DOS name
// and the helper's own reads and writes meet at the same file. A handle comes from an open or
// create call and takes reads and writes at explicit positions. Replacement files add a step:
// their bytes reach the real name only through a commit, and closing without one discards them.
std::span<const std::byte> bytes_of(const std::string& s) { return std::as_bytes(std::span(s.data(), s.size())); }

class DosFilesTest : public ::testing::Test {
 protected:
  // The error word outlives a test, so a code left by an earlier one would make a later check for
  // 0 fail and end the loop of TooManyOpenFiles before its first pass.
  void SetUp() override { io_error_word() = 0; }
  // Runs also after a failed ASSERT and before the members are destroyed, so handles that a test
  // leaves open, as TooManyOpenFiles does, are closed while the temporary directory still exists.
  void TearDown() override {
    close_all_files();
    unsetenv("QTA_DRIVES");
    unsetenv("QTA_PRINTER");
  }
  test::TempDir dir;
  // Must stay below dir: its initializer uses dir.path(), and members are destroyed in reverse
  // order, so this one goes first, while the directory is still there.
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
    // A call that sets nothing now shows as 0 and not as the code of the case before it.
    io_error_word() = 0;
    call();
    EXPECT_EQ(io_error_word(), c.expected) << c.what;
  }
}

TEST_F(DosFilesTest, TooManyOpenFiles) {
  dir.write("f", "x");
  std::int16_t last = 0;
  // Each pass opens the same file again and keeps the handle, so the loop ends at the first
  // refused open, with last holding that call's result. If no open is refused, the bound of 100
  // ends it and the checks below fail.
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
  // An empty write sets the end of the file: at position 4 it cuts 23 bytes to 4, and the read
  // below, asking for 4 bytes at 2, gets just bytes 2 and 3.
  EXPECT_EQ(write_file_at(h, 4, {}), 0);
  EXPECT_EQ(file_size(h), 4);
  EXPECT_EQ(read_file_at(h, 2, std::as_writable_bytes(std::span(got.data(), got.size()))), 2);
  close_file(h);
  EXPECT_EQ(io_error_word(), 0);
}

// 1000 bytes whose values say where they lie.
std::string numbered_bytes(std::size_t n) {
  std::string s(n, '\0');
  // The i / 251 term breaks the period of 256 that i * 7 alone would have: byte 0 is 0, while byte
  // 256 is (1792 + 1) & 0xFF = 1. Data taken from 256 bytes too far therefore shows up as wrong.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

std::string read_back(DosHandle h, std::uint32_t at, std::size_t count, std::int32_t& got) {
  std::string out(count, '\0');
  got = read_file_at(h, at, std::as_writable_bytes(std::span(out.data(), out.size())));
  out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return out;
}

TEST_F(DosFilesTest, ReadBufferGivesTheFileBytesAcrossBlockEdgesAndAtTheEnd) {
  const std::string content = numbered_bytes(1000);
  dir.write("blocks.bin", content);
  struct Read {
    std::uint32_t at;
    std::size_t count;
  };
  // Within a block, across one and several edges, ending in the last block,
  // past the end, as long as a block, and nothing.
  const Read reads[] = {{0, 10}, {60, 8}, {95, 20}, {250, 300}, {990, 10}, {995, 20},
                        {1000, 5}, {1200, 4}, {512, 64}, {10, 0}};
  // The sizes run from 0 and 1 through 7 and 64, which do not divide the 1000 bytes evenly, to
  // 4096, more than the whole file; the caller must see the same bytes with each.
  for (std::uint32_t block : {0u, 1u, 7u, 64u, 100u, 4096u}) {
    DosHandle h = open_file_rw("blocks.bin");
    ASSERT_NE(h, kClosedHandle);
    set_read_buffer(h, block);
    for (const Read& r : reads) {
      std::int32_t got = -2;
      const std::string bytes = read_back(h, r.at, r.count, got);
      // At 995 a request for 20 yields min(20, 5) = 5. The check for a start past the end comes
      // first because 1000 - 1200 would wrap in unsigned arithmetic and make all 4 bytes expected.
      const std::size_t expected = r.at >= content.size() ? 0 : std::min(r.count, content.size() - r.at);
      EXPECT_EQ(got, static_cast<std::int32_t>(expected)) << "block " << block << " at " << r.at;
      // substr throws when its start lies past the end, so 1200 is brought down to 1000, where the
      // expected text is empty.
      EXPECT_EQ(bytes, content.substr(std::min<std::size_t>(r.at, content.size()), expected))
          << "block " << block << " at " << r.at;
    }
    close_file(h);
  }
  EXPECT_EQ(io_error_word(), 0);
}

TEST_F(DosFilesTest, ReadBufferSeesWritesTruncationAndOtherHandlesOfTheFile) {
  dir.write("shared.bin", numbered_bytes(600));
  DosHandle reader = open_file_rw("shared.bin");
  DosHandle writer = open_file_rw("shared.bin");
  ASSERT_NE(reader, kClosedHandle);
  ASSERT_NE(writer, kClosedHandle);
  // Only the reader gets a buffer, so the later checks show whether changes made through the
  // writer reach a block that the reader already holds.
  set_read_buffer(reader, 256);
  std::int32_t got = 0;
  read_back(reader, 300, 4, got);  // holds the block 256..511
  write_file_at(reader, 301, bytes_of("AB"));
  EXPECT_EQ(read_back(reader, 300, 4, got).substr(1, 2), "AB") << "a write through the same handle";
  write_file_at(writer, 302, bytes_of("CD"));
  EXPECT_EQ(read_back(reader, 300, 4, got).substr(1, 3), "ACD") << "a write through another handle";
  write_file_at(writer, 400, {});
  read_back(reader, 390, 20, got);
  EXPECT_EQ(got, 10) << "the file now ends at 400";
  write_file_at(writer, 400, bytes_of("grown"));
  EXPECT_EQ(read_back(reader, 398, 7, got).substr(2), "grown") << "and grows again";
  // Another program may change the file: after it, nothing held is used.
  dir.write("shared.bin", std::string(600, 'z'));
  drop_read_buffers();
  EXPECT_EQ(read_back(reader, 300, 3, got), "zzz");
  close_file(reader);
  close_file(writer);
}

TEST_F(DosFilesTest, FullDiskIsAShortWriteWithoutError) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  DosHandle h = open_file_rw("\\dev\\full");
  ASSERT_NE(h, kClosedHandle);
  // The count of 0 against 3 asked is the only sign of failure here; a caller that looks at the
  // error word alone would miss it.
  EXPECT_EQ(write_file_at(h, 0, bytes_of("abc")), 0);
  EXPECT_EQ(io_error_word(), 0);
}

TEST_F(DosFilesTest, RenameRefusesAnExistingTarget) {
  dir.write("a.txt", "A");
  dir.write("b.txt", "B");
  rename_file("a.txt", "b.txt");
  EXPECT_EQ(io_error_word(), kDosAccessDenied);
  // A plain POSIX rename replaces an existing target, so the unchanged content matters as much as
  // the error code.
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
  // Only C and D are mapped, yet the count is 4, D being the fourth letter.
  EXPECT_EQ(logical_drive_count(), 4);
  std::uint16_t attributes = 0;
  EXPECT_EQ(get_file_attributes("D:\\sub", attributes), 0);
  EXPECT_TRUE(attributes & kAttrDirectory);
}

// A last dot with nothing after it is a name without an extension, as in DOS,
// unless a host file carries the dot.
TEST_F(DosFilesTest, TrailingDotNamesTheFileWithoutExtension) {
  dir.write("Notes", "n");
  dir.write("kept.", "k");
  EXPECT_EQ(host_path("notes.").path, "Notes");
  EXPECT_EQ(host_path("KEPT.").path, "kept.");
  // No such host file exists, so the dot goes and the typed case stays. In the next check the dot
  // is kept, as that name already has another dot inside it.
  EXPECT_EQ(host_path("new.").path, "new");
  EXPECT_EQ(host_path("a.b.").path, "a.b.");
  EXPECT_EQ(host_path("..").path, "..");
  DosHandle h = open_file_rw("notes.");
  ASSERT_NE(h, kClosedHandle);
  close_file(h);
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
  // Each of the three opens adds its line after the earlier ones, so opening the printer must not
  // truncate its file.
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
  // The read-write open accepted the file, so the refusal comes at the write: -1 with an error
  // code, unlike a full disk, which gives a short count and leaves the word at 0.
  EXPECT_EQ(write_file_at(h, 0, bytes_of("x")), -1);
  EXPECT_EQ(io_error_word(), kDosAccessDenied);
}

// A file written in place of another: the old one stands byte for byte
// until the new one is whole and put in place; a handle closed before that
// leaves no temporary file.
TEST_F(DosFilesTest, ReplacementTakesThePlaceOfTheOldFileOnlyWhenCommitted) {
  dir.write("old.qta", "old bytes");
  // This mode is checked again after the commit, to show that the new file takes over the
  // permissions of the old one.
  chmod(dir.file("old.qta").c_str(), 0640);
  dir.write("old.qta.$$$", "left by a killed run");
  DosHandle h = create_replacement_file("old.qta");
  ASSERT_NE(h, kClosedHandle);
  EXPECT_EQ(write_file_at(h, 0, bytes_of("new")), 3);
  EXPECT_EQ(dir.read("old.qta"), "old bytes");
  EXPECT_EQ(dir.read("old.qta.$$$"), "new");
  EXPECT_EQ(commit_replacement_file(h), 0);
  EXPECT_EQ(dir.read("old.qta"), "new");
  EXPECT_FALSE(dir.exists("old.qta.$$$"));
  struct stat st {};
  ASSERT_EQ(stat(dir.file("old.qta").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  h = create_replacement_file("old.qta");
  ASSERT_NE(h, kClosedHandle);
  write_file_at(h, 0, bytes_of("half"));
  close_file(h);
  EXPECT_EQ(dir.read("old.qta"), "new");
  EXPECT_FALSE(dir.exists("old.qta.$$$"));
}

// A link stays a link to the file it names, which gets the new bytes; the
// temporary file sits beside that file. A link planted under the temporary
// name is removed, never followed.
TEST_F(DosFilesTest, ReplacementThroughASymbolicLinkKeepsTheLink) {
  mkdir("shared", 0755);
  dir.write("shared/conf", "old");
  dir.write("victim", "untouched");
  ASSERT_EQ(symlink("shared/conf", dir.file("conf").c_str()), 0);
  ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("shared/conf.$$$").c_str()), 0);
  DosHandle h = create_replacement_file("conf");
  ASSERT_NE(h, kClosedHandle);
  EXPECT_EQ(write_file_at(h, 0, bytes_of("new")), 3);
  EXPECT_TRUE(dir.exists("shared/conf.$$$"));
  EXPECT_FALSE(dir.exists("conf.$$$"));
  EXPECT_EQ(commit_replacement_file(h), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("conf")));
  EXPECT_EQ(dir.read("conf"), "new");
  EXPECT_EQ(dir.read("victim"), "untouched");
  // symlink_status looks at the link itself; a plain exists would follow it and miss a link whose
  // target is gone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("shared/conf.$$$"))));
}

// A disk that fills up part way: a short write, no error word (as DOS),
// and the failure named by the file the program asked for and its cause.
TEST_F(DosFilesTest, AWriteThatFailsPartWayNamesTheFileAndTheCause) {
  dir.write("out.qta", "old bytes");
  DosHandle h = create_replacement_file("out.qta");
  ASSERT_NE(h, kClosedHandle);
  {
    // The scope of this object ends before close_file, so only the write meets the full disk. Of
    // the 10 bytes, the first 5 fit.
    const test::FullDiskAfter full(5);
    EXPECT_EQ(write_file_at(h, 0, bytes_of("0123456789")), 5);
    EXPECT_EQ(io_error_word(), 0);
  }
  close_file(h);
  // The text carries the name the caller passed, not the temporary name that took the bytes.
  EXPECT_EQ(take_write_failure_text(), "out.qta: disk full");
  EXPECT_EQ(take_write_failure_text(), "");  // taken once
  EXPECT_EQ(dir.read("out.qta"), "old bytes");
  EXPECT_FALSE(dir.exists("out.qta.$$$"));
}

TEST_F(DosFilesTest, AFileThatCannotBeCreatedNamesTheCause) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write in any directory";
  // Without write permission on the directory, the temporary file beside x.qta cannot be made, so
  // the failure shows at creation and not at commit.
  mkdir("ro", 0555);
  EXPECT_EQ(create_replacement_file("ro\\x.qta"), kClosedHandle);
  EXPECT_EQ(io_error_word(), kDosAccessDenied);
  EXPECT_EQ(take_write_failure_text(), "ro\\x.qta: no permission");
}

}  // namespace
}  // namespace qta
