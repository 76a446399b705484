// The graph profile "config.gra" and the saved-graph file "LASTPLOT.QPL".
//
// The profile (440 bytes) holds the default look of graphs: merging it
// gives every record byte that is still FFh the profile's value. The saved
// graph is the whole record with its titles, options, labels and series, for
// the viewer. Both are little-endian byte layouts; results are the codes
// 0 and 600..604.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/graphs/graph_records.h"

namespace qta {

constexpr std::size_t kProfileBytes = 440;
constexpr int kSavedGraphCreateFailed = 600;
constexpr int kSavedGraphWriteFailed = 601;
constexpr int kProfileOpenFailed = 602;
constexpr int kProfileReadFailed = 603;
constexpr int kProfileWrongKind = 604;
inline constexpr std::string_view kProfileName = "config.gra";
inline constexpr std::string_view kSavedGraphName = "LASTPLOT.QPL";

// The built-in profile image.
std::array<std::uint8_t, kProfileBytes> default_profile_image();

// 1 exists, 0 does not, -1 the test failed otherwise.
int profile_exists(std::string_view path);
// Writes the default image as "config.gra" (never through a link); 0 or non-zero.
int write_default_profile();
int load_graph_profile(std::string_view path, GraphRecordSet& record);

// The bytes of a profile being merged, read one at a time.
struct ProfileCursor {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};
// 0, or -1 at the end of the file.
int merge_profile_byte(std::uint8_t& record_byte, ProfileCursor& file);
// 1, or -1 when the read fails.
int merge_profile_bytes(std::span<std::uint8_t> record_bytes, ProfileCursor& file);
int is_unset_item(std::span<const std::uint8_t, 4> item);

// The saved-graph image of a record set; 0, or 601 with the bytes up to the
// series whose point counts do not add up.
int encode_saved_graph(const GraphRecordSet& record, std::vector<std::uint8_t>& out);
// Writes the saved graph to the record's file name (created without
// following a link): 0, 600 or 601.
int write_saved_graph(GraphRecordSet& record);
// Reads a saved graph back; false with a reason when the bytes are not one.
bool parse_saved_graph(std::span<const std::uint8_t> bytes, GraphRecordSet& record, std::string& error);

// 1 "/7" show, 2 "/8" printer, 3 "/9" disk file.
int query_viewer_display_mode();

}  // namespace qta
