// The graph profile and the saved-graph file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <sstream>

#include "shell/graphs/graph_files.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/screen/keyboard_macro_state.h"
#include "shell/core/shared_settings.h"
#include "tests/headless.h"

namespace qta {
namespace {

// The default profile, byte by byte, as the profile's layout tables give it.
std::vector<std::uint8_t> golden_profile() {
  const char* hex =
      "05 05 03 03 47 00 00 00 01 00 00 06 04 00 03 01 00 00 06 04 00 03 01 00 00 06 04 00 03 01 00 00 "
      "06 04 00 03 01 00 00 06 04 00 03 01 00 00 06 04 00 01 01 00 00 06 04 00 01 01 00 00 06 04 00 00 "
      "01 00 00 06 04 00 00 01 00 00 06 04 00 02 01 00 00 06 04 00 02 01 00 00 06 04 00 FF 00 00 00 00 "
      "00 00 A0 40 00 00 C8 42 00 00 C8 42 00 00 00 00 01 03 00 06 04 02 02 00 01 03 00 06 04 02 02 00 "
      "01 03 00 06 04 02 02 00 01 03 00 06 04 02 02 00 02 03 00 00 0A 00 00 06 00 00 0C 00 00 00 00 00 "
      "06 04 00 0A 00 00 03 0A 00 00 00 0A 00 00 00 0F 00 00 00 00 06 00 00 05 00 00 00 00 00 06 04 01 "
      "0C 00 00 04 0C 00 00 00 0C 00 00 00 01 00 00 00 00 06 00 00 0F 00 00 00 00 00 06 04 02 05 00 00 "
      "05 05 00 00 00 05 00 00 00 0D 00 00 00 00 06 00 00 01 00 00 00 00 00 06 04 03 0F 00 00 06 0F 00 "
      "00 00 0F 00 00 00 0E 00 00 00 00 06 00 00 0D 00 00 00 00 00 06 04 04 01 00 00 07 01 00 00 00 01 "
      "00 00 00 0B 00 00 00 00 06 00 00 0E 00 00 00 00 00 06 04 00 0D 00 00 00 0D 00 00 00 0D 00 00 00 "
      "07 00 00 00 00 06 00 00 0B 00 00 00 00 00 06 04 01 0E 00 00 01 0E 00 00 00 0E 00 00 00 02 00 00 "
      "00 00 06 00 00 07 00 00 00 00 00 06 04 02 0B 00 00 02 0B 00 00 00 0B 00 00 00 0A 00 00 00 00 06 "
      "00 00 02 00 00 00 00 00 06 04 03 07 00 00 03 07 00 00 00 07 00 00 00 0C 00 00 00 00 06 00 00 0A "
      "00 00 00 00 00 06 04 04 02 00 00 04 02 00 00 00 02 00 00 00 05 00 00 30";
  std::vector<std::uint8_t> out;
  std::istringstream in(hex);
  // Each token is read into an unsigned, because extraction into a uint8_t would take single
  // characters instead of hex numbers. The loop ends when the text runs out.
  unsigned v = 0;
  while (in >> std::hex >> v) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

class GraphFiles : public ::testing::Test {
 protected:
  // The records are shared by the whole process, so what an earlier test left in them would count
  // as already set when a profile is merged.
  void SetUp() override { reset_graph_records(); }
  // Has to stand before cd: members are built in this order and destroyed in reverse, so the
  // directory exists for as long as it is the working directory.
  test::TempDir dir;
  test::ScopedDirectory cd{dir.path()};
};

TEST_F(GraphFiles, DefaultProfileIsByteExact) {
  const auto golden = golden_profile();
  // Stops the test if the table itself has the wrong length, since the comparisons below would
  // then say nothing about the image.
  ASSERT_EQ(golden.size(), kProfileBytes);
  const auto image = default_profile_image();
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.end()), golden);
  EXPECT_EQ(profile_exists("config.gra"), 0);
  // Zero is success here, whereas profile_exists answers 0 for absent and 1 for present. The file
  // goes to the working directory, which the fixture has made the temporary one.
  ASSERT_EQ(write_default_profile(), 0);
  EXPECT_EQ(profile_exists("config.gra"), 1);
  const std::string written = dir.read("config.gra");
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), golden);
}

