// Stand-in for the block-to-graph routine (see the header).
#include "shell/output/scrollsheet_gblook_stand_in.h"

#include "shell/screen/messages.h"

namespace qta::stand_in {

bool gblook(std::int16_t, std::int16_t, std::span<const char>, std::span<const char>, std::span<const char>,
            std::span<const char>, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
            std::span<std::byte>, std::span<char>, std::int16_t) {
  sound_beep();
  return false;
}

}  // namespace qta::stand_in
