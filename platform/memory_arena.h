// DOS memory: one byte arena, allocated in 16-byte paragraphs.
//
// A linear address is an offset into the arena; 0 is never a block (the
// first paragraph is reserved), so 0 can mean "no block". Blocks are taken
// first fit and the largest free block is real. The arena is backed by a
// memory file that child programs can map, so an address means the same
// bytes to them. Its size comes from QTA_MEMORY_KB (default 16384 KB).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qta {

using LinearAddress = std::uint32_t;
constexpr std::uint32_t kParagraphBytes = 16;

// Size of the largest free block, in paragraphs.
std::uint32_t get_largest_free_block();
// A block of the given paragraphs; 0 and error word 8 when none is free.
LinearAddress allocate_dos_block(std::uint32_t paragraphs);
// Frees a block; error word 9 when the address is not a block's start.
void free_dos_block(LinearAddress address);

// Bounded view of arena bytes [address, address + count); a range outside the
// arena is a programming error and aborts.
std::span<std::byte> linear_span(LinearAddress address, std::size_t count);
// An array argument made to refer to a block: the same bounded view.
inline std::span<std::byte> rebind_array_argument(LinearAddress address, std::size_t count) {
  return linear_span(address, count);
}
// Linear address of a pointer into the arena; aborts for other pointers.
LinearAddress to_linear_address(const void* pointer);

// Copies between ordinary variables and arena blocks (count bytes, bounded by
// the variable's size).
void copy_from_linear(std::span<std::byte> variable, LinearAddress source, std::size_t count);
void copy_to_linear(std::span<const std::byte> variable, LinearAddress destination, std::size_t count);
// copy_to_linear in pieces of at most 32,752 bytes (a segment's worth),
// advancing source and destination; the number of pieces.
constexpr std::size_t kLinearCopyPieceBytes = 32752;
int copy_to_linear_long(std::span<const std::byte> source, LinearAddress destination, std::int32_t count);
void copy_linear_to_linear(LinearAddress source, LinearAddress destination, std::size_t count);
// Byte copies inside ordinary memory: lowest byte first, highest byte first.
void copy_bytes(std::span<const std::byte> source, std::span<std::byte> destination, std::size_t count);
void copy_bytes_backward(std::span<const std::byte> source, std::span<std::byte> destination,
                         std::size_t count);
void exchange_bytes(std::span<std::byte> a, std::span<std::byte> b, std::size_t count);

// Arena size in bytes, and its memory file (for child programs; -1 if none).
std::size_t memory_arena_bytes();
int memory_arena_fd();
// Test knob: replaces the arena by an empty one of the given size.
void reset_memory_arena(std::size_t kilobytes);

// Parent side: keeps the arena's memory file open across exec and names its
// descriptor in QTA_ARENA_FD, so that a child started afterwards can map the
// same bytes (a linear address then means the same memory to both).
void share_memory_arena_with_children();
// Child side: bytes [address, address + count) of the arena of the program
// that started us, mapped at first use from QTA_ARENA_FD. Empty when there is
// no such arena or the range lies outside it (the address comes from outside).
std::span<std::byte> parent_arena_span(LinearAddress address, std::size_t count);

}  // namespace qta
