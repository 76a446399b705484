// File-name checks, default extensions, listing and sorting of names.
#include "shell/data/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/dos_find.h"
#include "tests/headless.h"

namespace qta {
namespace {

TEST(FileNames, NormaliseTable) {
  // Leading blanks are dropped, an extension is cut to three characters (data.selection becomes
  // data.sel), and a missing one becomes QTA. The longest name that still gets an extension has 35
  // characters; one of 36 is accepted as it stands.
  struct Case {
    const char* in;
    int result;
    const char* out;
  } cases[] = {
      {"data", 0, "data.QTA"},
      {"data.selection", 0, "data.sel"},
      {"  c:data", 0, "c:data.QTA"},
      {"da:ta", 1, ""},
      {"~qta.4", 1, ""},
      {"two words", 1, ""},
      {"1234", 1, ""},  // no letter
      {"", 1, ""},
      {"abcdefghijklmnopqrstuvwxyzabcdefghij", 0, "abcdefghijklmnopqrstuvwxyzabcdefghij"},  // 36: no room
      {"abcdefghijklmnopqrstuvwxyzabcdefghi", 0, "abcdefghijklmnopqrstuvwxyzabcdefghi.QTA"},
      {"dir.old\\data", 0, "dir.old\\data.QTA"},  // a dot in a directory is no extension
      {"..\\data.qta", 0, "..\\data.qta"},
  };
  for (const Case& c : cases) {
    FileName name(c.in);
    EXPECT_EQ(normalise_file_name(name), c.result) << c.in;
    // The output is compared for accepted names only; nothing is promised about the text of a
    // refused one.
    if (c.result != 0) continue;
    EXPECT_EQ(name.trimmed(), c.out) << c.in;
  }
}

TEST(FileNames, DefaultExtensionLetter) {
  FileName name("DATA.QTA");
  apply_default_extension(name, 's');
  EXPECT_EQ(name.trimmed(), "DATA.s");
  FileName plain("report");
  apply_default_extension(plain, 'd');
  EXPECT_EQ(plain.trimmed(), "report.d");
}

// Case is ignored, and a star without a dot matches only names without an extension. A question
// mark may stand for no character at the end of the stem, so da?.* takes da.x, but not in the
// middle, so d?ta.* refuses dta.x.
TEST(FileNames, WildcardsFollowDosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {{"*.*", "anything", true},   {"*", "noext", true},      {"*", "has.ext", false},
               {"*.QTA", "data.qta", true}, {"*.QTA", "data.qtab", false}, {"d?ta.*", "dta.x", false}, {"da?.*", "da.x", true},
               {"d?ta.*", "data.x", true},  {"d?ta.*", "dxxta.x", false}, {"A*.Q?", "abc.q", true}};
  for (const Case& c : cases) EXPECT_EQ(dos_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileNames, ListingAndSorting) {
  test::TempDir dir;
  test::ScopedDirectory here(dir.path());
  mkdir("data", 0755);
  for (const char* f : {"data/b.qta", "data/A.QTA", "data/c.txt", "data/noext", "data/.hidden.qta"}) dir.write(f, "x");
  // This directory's name fits *.QTA, so the count of 2 below also shows that attribute 0 leaves
  // directories out.
  mkdir("data/sub.qta", 0755);
  std::vector<FileListEntry> list(10);
  // Only the directory and the extension of the given name count; its stem, file, is replaced by a
  // star.
  int n = list_matching_files(FileName("data\\file.QTA"), 0, list);  // lists data\*.QTA
  ASSERT_EQ(n, 2);
  // The order in which a directory yields its entries is not fixed, so the list is sorted before
  // its places are checked.
  sort_file_names(n, list);
  EXPECT_STREQ(list[0].data(), "A.QTA");
  EXPECT_STREQ(list[1].data(), "b.qta");

  // 0x10 is the DOS directory attribute and adds directories to the plain files.
  n = list_matching_files(FileName("data/*"), 0x10, list);
  ASSERT_EQ(n, 3);  // ".", ".." and "noext."; the directory "sub.qta" has an extension
  sort_file_names(n, list);
  EXPECT_STREQ(list[0].data(), ".");
  EXPECT_STREQ(list[2].data(), "noext.");

  std::vector<FileListEntry> small(1);
  // Several files match but the list holds one entry, which gives -2. A digit in place of the
  // drive letter gives -1.
  EXPECT_EQ(list_matching_files(FileName("data\\*.*"), 0, small), -2);
  EXPECT_EQ(list_matching_files(FileName("1:\\*.*"), 0, small), -1);
}

TEST(FileNames, ShellSortOrdersAnyCount) {
  for (int n = 1; n <= 9; ++n) {
    std::vector<FileListEntry> list(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      list[static_cast<std::size_t>(i)].fill('\0');
      // Steps of 7 modulo 26 give distinct letters out of order: z, s, l, e, x for the first five
      // entries.
      list[static_cast<std::size_t>(i)][0] = static_cast<char>('z' - (i * 7) % 26);
    }
    sort_file_names(n, list);
    for (int i = 1; i < n; ++i) EXPECT_LE(list[static_cast<std::size_t>(i - 1)], list[static_cast<std::size_t>(i)]) << n;
  }
}

}  // namespace
}  // namespace qta
