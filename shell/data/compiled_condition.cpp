// The selection condition compiled for the case reader.
#include "shell/data/compiled_condition.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "shell/core/byte_codec.h"
#include "shell/data/data_file_format.h"

namespace qta {

namespace cc = condition_code;

namespace {

struct CompiledOperand {
  bool from_record = false;  // a value of the case, else a constant
  std::uint32_t at = 0;      // byte offset from the case-number slot
  double value = 0.0;        // the constant, widened from the file's width
  bool unordered = false;    // the constant is a missing-data code
};

struct CompiledComparison {
  CompiledOperand a;
  CompiledOperand b;
  std::int16_t relop = condition_code::kEqual;
};

struct CompiledCondition {
  // What it was made from.
  int width = 0;
  std::int16_t next_constant = 0;
  std::int16_t next_code = -1;  // never a record's: the first use compiles
  int code_words = 0;

  // The form itself.
  bool never_evaluates = false;    // the code is not well formed: nothing is used
  std::size_t record_bytes = 0;    // bytes from the case-number slot the values need
  int comparison_count = 0;
  std::array<CompiledComparison, kCodeWords / 3 + 1> comparisons{};
  // The logical program: a comparison (>= 0, its index), AND, OR or NOT.
  int step_count = 0;
  std::array<std::int16_t, kCodeWords> steps{};