TEST_F(GraphFiles, ProfileIsNotWrittenThroughAPlantedLink) {
  dir.write("precious.txt", "keep me");
  // config.gra is now a second name for precious.txt, so a writer that simply opened it would
  // replace that file's text. The write has to report a nonzero code and leave the target as it
  // was.
  ASSERT_EQ(::symlink(dir.file("precious.txt").c_str(), dir.file("config.gra").c_str()), 0);
  EXPECT_NE(write_default_profile(), 0);
  EXPECT_EQ(dir.read("precious.txt"), "keep me");
}

TEST_F(GraphFiles, ProfileFillsOnlyUnsetBytes) {
  ASSERT_EQ(write_default_profile(), 0);
  GraphRecordSet& g = graph_records();
  g.title(2).attributes[1] = 0x44;  // set by the program: stays
  g.page.orientation = 1;           // always taken from the profile
  g.page.reals[1] = 7.0f;           // a real value: stays
  // Set before the load like the title attribute above, to show that the merge spares single bytes
  // inside a series slot too.
  g.slot(3).at(77) = 0x55;
  ASSERT_EQ(load_graph_profile("config.gra", g), 0);
  EXPECT_EQ(g.title(8).attributes[1], 0);  // from 00h 00h 01h 00h 00h 06h 04h
  EXPECT_EQ(g.title(1).attributes[1], 3);
  EXPECT_EQ(g.title(2).attributes[1], 0x44);
  EXPECT_EQ(g.title(10).attributes[5], 4);
  // The 1 stored before the load is gone: orientation does not follow the rule that set values
  // stay.
  EXPECT_EQ(g.page.orientation, 0);
  EXPECT_FLOAT_EQ(g.page.reals[0], 0.0f);
  // Kept at 7 while its neighbours take 0 and 100 from the profile, so the merge decides for each
  // value and not for the array as a whole.
  EXPECT_FLOAT_EQ(g.page.reals[1], 7.0f);
  EXPECT_FLOAT_EQ(g.page.reals[2], 100.0f);
  EXPECT_EQ(g.page.reserved, 0xFF);
  EXPECT_EQ(g.state.profile_head[3], 1);
  EXPECT_EQ(g.state.profile_middle[2], 6);
  EXPECT_EQ(g.options.axis(2, 1), 3);
  EXPECT_EQ(g.options.axis(4, 10), 2);
  EXPECT_EQ(g.options.profile_tail[1], 3);
  EXPECT_EQ(g.state.series_count, 10);
  EXPECT_EQ(g.slot(1).profile_52[1], 12);
  EXPECT_EQ(g.slot(10).at(85), 5);
  // Kept from before the load, while the checks around it show other slots filled from the
  // profile.
  EXPECT_EQ(g.slot(3).at(77), 0x55);
  EXPECT_EQ(g.slot(4).at(73), 15);
}

TEST_F(GraphFiles, BadProfilesGiveTheirCodes) {
  auto image = default_profile_image();
  std::string bytes(image.begin(), image.end());
  EXPECT_EQ(load_graph_profile("missing.gra", graph_records()), kProfileOpenFailed);
  // One byte short of the full 440. The missing last byte is enough for the read code, though what
  // was read before it has been merged.
  dir.write("short.gra", bytes.substr(0, 439));
  EXPECT_EQ(load_graph_profile("short.gra", graph_records()), kProfileReadFailed);
  EXPECT_EQ(graph_records().slot(10).at(85), 5);  // all merges were made first
  std::string magic = bytes;
  // A changed byte 2, and below a changed byte 4, both give the wrong-kind code; the bytes after
  // them are intact.
  magic[2] = 9;
  dir.write("magic.gra", magic);
  EXPECT_EQ(load_graph_profile("magic.gra", graph_records()), kProfileWrongKind);
  std::string version = bytes;
  version[4] = 'H';
  dir.write("version.gra", version);
  EXPECT_EQ(load_graph_profile("version.gra", graph_records()), kProfileWrongKind);
  std::string trailer = bytes;
  // The last byte of the profile is checked as well. A wrong value there gives the same code as a
  // short file, not the wrong-kind one.
  trailer[439] = static_cast<char>(0xFF);
  dir.write("trailer.gra", trailer);
  EXPECT_EQ(load_graph_profile("trailer.gra", graph_records()), kProfileReadFailed);
}

