// One value out of a case record: its place for either width, and the value
// read as a 4-byte and as an 8-byte real, codes keeping their code.
#include "shell/data/case_value.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "shell/core/byte_codec.h"
#include "shell/data/data_file_format.h"

namespace qta {
namespace {

// The description is program-wide, so it is reset after each test. set_width changes the width and
// the 8-byte flag together, as the two must agree.
class CaseValueTest : public ::testing::Test {
 protected:
  void TearDown() override { reset_data_description(); }
  static void set_width(int w) {
    data_description().value_width = static_cast<std::int16_t>(w);
    data_description().eight_byte_values = w == 8;
  }
};

TEST_F(CaseValueTest, PlaceFollowsTheCaseNumberAndTheWidth) {
  // Eight bytes of case number, then the values one after the other.
  struct Case {
    int width, variable;
    std::size_t at;
  };
  // The offset is 8 + (variable - 1) * width: variable 3 is at 8 + 2 * 4 = 16 or at 8 + 2 * 8 =
  // 24.
  for (const Case c : {Case{4, 1, 8}, Case{4, 3, 16}, Case{8, 1, 8}, Case{8, 3, 24}}) {
    set_width(c.width);
    const CaseValuePlace p = case_value_place(c.variable);
    EXPECT_EQ(p.at, c.at) << c.width << " " << c.variable;
    EXPECT_EQ(p.eight, c.width == 8);
  }
  set_width(4);
  // Slots count from the start of the record and not from the first value, so slot 3 at width 4 is
  // variable 1.
  EXPECT_EQ(case_slot_place(3).at, 8u);
  const std::vector<std::byte> record(16);
  // Slot 4 takes the last bytes, 12 to 15. Slot 5 would start at 16, past the end, and slot 0 lies
  // before the record.
  EXPECT_TRUE(holds_case_value(record, case_slot_place(4)));
  EXPECT_FALSE(holds_case_value(record, case_slot_place(5)));
  EXPECT_FALSE(holds_case_value(record, case_slot_place(0)));
}

TEST_F(CaseValueTest, FourByteValuesAndCodes) {
  struct Case {
    std::uint32_t stored;
    std::uint32_t real4_bits;
    std::uint64_t real8_bits;
  };
  // Numbers are converted to the wider real, while codes keep their number: -5 ends in FB at both
  // widths. Bits are compared because the codes are NaNs.
  const Case cases[] = {
      {0x3FC00000u, 0x3FC00000u, 0x3FF8000000000000ull},  // 1.5
      {0xC1200000u, 0xC1200000u, 0xC024000000000000ull},  // -10
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull},  // code -1
      {0xFFFFFFFBu, 0xFFFFFFFBu, 0xFFFFFFFFFFFFFFFBull},  // code -5
  };
  set_width(4);
  const CaseValuePlace p = case_value_place(2);
  for (const Case& c : cases) {
    std::vector<std::byte> record(16);
    // Offset 12 is variable 2 at width 4, the place asked for above.
    put_u32le(record, 12, c.stored);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(case_value_real4(record, p)), c.real4_bits) << std::hex << c.stored;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(case_value_real8(record, p)), c.real8_bits) << std::hex << c.stored;
  }
}

TEST_F(CaseValueTest, EightByteValuesAndCodes) {
  struct Case {
    std::uint64_t stored;
    std::uint32_t real4_bits;
  };
  // Narrowing rounds a number but keeps a code, here its low 32 bits.
  const Case cases[] = {
      {0x3FB999999999999Aull, 0x3DCCCCCDu},  // 0.1 rounds to the nearest 4-byte real
      {0x4059000000000000ull, 0x42C80000u},  // 100
      {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFu},  // code -1
      {0xFFFFFFFFFFFFFFFDull, 0xFFFFFFFDu},  // code -3
  };
  set_width(8);
  const CaseValuePlace p = case_value_place(1);
  for (const Case& c : cases) {
    std::vector<std::byte> record(16);
    put_u64le(record, 8, c.stored);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(case_value_real4(record, p)), c.real4_bits) << std::hex << c.stored;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(case_value_real8(record, p)), c.stored);
    float via_variable = 0.0f;
    // The route by variable number has to give the same bits as the one through a place.
    get_case_value_real4(record, 1, via_variable);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(via_variable), c.real4_bits);
  }
}

TEST_F(CaseValueTest, AValueBeyondTheRecordIsTheCodeMinusOne) {
  for (const int w : {4, 8}) {
    set_width(w);
    const std::vector<std::byte> record(12);  // holds variable 1 only at width 4
    // Neither value fits in 12 bytes: at width 4 variable 2 starts at 12, and at width 8 variable
    // 1 needs bytes 8 to 15.
    const CaseValuePlace p = case_value_place(w == 4 ? 2 : 1);
    EXPECT_FALSE(holds_case_value(record, p));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(case_value_real4(record, p)), 0xFFFFFFFFu);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(case_value_real8(record, p)), 0xFFFFFFFFFFFFFFFFull);
  }
}

}  // namespace
}  // namespace qta
