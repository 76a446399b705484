// Tokenizer, compiler and evaluator of the case-selection condition.
#include "shell/data/selection_condition.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

#include "shell/core/byte_codec.h"
#include "shell/data/data_file_format.h"
#include "shell/data/value_labels.h"

namespace qta {

namespace cc = condition_code;

// Turns the text of a case-selection condition into postfix code and runs that code on each case
// record. The tokenizer reads the text of the shared record into code words and a constant table,
// the compiler orders the words by operator strength and brackets, and both results reach the
// record only when the two passes succeed. The evaluator then reads operands from the case bytes
// or the constant table and applies the include or exclude mode. Constants are stored in the data
// file's value width, so the code must be compiled and evaluated under the same width.
CaseSelectionCondition& case_selection_condition() {
  static CaseSelectionCondition c;
  return c;
}

std::uint8_t& selection_active() {
  static std::uint8_t active = 0;
  return active;
}

std::string_view condition_message(int error) {
  static constexpr std::array<std::string_view, 11> kMessages{
      "Unrecognizable value          ", "Constant out of range         ", "Bad constant symbol           ",
      "Bad variable symbol           ", "Variable number out of range  ", "Too many left brackets        ",
      "Logical expression expected   ", "Too many rigth brackets       ", "Logical operator or ) expected",
      "Relational operator expected  ", "Variable or constant expected "};
  // Errors 1..11 stand at indexes 0..10; other numbers give an empty text.
  if (error < 1 || error > 11) return {};
  return kMessages[static_cast<std::size_t>(error - 1)];
}

namespace {

constexpr double kLargestConstant = 1.0E31;
constexpr int kCarriageReturn = 13;

// The relational codes run downwards from -1 to -6, so the first one is the upper bound here.
bool is_relational(std::int16_t t) { return t <= cc::kEqual && t >= cc::kGreaterEqual; }
bool is_operand(std::int16_t t) { return t >= 0; }

// A width other than 8 counts as 4, so the tokenizer and the evaluator agree on the size of a
// constant.
int value_width() { return data_description().value_width == 8 ? 8 : 4; }

void store_constant(std::span<std::byte> constants, int k, double value) {
  const int w = value_width();
  // Constants are numbered from 1: at width 8, constant 3 takes the bytes from 16 to 23.
  const auto at = static_cast<std::size_t>((k - 1) * w);
  if (w == 8) put_f64le(constants, at, value);
  else put_f32le(constants, at, static_cast<float>(value));
}

}  // namespace

// Reads left to right, one token per pass of the loop. A label in quotes becomes the numeric code
// it has for a variable: at once if it follows a relation, as in V2='Yes', or later when it comes
// first, as in 'Yes'=V2. On an error, text_position is where the cursor should go, so some
// branches set it back to the start of the label.
int tokenize_condition(int& error, int variables, ConditionTokens& tokens, std::span<std::byte> constants,
                       int& text_position, int& token_count, std::int16_t& next_constant) {
  const FixedText<kConditionTextBytes>& text = case_selection_condition().text;
  const int end = static_cast<int>(text.used_length());
  // Character at 1-based position p: capitals, CR past the end.
  auto at = [&](int p) -> int {
    if (p > end || p < 1) return kCarriageReturn;
    return std::toupper(static_cast<unsigned char>(text[static_cast<std::size_t>(p - 1)]));
  };
  const int w = value_width();
  // The table is bounded by bytes as well as by count: 608 / 8 leaves room for 76 constants at
  // width 8, while at width 4 the limit is 151.
  const int constant_room = std::min(kMaxConstants, kConstantTableBytes / w);
  int& p = text_position;
  token_count = 0;
  error = 0;
  int last_variable = -1;       // the variable read last (-1 none)
  int waiting_label = 0;        // constant number reserved for a label before its relop
  int waiting_label_position = 0;
  bool relop_since_label = false;
  FixedText<8> waiting_text;

  auto fail = [&](int e) {
    error = e;
    return e;
  };
  auto add = [&](std::int16_t code, int position) {
    tokens.code[static_cast<std::size_t>(token_count)] = code;
    tokens.position[static_cast<std::size_t>(token_count)] = static_cast<std::int16_t>(position);
    ++token_count;
  };
  auto new_constant = [&](double value) -> int {
    // next_constant is the code word of the next free constant, so 1001 gives k = 1. A full table
    // gives 0, which the callers report as error 2.
    const int k = next_constant - kFirstConstantWord + 1;
    if (k > constant_room) return 0;
    store_constant(constants, k, value);
    ++next_constant;
    return k;
  };

  for (;;) {
    while (at(p) == ' ') ++p;
    const int c = at(p);
    const int start = p;
    if (c == kCarriageReturn) {
      // A label still waiting for its variable never got one.
      if (waiting_label != 0) {
        p = waiting_label_position;
        return fail(5);
      }
      add(cc::kEnd, start);
      return 0;
    }
    const std::int16_t previous = token_count > 0 ? tokens.code[static_cast<std::size_t>(token_count - 1)] : 0;
    if (c == '\'') {
      FixedText<8> label;
      int n = 0;
      ++p;
      while (at(p) != '\'' && at(p) != kCarriageReturn) {
        // A ninth character is refused, since a label holds 8.
        if (n == 8) return fail(1);
        label[static_cast<std::size_t>(n++)] = static_cast<char>(at(p));
        ++p;
      }
      if (at(p) != '\'' || n == 0) return fail(2);
      ++p;
      // Only one label can wait for its variable, so 'Yes'='No' stops here at the second label.
      if (waiting_label != 0) return fail(11);
      if (token_count > 0 && is_relational(previous)) {
        // Neither a missing variable nor V0, the case number, can supply a label.
        if (last_variable <= 0) {
          p = start;
          return fail(5);
        }
        float code = 0.0f;
        if (lookup_value_label(code, label, last_variable, true) != 0) {
          p = start;
          return fail(1);
        }
        const int k = new_constant(code);
        if (k == 0) return fail(2);
        add(static_cast<std::int16_t>(kFirstConstantWord + k - 1), start);
      } else {
        // The variable is not known yet, so a constant with value 0 is reserved and its word is
        // added now. For 'Yes'=V2 the tokens are 1001, -1 and 2, and reading V2 overwrites
        // constant 1 with the code of Yes.
        const int k = new_constant(0.0);
        if (k == 0) return fail(2);
        waiting_label = k;
        waiting_label_position = start;
        waiting_text = label;
        relop_since_label = false;
        add(static_cast<std::int16_t>(kFirstConstantWord + k - 1), start);
      }
      continue;
    }
    if (std::isdigit(c) || c == '+' || c == '-' || c == '.') {
      bool negative = false;
      if (c == '+' || c == '-') {
        negative = c == '-';
        ++p;
      }
      // A digit must follow the optional sign, so .5 gives error 3 while 0.5 is read.
      if (!std::isdigit(at(p))) return fail(3);
      double value = 0.0;
      while (std::isdigit(at(p))) {
        // Tested before each multiplication, so a value ends at about 1E32 at most, which still
        // fits a float when the constant is stored at width 4.
        if (value > kLargestConstant) return fail(2);
        value = value * 10.0 + (at(p) - '0');
        ++p;
      }
      if (at(p) == '.') {
        ++p;
        double scale = 0.1;
        while (std::isdigit(at(p))) {
          // Each digit is weighted by its place: 0.25 adds 2 * 0.1 and then 5 * 0.01.
          value += (at(p) - '0') * scale;
          scale /= 10.0;
          ++p;
        }
      }
      const int k = new_constant(negative ? -value : value);
      if (k == 0) return fail(2);
      add(static_cast<std::int16_t>(kFirstConstantWord + k - 1), start);
      continue;
    }
    if (c == 'V') {
      ++p;
      if (!std::isdigit(at(p))) return fail(4);
      int number = 0;
      while (std::isdigit(at(p))) {
        // The cap keeps a long row of digits from overflowing the int.
        number = std::min(number * 10 + (at(p) - '0'), 100000);
        ++p;
      }
      if (number > variables) return fail(5);
      if (waiting_label != 0) {
        // The waiting label needs a relation between itself and the variable, otherwise the label
        // has nothing to be compared by.
        if (!relop_since_label) return fail(10);
        if (number == 0) return fail(5);
        float code = 0.0f;
        if (lookup_value_label(code, waiting_text, number, true) != 0) {
          p = waiting_label_position;
          return fail(1);
        }
        store_constant(constants, waiting_label, code);
        waiting_label = 0;
      }
      last_variable = number;
      add(static_cast<std::int16_t>(number), start);
      continue;
    }
    std::int16_t code = 0;
    ++p;
    switch (c) {
      case '=': code = cc::kEqual; break;
      case '#': code = cc::kNotEqual; break;
      case '<':
        // The second character is looked at first, so that <= becomes one token and not < followed
        // by =.
        if (at(p) == '>') code = cc::kNotEqual, ++p;
        else if (at(p) == '=') code = cc::kLessEqual, ++p;
        else code = cc::kLess;
        break;
      case '>':
        if (at(p) == '<') code = cc::kNotEqual, ++p;
        else if (at(p) == '=') code = cc::kGreaterEqual, ++p;
        else code = cc::kGreater;
        break;
      case '~': code = cc::kNot; break;
      case '&': code = cc::kAnd; break;
      case '!': code = cc::kOr; break;
      case '(': code = cc::kOpen; break;
      case ')': code = cc::kClose; break;
      case 'N':
        // p already stands behind the N. No blank is needed after the word, so NOTV1=0 reads as
        // NOT, V1, = and 0.
        if (at(p) != 'O' || at(p + 1) != 'T') return fail(1);
        p += 2;
        code = cc::kNot;
        break;
      case 'A':
        if (at(p) != 'N' || at(p + 1) != 'D') return fail(1);
        p += 2;
        code = cc::kAnd;
        break;
      case 'O':
        if (at(p) != 'R') return fail(1);
        p += 1;
        code = cc::kOr;
        break;
      // Steps back so that the reported position is the unknown character itself.
      default: --p; return fail(1);
    }
    if (is_relational(code) && waiting_label != 0) relop_since_label = true;
    add(code, start);
  }
}

// Alternates between two states: one expects a comparison, the other what may follow it. Operands
// and relation are written at once, while NOT, AND and OR wait on the stack of their bracket
// level. V1=0 OR V2=1 AND V3=2 gives the three comparisons in order, then AND, then OR.
int compile_condition(int& error, int& token_index, ConditionOperatorStack& stack, const ConditionTokens& tokens,
                      std::span<std::int16_t, kCodeWords> code, std::int16_t& next_code) {
  int level = 0;
  stack.depth.fill(0);
  int& i = token_index;
  error = 0;
  auto fail = [&](int e) {
    error = e;
    return e;
  };
  // Writes one word; a code longer than the file reader takes is refused.
  auto emit = [&](std::int16_t word) {
    // next_code is the 1-based place of the next word, so the 152nd word is refused although the
    // array could hold it.
    if (next_code > kMaxCodeWords) return false;
    code[static_cast<std::size_t>(next_code - 1)] = word;
    ++next_code;
    return true;
  };
  auto next = [&]() { return tokens.code[static_cast<std::size_t>(std::min(i, kMaxTokens - 1))]; };
  auto push = [&](std::int16_t op) {
    auto& d = stack.depth[static_cast<std::size_t>(level)];
    stack.level[static_cast<std::size_t>(level)][static_cast<std::size_t>(d++)] = op;
  };
  // Writes the operators of the current level whose code is at least `floor`.
  auto unwind = [&](std::int16_t floor) {
    auto& d = stack.depth[static_cast<std::size_t>(level)];
    auto& s = stack.level[static_cast<std::size_t>(level)];
    // The codes fall with binding strength: NOT -7, AND -8, OR -9. An AND therefore takes off a
    // waiting NOT or AND but leaves an OR, which must be applied after it.
    while (d > 0 && s[static_cast<std::size_t>(d - 1)] >= floor)
      if (!emit(s[static_cast<std::size_t>(--d)])) return false;
    return true;
  };
  constexpr int kCodeTooLong = 1;

  for (;;) {
    // A comparison is expected.
    std::int16_t t = next();
    if (t == cc::kNot) {
      // NOT stands before its operand, so nothing is unwound here. In NOT V1=0 AND V2=1 the AND
      // writes it out first, and it negates only V1=0.
      push(t);
      ++i;
      continue;
    }
    if (t == cc::kOpen) {
      if (level == kMaxOpenBrackets) return fail(6);
      ++level;
      // The bracket starts with an empty stack of its own, so operators waiting outside stay
      // untouched until it is closed.
      stack.depth[static_cast<std::size_t>(level)] = 0;
      ++i;
      continue;
    }
    if (!is_operand(t)) return fail(7);
    const std::int16_t first = t;
    ++i;
    const std::int16_t relop = next();
    if (!is_relational(relop)) return fail(10);
    ++i;
    const std::int16_t second = next();
    if (!is_operand(second)) return fail(11);
    ++i;
    // Postfix order: with 5 as the first constant, V2=5 becomes 2, 1001, -1.
    if (!emit(first) || !emit(second) || !emit(relop)) return fail(kCodeTooLong);

    // After a comparison.
    for (;;) {
      t = next();
      if (t == cc::kAnd || t == cc::kOr) {
        if (!unwind(t)) return fail(kCodeTooLong);
        push(t);
        ++i;
        break;
      }
      if (t == cc::kClose) {
        if (level == 0) return fail(8);
        // kEnd is lower than every operator code, so the whole level is emptied before it is left.
        // A closed bracket then counts as a finished comparison, and the inner loop goes on.
        if (!unwind(cc::kEnd)) return fail(kCodeTooLong);
        --level;
        ++i;
        continue;
      }
      // An end inside an open bracket does not match here and gives error 9, which asks for an
      // operator or a closing bracket.
      if (t == cc::kEnd && level == 0) {
        if (!unwind(cc::kEnd)) return fail(kCodeTooLong);
        return 0;
      }
      return fail(9);
    }
  }
}

int compile_selection_text(int variables, int& error_position, bool* at_token) {
  CaseSelectionCondition& c = case_selection_condition();
  // Both passes work on local tables, so a condition compiled earlier stays usable when the new
  // text has an error.
  ConditionTokens tokens;
  std::array<std::byte, kConstantTableBytes> constants{};
  std::int16_t next_constant = kFirstConstantWord;
  int error = 0, position = 1, count = 0;
  if (tokenize_condition(error, variables, tokens, constants, position, count, next_constant) != 0) {
    error_position = position;
    if (at_token) *at_token = false;
    return error;
  }
  ConditionOperatorStack stack;
  std::array<std::int16_t, kCodeWords> code{};
  std::int16_t next_code = 1;
  int index = 0;
  if (compile_condition(error, index, stack, tokens, code, next_code) != 0) {
    // The end token has a position too, so an error at the end of the text points just behind its
    // last character.
    error_position = tokens.position[static_cast<std::size_t>(std::min(index, count - 1))];
    if (at_token) *at_token = true;
    return error;
  }
  c.constants = constants;
  c.code = code;
  c.next_constant = next_constant;
  c.next_code = next_code;
  return 0;
}

void clear_case_selection_condition() {
  CaseSelectionCondition& c = case_selection_condition();
  // Setting back the two counters is enough, because the evaluator reads no code or constants
  // beyond them. The text and the mode are kept.
  c.next_constant = kFirstConstantWord;
  c.next_code = 1;
  c.changed = 0;
}

namespace {

// Operands are read straight from the bytes of the record or the constant
// table, in the file's width, once per comparison: no copy of the record,
// no conversion, nothing set up per case. A NaN pattern (every missing-data
// code is one) is recognised on its bits.
enum class Fetched { kOrdered, kUnordered, kFault };

template <int W>
struct Lane;
template <>
struct Lane<4> {
  using Real = float;
  // All exponent bits set with a nonzero fraction is a NaN; with a zero fraction it is infinity,
  // which compares as an ordinary value.
  static bool nan_bits(std::uint32_t b) { return (b & 0x7F800000u) == 0x7F800000u && (b & 0x007FFFFFu) != 0; }
  static Fetched load(const std::byte* p, Real& value) {
    std::array<std::byte, 4> b;
    std::memcpy(b.data(), p, 4);
    const std::uint32_t bits = get_u32le(b, 0);
    value = std::bit_cast<float>(bits);
    return nan_bits(bits) ? Fetched::kUnordered : Fetched::kOrdered;
  }
};
template <>
struct Lane<8> {
  using Real = double;
  static bool nan_bits(std::uint64_t b) {
    return (b & 0x7FF0000000000000u) == 0x7FF0000000000000u && (b & 0x000FFFFFFFFFFFFFu) != 0;
  }
  static Fetched load(const std::byte* p, Real& value) {
    std::array<std::byte, 8> b;
    std::memcpy(b.data(), p, 8);
    const std::uint64_t bits = get_u64le(b, 0);
    value = std::bit_cast<double>(bits);
    return nan_bits(bits) ? Fetched::kUnordered : Fetched::kOrdered;
  }
};

// Word 0..1000 a variable (0 the case number), 1001 on a constant below the
// next free one; anything else, or a place past the bytes, cannot be read.
template <int W>
[[gnu::always_inline]] inline Fetched fetch(std::int16_t word, std::span<const std::byte> slot0, const CaseSelectionCondition& c,
              typename Lane<W>::Real& value) {
  if (word < 0) return Fetched::kFault;
  if (word < kFirstConstantWord) {
    // The word is also the slot number: variable 3 at width 4 starts at byte 12, after the case
    // number in slot 0.
    const std::size_t at = static_cast<std::size_t>(word) * W;
    if (at + W > slot0.size()) return Fetched::kFault;
    return Lane<W>::load(slot0.data() + at, value);
  }
  if (word >= c.next_constant) return Fetched::kFault;
  const std::size_t at = static_cast<std::size_t>(word - kFirstConstantWord) * W;
  if (at + W > c.constants.size()) return Fetched::kFault;
  return Lane<W>::load(c.constants.data() + at, value);
}

template <typename Real>
bool compare(std::int16_t relop, Real a, Real b, bool unordered) {
  // With a missing value on either side, =, < and <= hold and <>, > and >= do not. This is what
  // the coprocessor's flags give, since an unordered result sets both the below and the equal
  // flag. So V1=5 is true for a case where V1 is missing.
  if (unordered) return relop == cc::kLess || relop == cc::kLessEqual || !is_relational(relop) || relop == cc::kEqual;
  switch (relop) {
    case cc::kLess: return a < b;
    case cc::kGreater: return a > b;
    case cc::kNotEqual: return a != b;
    case cc::kLessEqual: return a <= b;
    case cc::kGreaterEqual: return a >= b;
    default: return a == b;  // '=' and any other relational code
  }
}

// The postfix code's final value: 1 true, 0 false, -1 when the code does
// not evaluate (never one the compiler or the checked file reader lets
// through).
template <int W>
int evaluate_code(const CaseSelectionCondition& c, int words, std::span<const std::byte> slot0) {
  using Real = typename Lane<W>::Real;
  const std::int16_t* code = c.code.data();
  // Each comparison takes three words, so the stack never outgrows the
  // code; only places written are read.
  std::array<bool, kCodeWords> stack;
  int depth = 0;
  for (int i = 0; i < words;) {
    const std::int16_t word = code[i];
    if (word >= 0) {
      // A comparison needs its two operands and its relation, so fewer than three remaining words
      // cannot be evaluated.
      if (i + 2 >= words) return -1;
      Real a{}, b{};
      const Fetched fa = fetch<W>(word, slot0, c, a);
      const Fetched fb = fetch<W>(code[i + 1], slot0, c, b);
      if (fa == Fetched::kFault || fb == Fetched::kFault) return -1;
      stack[static_cast<std::size_t>(depth++)] =
          compare(code[i + 2], a, b, fa == Fetched::kUnordered || fb == Fetched::kUnordered);
      i += 3;
      continue;
    }
    if (word == cc::kAnd || word == cc::kOr) {
      if (depth < 2) return -1;
      const bool y = stack[static_cast<std::size_t>(--depth)];
      // The result replaces the left operand in place, so AND and OR shorten the stack by one.
      bool& x = stack[static_cast<std::size_t>(depth - 1)];
      x = word == cc::kAnd ? (x && y) : (x || y);
    } else {
      // Negative words other than AND and OR are applied as NOT when they stand outside a
      // comparison.
      if (depth < 1) return -1;
      stack[static_cast<std::size_t>(depth - 1)] = !stack[static_cast<std::size_t>(depth - 1)];
    }
    ++i;
  }
  // Exactly one value must remain; more would mean comparisons that no operator has joined.
  if (depth != 1) return -1;
  return stack[0] ? 1 : 0;
}

}  // namespace

int evaluate_condition(std::span<const std::byte> case_number_slot) {
  const CaseSelectionCondition& c = case_selection_condition();
  // next_code is one past the last word, hence the minus 1. The clamp keeps a wrong count from
  // reading outside the code array, and with no words every case is used.
  const int words = std::clamp<int>(c.next_code - 1, 0, kCodeWords);
  if (words == 0) return 0;
  const int value = value_width() == 8 ? evaluate_code<8>(c, words, case_number_slot)
                                       : evaluate_code<4>(c, words, case_number_slot);
  // A code that does not evaluate selects nothing.
  if (value < 0) return 1;
  // With V1=1 as the condition, include mode keeps the cases where it is true and exclude mode
  // those where it is false.
  const bool use = c.mode != 0 ? value == 1 : value == 0;
  return use ? 0 : 1;
}

void mark_condition_unsaved() { case_selection_condition().changed = 1; }
int check_selection_unsaved() { return case_selection_condition().changed; }

}  // namespace qta