// A small fixed graph: two series, labels, a title.
void fill_fixed_graph() {
  reset_graph_records();
  GraphRecordSet& g = graph_records();
  GraphTitleBlock titles{FixedText<62>("Normal plot"), FixedText<62>(""), FixedText<62>("")};
  reset_module_graph_state(titles, "Residual", "Score");
  // All ten slots are set up, not just the ones used, because the saved file holds a record and
  // points for each of the ten series.
  for (int k = 1; k <= 10; ++k) init_graph_series(k);
  const GraphPoint pts[3] = {{1, 2}, {2, 4}, {3, 5}};
  // The three points become one chunk of ten, the other seven unset; the read-back test relies on
  // that padding.
  link_padded_chunk(1, pts);
  g.slot(1).kind = 0;
  add_category_label(1.0f, FixedText<8>("one"));
  g.state.series_count = 10;
  g.state.state = 28;
  // extras counts from 0 and slot() from 1, so extras[1] belongs to series 2 and extras[2] below
  // to series 3.
  g.extras[1].item = {1, 2, 3, 4};
  g.slot(2).item_present = 1;
  // The length leaves out the closing zero: 3 here, but four bytes are stored and written.
  g.slot(2).text_length = 3;
  g.extras[1].text = {'a', 'b', 'c', 0};
  g.extras[2].block_42.emplace();
  g.extras[2].block_42->fill(0x42);
  // Thirteen characters: the twelve of the name and its terminating zero.
  std::copy_n("LASTPLOT.QPL", 13, g.file_name.begin());
}

