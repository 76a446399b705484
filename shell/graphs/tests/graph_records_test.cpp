// The graph records' byte images and the reset masks.
#include <gtest/gtest.h>

#include <bit>

#include "shell/graphs/frequency_table.h"
#include "shell/graphs/graph_files.h"
#include "shell/graphs/graph_picture.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/graphs/graph_records.h"
#include "platform/console.h"
#include "shell/core/shared_settings.h"
#include "tests/headless.h"

namespace qta {
namespace {

// Pins the byte layout of the graph records: fields get recognisable values, the record is
// encoded, and the image is read at fixed offsets, low byte first. The later tests build graphs in
// the one record set that graph_records() returns, so they clear it with reset_graph_records()
// before use and then inspect its slots, chains and titles through a reference. Start mode and
// console are shared too, and a fixture sets and restores them.
std::uint16_t u16_at(std::span<const std::uint8_t> img, std::size_t at) {
  return static_cast<std::uint16_t>(img[at] | (img[at + 1] << 8));
}
// Joins two words, low word first: bytes 44 33 22 11 give 0x3344 and 0x1122, hence 0x11223344. The
// high word is widened before the shift, since as a promoted int a value of 0x8000 or more would
// run into the sign bit. The span is not bounds-checked, so at + 3 must lie inside the image.
std::uint32_t u32_at(std::span<const std::uint8_t> img, std::size_t at) {
  return u16_at(img, at) | (static_cast<std::uint32_t>(u16_at(img, at + 2)) << 16);
}

TEST(GraphRecordImage, StateFieldsSitAtTheirOffsets) {
  GraphState s;
  s.version = 'G';
  s.profile_head = {1, 2, 3, 4};
  s.title_lines[1] = 0x11223344;
  s.hand_off_marks = {0xFF, 0xFF};
  s.page_block = 0x0A0B0C0D;
  s.setting_89 = 0x89;
  s.state = 30;
  s.error_word = -650;
  s.colour_flag = 1;
  s.work_memory_size = 95000;
  s.print_mode = 3;
  s.series_count = 10;
  s.byte_129 = 4;
  s.profile_middle = {5, 6, 7, 8};
  s.byte_136 = 39;
  s.bytes_144 = {0, 1, 2};
  s.work_block_size = 2048;
  s.item_count = 7;
  s.options = 0xCAFEF00D;
  s.long_texts[0] = 0x01020304;
  s.short_texts[11] = 0x05060708;
  s.series[11] = 0x90ABCDEF;
  const auto img = image_of(s);
  EXPECT_EQ(img[1], 'G');
  EXPECT_EQ(img[22], 1);
  EXPECT_EQ(img[25], 4);
  EXPECT_EQ(u32_at(img, 30), 0x11223344u);
  EXPECT_EQ(img[70], 0xFF);
  EXPECT_EQ(u32_at(img, 84), 0x0A0B0C0Du);
  EXPECT_EQ(img[89], 0x89);
  EXPECT_EQ(img[92], 30);
  // The helper returns the word unsigned, so -650 reads as 64886 and needs the cast before it can
  // match.
  EXPECT_EQ(static_cast<std::int16_t>(u16_at(img, 94)), -650);
  EXPECT_EQ(img[97], 1);
  EXPECT_EQ(u32_at(img, 102), 95000u);
  EXPECT_EQ(u16_at(img, 106), 3);
  EXPECT_EQ(img[124], 10);
  EXPECT_EQ(img[129], 4);
  EXPECT_EQ(img[130], 5);
  EXPECT_EQ(img[136], 39);
  EXPECT_EQ(img[146], 2);
  EXPECT_EQ(u16_at(img, 152), 2048);
  EXPECT_EQ(u16_at(img, 158), 7);
  EXPECT_EQ(u32_at(img, 164), 0xCAFEF00Du);
  EXPECT_EQ(u32_at(img, 168), 0x01020304u);
  // Entry 11 of a table of 4-byte values lies 44 bytes in, so the short texts end at byte 263 and
  // the series table follows directly at 264.
  EXPECT_EQ(u32_at(img, 216 + 44), 0x05060708u);
  EXPECT_EQ(u32_at(img, 264 + 44), 0x90ABCDEFu);
  // Comparing images instead of records also catches a field that decoding takes from a different
  // offset than encoding wrote it to.
  EXPECT_EQ(image_of(decode_graph_state(img)), img);
}

TEST(GraphRecordImage, OptionsAndSeriesFieldsSitAtTheirOffsets) {
  GraphOptions o;
  // Axis bytes sit at 4 + 14 * (axis - 1) + n with n counted from 1: axis(1, 9) is byte 13 and
  // axis(4, 12) is byte 58. Byte 14 of axis 4 would be 60, just before the first range at 61.
  o.axis(1, 9) = 0x13;
  o.axis(4, 12) = 0x3A;
  o.range1_kind = 2;
  o.range1_min = 1.5f;
  o.range2_kind = 3;
  o.range2_step = 0.25f;
  o.range2_kind_copy = 3;
  o.range2_copy[2] = 0.25f;
  o.category_tables[3] = 0x12345678;
  o.profile_tail[3] = 3;
  const auto img = image_of(o);
  EXPECT_EQ(img[13], 0x13);
  EXPECT_EQ(img[46 + 12], 0x3A);
  EXPECT_EQ(img[61], 2);
  // The stored real is compared by its bits, so no rounding tolerance comes into it.
  EXPECT_EQ(u32_at(img, 62), std::bit_cast<std::uint32_t>(1.5f));
  EXPECT_EQ(img[75], 3);
  EXPECT_EQ(u32_at(img, 84), std::bit_cast<std::uint32_t>(0.25f));
  // The copy of range 2 repeats its layout 28 bytes further on: the kind moves from 75 to 103 and
  // the step from 84 to 112.
  EXPECT_EQ(img[103], 3);
  EXPECT_EQ(u32_at(img, 112), std::bit_cast<std::uint32_t>(0.25f));
  EXPECT_EQ(u32_at(img, 184), 0x12345678u);
  EXPECT_EQ(img[233], 3);

  GraphSeries s;
  s.name2[0] = 'N';
  s.kind = 9;
  s.total_points = 15;
  s.first_chunk = 0x00010002;
  s.item_present = 1;
  s.text_length = 5;
  // The argument of at() is the byte's offset in the image itself, counted from 0, as the checks
  // on 67, 81 and 93 show.
  s.at(67) = 0x67;
  s.at(81) = 0x81;
  s.at(93) = 0x93;
  s.bar_width = 0.8f;
  const auto simg = image_of(s);
  EXPECT_EQ(simg[11], 'N');
  EXPECT_EQ(simg[27], 9);
  EXPECT_EQ(u16_at(simg, 30), 15);
  EXPECT_EQ(u32_at(simg, 34), 0x00010002u);
  EXPECT_EQ(simg[60], 1);
  EXPECT_EQ(simg[61], 5);
  EXPECT_EQ(simg[67], 0x67);
  EXPECT_EQ(simg[81], 0x81);
  EXPECT_EQ(simg[93], 0x93);
  EXPECT_EQ(u32_at(simg, 94), std::bit_cast<std::uint32_t>(0.8f));
  EXPECT_EQ(image_of(decode_graph_series(simg)), simg);
}

TEST(GraphRecordImage, FarPointersAndUnsetValuesKeepTheirBits) {
  // The segment goes in the high half and the remainder below 16 in the low half: 0x1234 * 16 + 5
  // = 0x12345.
  EXPECT_EQ(far_pointer_to(0x12345), 0x12340005u);
  EXPECT_EQ(linear_of(0x12340005u), 0x12345u);
  GraphPageBlock p;
  p.reals = {unset_real(), 5.0f, 100.0f, 100.0f};
  std::array<std::uint8_t, kPageBlockBytes> img{};
  encode_page_block(p, img);
  // An unset real has all 32 bits set, which is a NaN and unequal even to itself. It has to be
  // recognised by its bits, so encoding and decoding must carry them through unchanged.
  EXPECT_EQ(u32_at(img, 2), 0xFFFFFFFFu);
  EXPECT_TRUE(is_unset_bits(decode_page_block(img).reals[0]));
}

TEST(GraphReset, MasksKeepOnlyTheListedBytes) {
  reset_graph_records();
  GraphRecordSet& g = graph_records();
  std::array<std::uint8_t, kGraphStateBytes> all{};
  // Each record gets its own non-zero fill, so after clearing a surviving byte still shows the
  // fill and a cleared one shows 0.
  all.fill(0xAB);
  g.state = decode_graph_state(all);
  std::array<std::uint8_t, kGraphOptionsBytes> opt{};
  opt.fill(0xCD);
  g.options = decode_graph_options(opt);
  std::array<std::uint8_t, kGraphSeriesBytes> ser{};
  ser.fill(0xEF);
  g.work = decode_graph_series(ser);
  clear_graph_flags();
  const auto s = image_of(g.state);
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The bytes kept are those of version (1), profile_head (22 to 25), title_lines[1] (30 to 33),
    // setting_89 and the first four of profile_middle (130 to 133). A field moved in the record
    // has to move here as well.
    const bool kept = i == 1 || (i >= 22 && i <= 25) || (i >= 30 && i <= 33) || i == 89 || (i >= 130 && i <= 133);
    EXPECT_EQ(s[i], kept ? 0xAB : 0) << "state byte " << i;
  }
  const auto o = image_of(g.options);
  // The samples sit on both sides of mask edges, such as 6 kept and 7 cleared, or 59 kept and 60
  // cleared.
  for (std::size_t i : {0u, 6u, 8u, 11u, 14u, 25u, 59u, 231u, 233u}) EXPECT_EQ(o[i], 0xCD) << i;
  for (std::size_t i : {7u, 12u, 13u, 26u, 60u, 61u, 62u, 230u}) EXPECT_EQ(o[i], 0) << i;
  const auto w = image_of(g.work);
  for (std::size_t i : {52u, 54u, 67u, 74u, 76u, 78u, 80u, 86u}) EXPECT_EQ(w[i], 0xEF) << i;
  for (std::size_t i : {22u, 55u, 75u, 79u, 87u, 94u}) EXPECT_EQ(w[i], 0) << i;
  // Byte 27 is the series kind, which clearing sets to 10, the same kind init_graph_series gives a
  // slot.
  EXPECT_EQ(w[27], 10);
}

TEST(GraphPreparation, TitlesLabelsAndSeries) {
  reset_graph_records();
  GraphTitleBlock titles{FixedText<62>("Residuals of the fit"), FixedText<62>(""), FixedText<62>("third")};
  reset_module_graph_state(titles, "Residual", "Case");
  GraphRecordSet& g = graph_records();
  EXPECT_STREQ(g.title(1).text.data(), "Residuals of the fit");
  EXPECT_EQ(g.title(2).text[0], '\0');
  EXPECT_STREQ(g.title(6).text.data(), "Residual");
  EXPECT_STREQ(g.title(8).text.data(), "Case");
  EXPECT_EQ(g.title(11).attributes[6], 1);
  EXPECT_EQ(g.options.axis(1, 8), 2);
  EXPECT_EQ(g.options.axis(3, 3), 0);

  // Labels fill the first free entries; a full table drops the label.
  EXPECT_EQ(add_module_category_label(1.0f, FixedText<8>(" a b")), 0);
  // The module variant drops the blanks, so " a b" is stored as "ab".
  EXPECT_STREQ(g.category(1).texts[0].data(), "ab");
  // Entry 0 is already taken, so these 35 labels bring the table to its limit of 36 and the next
  // one gets -1.
  for (int i = 1; i < 36; ++i) add_category_label(static_cast<float>(i), FixedText<8>("x"));
  EXPECT_EQ(add_category_label(99.0f, FixedText<8>("late")), -1);

  // A fresh series already owns one chunk of 10 unset points and counts them in total_points.
  init_graph_series(3);
  EXPECT_EQ(g.slot(3).kind, 10);
  EXPECT_EQ(g.slot(3).total_points, 10);
  ASSERT_EQ(g.chain(3).size(), 1u);
  EXPECT_TRUE(is_unset_point(g.chain(3)[0].points[9]));

  // A caller's 12 points: chain, point count and total agree.
  std::vector<GraphPoint> pts(12, GraphPoint{1, 2});
  link_padded_chunk(1, pts);
  EXPECT_EQ(g.slot(1).total_points, 12);
  EXPECT_EQ(chain_point_count(g.chain(1)), 12);
  // Linking again replaces the chain: the total drops from 12 to 10, being the 3 points given plus
  // unset ones up to the minimum of 10.
  link_padded_chunk(1, std::span(pts).first(3));
  EXPECT_EQ(g.slot(1).total_points, 10);
  EXPECT_TRUE(is_unset_point(g.chain(1)[0].points[3]));
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// Graphs built with no road to hand them to (start mode 3).
class QuickGraph : public ::testing::Test {
 protected:
  // Defaults go in after the reset, which would otherwise wipe them.
  void SetUp() override {
    reset_graph_records();
    set_graph_defaults();
    device_settings().start_mode = 3;
    test::use_script_console(dir, "");
  }
  // Runs before the fixture's members are destroyed, so the console is detached while dir still
  // exists. Start mode is global and would carry over into later tests.
  void TearDown() override {
    device_settings().start_mode = 0;
    set_console(nullptr);
  }
  test::TempDir dir;
};

TEST_F(QuickGraph, NormalCurveAndBarWidth) {
  const GraphPoint pts[] = {{1, 2}, {3, 1}, {4, 5}};
  GraphTitleBlock titles;
  // mean 0, variance 4, N 10, w 1: at x = +-0.12, y = 10 exp(-0.0018) / (sqrt(2 pi) 2).
  const float top = show_quick_graph(1, pts, {}, 0.0f, 4.0f, 10.0f, 1.0f, graph_type::kBar, titles, "Y", "X");
  // The 50 curve points run from -5.88 in steps of 0.24 and so straddle the mean at -0.12 and
  // 0.12. The highest value is therefore slightly under the true peak of 1.994711.
  EXPECT_NEAR(top, 1.991124f, 1e-5f);
  GraphRecordSet& g = graph_records();
  ASSERT_EQ(g.chain(2).size(), 1u);
  EXPECT_EQ(g.slot(2).total_points, 50);
  EXPECT_EQ(g.slot(2).kind, graph_type::kLine);
  EXPECT_EQ(g.slot(2).at(81), 10);
  EXPECT_NEAR(g.chain(2)[0].points[0].x, -5.88f, 1e-5f);  // 0.5 * 12/50 - 6
  // The x values 1, 3 and 4 are 2 and 1 apart, and the smaller gap decides the width.
  EXPECT_FLOAT_EQ(g.slot(1).bar_width, 0.8f);             // smallest step 1
  EXPECT_EQ(g.slot(1).at(77), 1);
  EXPECT_EQ(g.slot(1).points, 3);
}

TEST_F(QuickGraph, MissingVarianceGivesNoCurve) {
  const GraphPoint pts[] = {{2, 2}};
  GraphTitleBlock titles;
  // The code is a NaN by its bits, so it cannot be found with an ordinary comparison. The result
  // is a top of 0 and a curve slot whose chain exists but starts with an unset point.
  const float missing = std::bit_cast<float>(0xFFFFFFFFu - 1);  // a special code
  EXPECT_EQ(show_quick_graph(1, pts, {}, 0.0f, missing, 1.0f, 1.0f, graph_type::kPoints, titles, "Y", "X"), 0.0f);
  EXPECT_TRUE(is_unset_point(graph_records().chain(2)[0].points[0]));
  EXPECT_EQ(graph_records().options.profile_tail[3], 3);
}

TEST_F(QuickGraph, TableBlockGraphOfFewPointsCanBeSaved) {
  // Three bars: the chain holds 10 points and the series says so, so the
  // saved graph is written whole.
  const GraphPoint pts[] = {{1, 4}, {2, 6}, {4, 5}};
  GraphTitleBlock titles;
  graph_from_table_block(pts, {}, 0.0f, 5.0f, 1.0f, 0.0f, 6.0f, graph_type::kBar, titles, "Value", "Col");
  GraphRecordSet& g = graph_records();
  EXPECT_EQ(g.slot(1).total_points, chain_point_count(g.chain(1)));
  EXPECT_FLOAT_EQ(g.slot(1).bar_width, 0.8f);  // smallest step between x values
  EXPECT_EQ(g.options.range2_kind, 2);
  // Thirteen characters are the 12 of the name and its terminating zero.
  std::copy_n("LASTPLOT.QPL", 13, g.file_name.begin());
  // The file name has no directory, so the working directory decides where the graph is written.
  test::ScopedDirectory cd(dir.path());
  EXPECT_EQ(write_saved_graph(g), 0);
}

// One column of a result table, as a bar, a line or points: its one series
// is named in both pictures' legends by the name the table gave it (the y-axis
// text), never as observed bars, a fitted line or data points.
TEST_F(QuickGraph, TableBlockSeriesIsNamedByItsColumnInTheLegends) {
  const GraphPoint pts[] = {{1, 1}, {2, 2}};
  GraphTitleBlock titles;
  // The record set is not reset between types, so finding a single series also shows that the
  // previous graph left none behind.
  for (std::uint8_t type : {graph_type::kBar, graph_type::kLine, graph_type::kPoints}) {
    graph_from_table_block(pts, {}, 0.0f, 3.0f, 1.0f, 0.0f, 2.0f, type, titles, "Avrg.Rnk", "        ");
    const GraphPicture p = graph_picture_of(graph_records());
    ASSERT_EQ(p.series.size(), 1u) << int{type};
    const std::vector<std::string> rows = draw_character_picture(p, 25);
    // The legend is on the last row but one of the 25 asked for.
    const std::string legend = rows[23];
    EXPECT_NE(legend.find(" Avrg.Rnk"), std::string::npos) << int{type} << legend;
    for (const char* other : {"Observed", "Fitted line", "Data points"})
      EXPECT_EQ(legend.find(other), std::string::npos) << int{type} << legend;
    EXPECT_NE(graph_svg(p).find(">Avrg.Rnk</text>"), std::string::npos) << int{type};
  }
}

TEST_F(QuickGraph, TableBlockSeriesCarriesTheAxisSetUpBytes) {
  // The axis set-up marks the series work record (byte 76 = 6), which goes
  // back into slot 1 for every graph type; a line keeps byte 79 = 0.
  const GraphPoint pts[] = {{1, 4}, {2, 6}, {3, 5}};
  GraphTitleBlock titles;
  for (std::uint8_t type : {graph_type::kLine, graph_type::kBar}) {
    graph_from_table_block(pts, {}, 0.0f, 4.0f, 1.0f, 0.0f, 6.0f, type, titles, "Value", "Col");
    const GraphSeries& s = graph_records().slot(1);
    EXPECT_EQ(s.at(76), 6) << int{type};
    EXPECT_EQ(s.at(89), 1) << int{type};
    EXPECT_EQ(s.at(79), type == graph_type::kBar ? 1 : 0) << int{type};
  }
}

}  // namespace
}  // namespace qta
