// The graph record set laid out in the shared memory arena for a graph
// program: the record with real far pointers to its title lines, page
// block, options, label tables, texts, series, chunks and buffers, all in
// one block. A child reads it (and writes the state byte and error word)
// through the address text "%x:%x" (segment, offset) it is given.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/memory_arena.h"
#include "shell/graphs/graph_records.h"

namespace qta {

constexpr std::size_t kStateByteOffset = 92;
constexpr std::size_t kErrorWordOffset = 94;
constexpr std::int16_t kHandOffBlockBytes = 2048;

// Bytes of an arena: an empty span when the range is outside it.
using ArenaFetch = std::span<std::byte> (*)(LinearAddress address, std::size_t count);
// This program's own arena, bounds-checked.
std::span<std::byte> own_arena_span(LinearAddress address, std::size_t count);

struct PlacedGraph {
  LinearAddress block = 0;   // the allocated block (0: none)
  LinearAddress record = 0;  // the GraphState inside it
};
// Allocates a block and writes the record set into it; block 0 when no
// memory is left.
PlacedGraph place_graph_in_arena(const GraphRecordSet& set);
// Reads a record set back; false when a pointer leads outside the arena or
// a count is out of bounds.
bool read_graph_from_arena(ArenaFetch fetch, LinearAddress record, GraphRecordSet& set);

// "%x:%x" of a linear address, and back (false for anything else).
std::string graph_address_text(LinearAddress record);
bool parse_graph_address(std::string_view text, LinearAddress& record);

}  // namespace qta