  // The usual condition, one value of the case against a constant that is
  // not missing, answered on the value's bits in the file's width.
  bool one_value_test = false;
  std::uint32_t value_at = 0;
  std::int16_t value_relop = condition_code::kEqual;
  float constant4 = 0.0f;
  double constant8 = 0.0;
  bool if_missing = false;  // the answer when the value is a missing-data code
};

// A value of width w at p; a NaN pattern (every missing-data code is one)
// is recognised on its bits.
[[gnu::always_inline]] inline double load(const std::byte* p, int w, bool& unordered) {
  if (w == 8) {
    std::array<std::byte, 8> b;
    std::memcpy(b.data(), p, 8);
    const std::uint64_t bits = get_u64le(b, 0);
    unordered = (bits & 0x7FF0000000000000u) == 0x7FF0000000000000u && (bits & 0x000FFFFFFFFFFFFFu) != 0;
    return std::bit_cast<double>(bits);
  }
  std::array<std::byte, 4> b;
  std::memcpy(b.data(), p, 4);
  const std::uint32_t bits = get_u32le(b, 0);
  unordered = (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
  // Widening is exact, so every comparison comes out as in the file's width.
  return static_cast<double>(std::bit_cast<float>(bits));
}

// An operand word: a variable (0 the case number) or a constant below the
// next free one; false for any other word.
bool compile_operand(std::int16_t word, const CaseSelectionCondition& c, int w, CompiledOperand& op,
                     std::size_t& record_bytes) {
  if (word < 0) return false;
  if (word < kFirstConstantWord) {
    op.from_record = true;
    op.at = static_cast<std::uint32_t>(word) * static_cast<std::uint32_t>(w);
    record_bytes = std::max<std::size_t>(record_bytes, op.at + static_cast<std::size_t>(w));
    return true;
  }
  if (word >= c.next_constant) return false;
  const auto at = static_cast<std::size_t>(word - kFirstConstantWord) * static_cast<std::size_t>(w);
  if (at + static_cast<std::size_t>(w) > c.constants.size()) return false;
  op.from_record = false;
  op.value = load(c.constants.data() + at, w, op.unordered);
  return true;
}

[[gnu::noinline]] void compile(CompiledCondition& f, const CaseSelectionCondition& c, int w) {
  f = CompiledCondition{};
  f.width = w;
  f.next_code = c.next_code;
  f.next_constant = c.next_constant;
  f.code_words = std::clamp<int>(c.next_code - 1, 0, kCodeWords);

  // The stack depth is followed as the code runs; any word that would not
  // evaluate makes the whole code select nothing, whatever the values.
  int depth = 0;
  const int words = f.code_words;
  for (int i = 0; i < words;) {
    const std::int16_t word = c.code[static_cast<std::size_t>(i)];
    if (word >= 0) {
      CompiledComparison& k = f.comparisons[static_cast<std::size_t>(f.comparison_count)];
      if (i + 2 >= words || !compile_operand(word, c, w, k.a, f.record_bytes) ||
          !compile_operand(c.code[static_cast<std::size_t>(i + 1)], c, w, k.b, f.record_bytes)) {
        f.never_evaluates = true;
        return;
      }
      const std::int16_t relop = c.code[static_cast<std::size_t>(i + 2)];
      // A relational code outside -1..-6 acts as '='.
      k.relop = relop <= cc::kEqual && relop >= cc::kGreaterEqual ? relop : cc::kEqual;
      f.steps[static_cast<std::size_t>(f.step_count++)] = static_cast<std::int16_t>(f.comparison_count++);
      ++depth;
      i += 3;
      continue;
    }
    // Any logical code but AND and OR acts as NOT.
    const std::int16_t op = word == cc::kAnd || word == cc::kOr ? word : cc::kNot;
    if (depth < (op == cc::kNot ? 1 : 2)) {
      f.never_evaluates = true;
      return;
    }
    if (op != cc::kNot) --depth;
    f.steps[static_cast<std::size_t>(f.step_count++)] = op;
    ++i;
  }
  if (depth != 1 && words > 0) f.never_evaluates = true;
  const CompiledComparison& k = f.comparisons[0];
  if (!f.never_evaluates && f.step_count == 1 && k.a.from_record && !k.b.from_record && !k.b.unordered) {
    f.one_value_test = true;
    f.value_at = k.a.at;
    f.value_relop = k.relop;
    // The constant came from w bytes, so narrowing it back is exact.
    f.constant8 = k.b.value;
    f.constant4 = static_cast<float>(k.b.value);
    f.if_missing = k.relop == cc::kEqual || k.relop == cc::kLess || k.relop == cc::kLessEqual;
  }
}

CompiledCondition& form() {
  static CompiledCondition f;
  return f;
}

[[gnu::always_inline]] inline double operand_value(const CompiledOperand& op, const std::byte* slot0, int w, bool& unordered) {
  if (!op.from_record) {
    unordered = op.unordered;
    return op.value;
  }
  return load(slot0 + op.at, w, unordered);
}

template <typename Real>
[[gnu::always_inline]] inline bool ordered_test(std::int16_t relop, Real a, Real b) {
  switch (relop) {
    case cc::kLess: return a < b;
    case cc::kGreater: return a > b;
    case cc::kNotEqual: return a != b;
    case cc::kLessEqual: return a <= b;
    case cc::kGreaterEqual: return a >= b;
    default: return a == b;
  }
}

// The floating-point unit's unordered rule: with a missing value '=', '<'
// and '<=' are true, the others false.
[[gnu::always_inline]] inline bool test(const CompiledComparison& k, const std::byte* slot0, int w) {
  bool ua = false, ub = false;
  const double a = operand_value(k.a, slot0, w, ua);
  const double b = operand_value(k.b, slot0, w, ub);
  if (ua || ub) return k.relop == cc::kEqual || k.relop == cc::kLess || k.relop == cc::kLessEqual;
  return ordered_test(k.relop, a, b);
}

bool one_value_test(const CompiledCondition& f, const std::byte* slot0) {
  if (f.width == 8) {
    std::array<std::byte, 8> b;
    std::memcpy(b.data(), slot0 + f.value_at, 8);
    const std::uint64_t bits = get_u64le(b, 0);
    if ((bits & 0x7FF0000000000000u) == 0x7FF0000000000000u && (bits & 0x000FFFFFFFFFFFFFu) != 0) return f.if_missing;
    return ordered_test(f.value_relop, std::bit_cast<double>(bits), f.constant8);
  }
  std::array<std::byte, 4> b;
  std::memcpy(b.data(), slot0 + f.value_at, 4);
  const std::uint32_t bits = get_u32le(b, 0);
  if ((bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0) return f.if_missing;
  return ordered_test(f.value_relop, std::bit_cast<float>(bits), f.constant4);
}

// The logical program over the comparisons; the compile checked every
// depth, and only places written are read.
[[gnu::noinline]] bool run_steps(const CompiledCondition& f, const std::byte* slot0, int w) {
  std::array<bool, kCodeWords> stack;
  int depth = 0;
  for (int s = 0; s < f.step_count; ++s) {
    const std::int16_t step = f.steps[static_cast<std::size_t>(s)];
    if (step >= 0) {
      stack[static_cast<std::size_t>(depth++)] = test(f.comparisons[static_cast<std::size_t>(step)], slot0, w);
    } else if (step == cc::kNot) {
      stack[static_cast<std::size_t>(depth - 1)] = !stack[static_cast<std::size_t>(depth - 1)];
    } else {
      const bool y = stack[static_cast<std::size_t>(--depth)];
      bool& x = stack[static_cast<std::size_t>(depth - 1)];
      x = step == cc::kAnd ? (x && y) : (x || y);
    }
  }
  return stack[0];
}

}  // namespace

int evaluate_compiled_condition(std::span<const std::byte> case_number_slot, bool first_case) {
  // Both accessors hand out the same record for the whole run.
  static const CaseSelectionCondition& c = case_selection_condition();
  static const DataDescription& d = data_description();
  CompiledCondition& f = form();
  const int width = d.value_width == 8 ? 8 : 4;
  // Nothing changes the condition within a pass; the sizes and the width
  // are checked all the same, which costs three compares.
  if (first_case || f.next_code != c.next_code || f.next_constant != c.next_constant || f.width != width)
    compile(f, c, width);
  if (f.code_words == 0) return 0;
  if (f.never_evaluates || case_number_slot.size() < f.record_bytes) return 1;
  const std::byte* slot0 = case_number_slot.data();
  const int w = f.width;
  const bool value = f.one_value_test   ? one_value_test(f, slot0)
                     : f.step_count == 1 ? test(f.comparisons[0], slot0, w)
                                         : run_steps(f, slot0, w);
  const bool use = c.mode != 0 ? value : !value;
  return use ? 0 : 1;
}

}  // namespace qta