TEST_F(GraphFiles, SavedGraphLayoutAndReadBack) {
  fill_fixed_graph();
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(encode_saved_graph(graph_records(), bytes), 0);
  // Header, record head, titles, page block, the fixed tail.
  EXPECT_EQ(bytes[0], 5);
  EXPECT_EQ(bytes[3], 6);
  EXPECT_EQ(bytes[4], 'G');
  // The record head starts at offset 5, right after the five-byte header, and repeats the version
  // letter in its second byte.
  EXPECT_EQ(bytes[5 + 1], 'G');
  EXPECT_EQ(bytes[31 + 9], 'N');       // title line 1 text
  EXPECT_EQ(bytes[31 + 5 * 90 + 9], 'R');  // title line 6
  EXPECT_EQ(bytes[1039], 10);          // series count
  // 1053 + options + four label tables + per series (record, points, marks), end mark.
  std::size_t expected = 1053 + 234 + 4 * 468 + 1;
  // With the numbers filled in: 1053 + 234 + 1872 + 1 = 3160 fixed bytes, ten series of 118 + 80 +
  // 5 = 203 bytes make 5190, and the extras of series 2 and 3 add 628, giving 5818.
  for (int k = 0; k < 10; ++k) expected += 118 + 8 * 10 + 5;
  expected += 4 + 4 + 620;  // series 2's item and text, series 3's block
  EXPECT_EQ(bytes.size(), expected);
  EXPECT_EQ(bytes.back(), '0');
  // The first label table is written again as the fourth.
  EXPECT_TRUE(std::equal(bytes.begin() + 1287, bytes.begin() + 1287 + 468, bytes.begin() + 1287 + 3 * 468));

  GraphRecordSet back;
  std::string error;
  ASSERT_TRUE(parse_saved_graph(bytes, back, error)) << error;
  EXPECT_STREQ(back.title(1).text.data(), "Normal plot");
  EXPECT_STREQ(back.title(6).text.data(), "Residual");
  ASSERT_EQ(back.chains[0].size(), 1u);
  // The padding is stored in the file, so ten points come back although three were linked; index 3
  // is the first unset one.
  ASSERT_EQ(back.chains[0][0].points.size(), 10u);
  EXPECT_FLOAT_EQ(back.chains[0][0].points[2].y, 5.0f);
  EXPECT_TRUE(is_unset_point(back.chains[0][0].points[3]));
  EXPECT_STREQ(back.category(1).texts[0].data(), "one");
  EXPECT_EQ(back.extras[1].item, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(back.extras[1].text.size(), 4u);
  ASSERT_TRUE(back.extras[2].block_42.has_value());
  // Index 619 is the last byte of the 620-byte block, so a block read short would show here.
  EXPECT_EQ((*back.extras[2].block_42)[619], 0x42);
  EXPECT_EQ(back.state.series_count, 10);
  std::vector<std::uint8_t> again;
  ASSERT_EQ(encode_saved_graph(back, again), 0);
  // Writing the parsed record again must give the same bytes, which also covers the stored fields
  // that have no check of their own above.
  EXPECT_EQ(again, bytes);
  // A cut file is refused.
  EXPECT_FALSE(parse_saved_graph(std::span(bytes).first(bytes.size() - 2), back, error));
}

TEST_F(GraphFiles, PointCountsThatDoNotAddUpGive601) {
  fill_fixed_graph();
  GraphRecordSet& g = graph_records();
  // Two chunks of ten make 20 points, while the slot below claims 15. The writer compares the two
  // only after writing the points, so the partial file stays: 1053 + 234 + 1872 + 118 + 160 = 3437
  // bytes, without the series' five mark bytes.
  g.chain(1) = PointChain{unset_chunk(10), unset_chunk(10)};
  g.slot(1).total_points = 15;
  EXPECT_EQ(write_saved_graph(g), kSavedGraphWriteFailed);
  // The record and its 20 points were written before the check.
  EXPECT_EQ(dir.read("LASTPLOT.QPL").size(), 1053u + 234 + 4 * 468 + 118 + 160);
}

TEST_F(GraphFiles, SavedGraphIsNotWrittenThroughAPlantedLink) {
  fill_fixed_graph();
  dir.write("precious.txt", "keep me");
  ASSERT_EQ(::symlink(dir.file("precious.txt").c_str(), dir.file("LASTPLOT.QPL").c_str()), 0);
  // The refusal comes when the file is created, hence a different code from the one for points
  // that do not add up.
  EXPECT_EQ(write_saved_graph(graph_records()), kSavedGraphCreateFailed);
  EXPECT_EQ(dir.read("precious.txt"), "keep me");
}

TEST_F(GraphFiles, ViewerOption) {
  struct Case {
    std::uint8_t playing;
    std::int16_t destination;
    int mode;
  } cases[] = {{0, 2, 1}, {1, 1, 1}, {1, 0, 1}, {1, 2, 3}, {1, 3, 2}, {1, 5, 2}};
  // The destination matters only while a macro is playing: destination 2 gives mode 1 without a
  // macro and mode 3 with one.
  for (const Case& c : cases) {
    keyboard_macro_state().playing = c.playing;
    shared_settings().word(kOutputDestination) = c.destination;
    EXPECT_EQ(query_viewer_display_mode(), c.mode) << int(c.playing) << " " << c.destination;
  }
  // Both settings are shared by the process and would otherwise reach the tests that run later.
  keyboard_macro_state().playing = 0;
  shared_settings().word(kOutputDestination) = 1;
}

}  // namespace
}  // namespace qta
