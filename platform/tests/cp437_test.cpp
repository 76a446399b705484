// The code-page-437 glyph table against the C library's own CP437 codec.
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>

namespace qta {
namespace {

// The code point iconv gives for one CP437 byte, or -1.
long iconv_glyph(iconv_t cd, unsigned char byte) {
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  std::size_t il = 1, ol = sizeof out;
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || ol != 0) return -1;
  return static_cast<long>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<unsigned long>(out[3]) << 24);
}

TEST(Cp437, PrintableAndHighBytesAgreeWithIconv) {
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 codec in this C library";
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b == 0x7F) continue;  // a picture here, a control code there
    EXPECT_EQ(static_cast<long>(cp437_to_unicode(static_cast<std::uint8_t>(b))),
              iconv_glyph(cd, static_cast<unsigned char>(b)))
        << "byte " << std::hex << b;
  }
  iconv_close(cd);
}

TEST(Cp437, EveryByteComesBackFromItsGlyph) {
  // No two bytes share a glyph (00h shows as a blank, so it reads back as 20h).
  for (int b = 1; b <= 0xFF; ++b)
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(b))), b) << "byte " << std::hex << b;
  EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(0)), 0x20);
  EXPECT_EQ(unicode_to_cp437(U'\u20AC'), -1);  // the euro sign is not in the code page
}

TEST(Cp437, ControlPictures) {
  // A few glyphs of the code-page-437 chart for bytes that are control codes elsewhere.
  EXPECT_EQ(cp437_to_unicode(0x01), U'\u263A');
  EXPECT_EQ(cp437_to_unicode(0x0D), U'\u266A');
  EXPECT_EQ(cp437_to_unicode(0x1B), U'\u2190');
  EXPECT_EQ(cp437_to_unicode(0x7F), U'\u2302');
  EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB"), "\u2554\u2550\u2557");
}

}  // namespace
}  // namespace qta
