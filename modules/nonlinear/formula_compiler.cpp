// Recursive-descent compiler of the formula language to postfix stack code.
//
// Grammar, lowest precedence first:
//   model     = variable "=" expression ";"
//   loss      = expression ";"
//   expression= simple [ relation simple ]        relation: < = > <> >= <=
//   simple    = [ "+" | "-" ] term { ( "+" | "-" ) term }
//   term      = factor { ( "*" | "/" ) factor }
//   factor    = primary [ ( "**" | "^" ) factor ]  (right-associative)
//   primary   = "(" expression ")" | number | variable | parameter
//             | PRED | OBS | PI | EULER | function "(" expression ")"
// The scanner keeps one character of look-ahead; the error position is the
// read position (the index after the current character) at the moment the
// current token's scan began. A compile error unwinds to compile_formula by
// an exception that never leaves this file.
#include "modules/nonlinear/formula_compiler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qta {

namespace {

// ln 10 as a 4-byte real: constants with an exponent are scaled by it, so
// 1E2 is 100.0000064 and 1E35 lies just above the largest constant allowed.
constexpr float kLn10Single = 2.302585093f;
constexpr double kLargestConstant = 1e35;
constexpr std::int32_t kLargestInteger = 2147483647;

// One above the largest byte value, so no character of the text can pass for the end. It fails
// is_valid_char, so text that runs out where a token must begin gives error 3.
constexpr int kEndMarker = 0x100;  // the "character" past the end of the text
// A one-character token is represented by its own character code. The codes 128 to 131 cannot
// collide with one, since is_valid_char refuses every character above '~' (126).
constexpr int kTokenPower = 128;   // "**" and "^"
constexpr int kTokenNotEqual = 129;
constexpr int kTokenGreaterEqual = 130;
constexpr int kTokenLessEqual = 131;
constexpr int kTokenNumber = 0x200;
constexpr int kTokenIdentifier = 0x201;

constexpr std::size_t kMaxIdentifier = 8;

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_letter(int c) { return c >= 'A' && c <= 'Z'; }

// Characters that may continue an identifier.
bool is_identifier_char(int c) {
  if (is_letter(c) || is_digit(c)) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '?': case '@':
    case '\\': case '_': case '{': case '|': case '}': case '~':
      return true;
    default:
      return false;
  }
}

// Characters that may begin a token (blanks are skipped before this test).
bool is_valid_char(int c) {
  if (is_identifier_char(c)) return true;
  switch (c) {
    case '(': case ')': case '*': case '+': case '-': case '.': case '/':
    case ';': case '<': case '=': case '>': case '^':
      return true;
    default:
      return false;
  }
}

int upper_case(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

struct CompileError {
  std::int16_t number;
};

enum class NameKind { kVariable, kKeyword, kParameter };

struct NameClass {
  NameKind kind;
  int number;  // variable number or keyword number
};

// Holds the state of one compile and serves for one statement, as nothing resets the read position
// or the lists. Each grammar method expects its first token to be current in token_ and leaves the
// token after its text current. Operators are emitted after their operands, so A+B*C becomes A, B,
// C, multiply, add. The text, names and code are held by view or reference and must outlive the
// object.
class FormulaCompiler {
 public:
  FormulaCompiler(std::string_view text, int variable_count, std::span<FixedText<8>> names,
                  std::int16_t dependent, StackCode& code, bool loss_statement)
      : text_(text), variable_count_(variable_count), names_(names), dependent_(dependent),
        code_(code), loss_statement_(loss_statement) {}

  // Compiles the statement; throws CompileError.
  void compile() {
    // Converted before the first token is read, so the caller's names end up in upper case even
    // when the compile fails. Without this, lower-case names would not match identifier_.
    for (auto& name : names_) {
      for (auto& c : name.bytes) c = static_cast<char>(upper_case(static_cast<unsigned char>(c)));
    }
    next_char();
    scan_token();
    if (!loss_statement_) {
      if (token_ != kTokenIdentifier) raise_compile_error(9);
      const NameClass name = classify_identifier();
      if (name.kind != NameKind::kVariable) raise_compile_error(9);
      // Set before the right-hand side is read, so that reference_variable can refuse the same
      // variable there with error 6.
      dependent_ = static_cast<std::int16_t>(name.number);
      scan_token();
      if (token_ != '=') raise_compile_error(17);
      scan_token();
    }
    expression();
    // The end instruction needs a slot too, so code that has already filled the array fails here
    // with error 5. The compile stops at the first ';', and whatever follows it is not compiled.
    emit_instruction(kOpEnd, -1);
    if (token_ != ';') raise_compile_error(3);
  }

  int error_position() const { return error_position_; }
  std::int16_t dependent() const { return dependent_; }
  const std::vector<std::int16_t>& variables() const { return variables_; }
  const std::vector<std::string>& parameters() const { return parameters_; }

 private:
  [[noreturn]] static void raise_compile_error(int number) {
    throw CompileError{static_cast<std::int16_t>(number)};
  }

  void next_char() {
    if (end_delivered_) raise_compile_error(1);
    if (position_ > static_cast<int>(text_.size())) {
      ch_ = kEndMarker;
      end_delivered_ = true;
    } else {
      ch_ = upper_case(static_cast<unsigned char>(text_[static_cast<std::size_t>(position_ - 1)]));
    }
    ++position_;
  }

  void scan_token() {
    error_position_ = position_;
    while (ch_ == ' ') next_char();
    if (!is_valid_char(ch_)) raise_compile_error(3);
    if (is_digit(ch_) || ch_ == '.') {
      scan_number();
    } else if (is_letter(ch_)) {
      identifier_.assign(1, static_cast<char>(ch_));
      next_char();
      while (is_identifier_char(ch_)) {
        // A ninth character is an error and not cut off, so two long names that share eight
        // characters cannot merge into one parameter, and each name fits its FixedText<8>.
        if (identifier_.size() == kMaxIdentifier) raise_compile_error(4);
        identifier_.push_back(static_cast<char>(ch_));
        next_char();
      }
      token_ = kTokenIdentifier;
    } else {
      const int first = ch_;
      next_char();
      token_ = first == '^' ? kTokenPower : first;
      int pair = 0;
      // The second character is consumed only when a pair matched, since otherwise it begins the
      // next token. A blank between the two, as in "> =", leaves two separate tokens.
      if (first == '*' && ch_ == '*') pair = kTokenPower;
      if (first == '<' && ch_ == '>') pair = kTokenNotEqual;
      if (first == '>' && ch_ == '=') pair = kTokenGreaterEqual;
      if (first == '<' && ch_ == '=') pair = kTokenLessEqual;
      if (pair != 0) {
        token_ = pair;
        next_char();
      }
    }
  }

  // Digits, optionally "." and more digits; the integer part must fit int32.
  void scan_number() {
    integer_part_ = 0;
    token_has_point_ = false;
    double fraction = 0.0;
    while (is_digit(ch_)) {
      const int d = ch_ - '0';
      // Tested before multiplying so that int32 cannot overflow. With 214748364 read, the digit 7
      // gives a limit of 214748364 and passes, making 2147483647; the digit 8 gives 214748363 and
      // raises error 2.
      if (integer_part_ > (kLargestInteger - d) / 10) raise_compile_error(2);
      integer_part_ = integer_part_ * 10 + d;
      next_char();
    }
    if (ch_ == '.') {
      token_has_point_ = true;
      next_char();
      double scale = 0.1;
      while (is_digit(ch_)) {
        fraction += (ch_ - '0') * scale;
        scale /= 10.0;
        next_char();
      }
    }
    token_value_ = static_cast<double>(integer_part_) + fraction;
    token_ = kTokenNumber;
  }

  // The number just scanned, with an optional exponent "E" or "D", [sign],
  // integer; leaves the token after the constant current.
  void scan_real_constant() {
    // Saved first because scanning the exponent overwrites token_value_, integer_part_ and
    // token_has_point_.
    double value = token_value_;
    scan_token();
    if (token_ == kTokenIdentifier && (identifier_ == "E" || identifier_ == "D")) {
      scan_token();
      bool negative = false;
      if (token_ == '+' || token_ == '-') {
        negative = token_ == '-';
        scan_token();
      }
      if (token_ != kTokenNumber) raise_compile_error(10);
      if (token_has_point_) raise_compile_error(11);
      const double power = static_cast<double>(integer_part_) * static_cast<double>(kLn10Single);
      value *= std::exp(negative ? -power : power);
      scan_token();
    }
    // An exponent that overflows gives inf, or NaN for 0 x inf: refused too.
    if (!(std::fabs(value) <= kLargestConstant)) raise_compile_error(12);
    emit_constant_instruction(value);
  }

  // The order of the tests settles clashes. Data-file names come first, so a variable named EXP
  // hides the function, and a seventh variable named V3 wins over variable number 3. Then come Vn,
  // the keywords and, in a model statement, a parameter. Of two equal names the lower number is
  // taken.
  NameClass classify_identifier() const {
    // A negative count is treated as 0, since converted to size_t it would become huge. Variables
    // beyond the names span can still be reached by number.
    const std::size_t table = std::min(names_.size(), static_cast<std::size_t>(std::max(variable_count_, 0)));
    for (std::size_t v = 0; v < table; ++v) {
      std::string_view name = names_[v].view();
      const auto start = name.find_first_not_of(' ');
      if (start == std::string_view::npos) continue;
      name.remove_prefix(start);
      name = name.substr(0, std::min(name.find(' '), name.find('\0')));
      if (!name.empty() && name == identifier_) return {NameKind::kVariable, static_cast<int>(v + 1)};
    }
    // V followed by a digit commits to a variable number: V2X raises error 7, and V99 raises error
    // 8 when the file has 50 variables. V alone or VAR goes on to the later tests. At most seven
    // digits fit in an identifier, so the number cannot overflow.
    if (identifier_.size() > 1 && identifier_[0] == 'V' && is_digit(identifier_[1])) {
      long number = 0;
      for (std::size_t i = 1; i < identifier_.size(); ++i) {
        if (!is_digit(identifier_[i])) raise_compile_error(7);
        number = number * 10 + (identifier_[i] - '0');
      }
      if (number < 1 || number > variable_count_) raise_compile_error(8);
      return {NameKind::kVariable, static_cast<int>(number)};
    }
    for (std::size_t k = 0; k < kFormulaKeywordTable.size(); ++k) {
      if (kFormulaKeywordTable[k] == identifier_) {
        const int keyword = static_cast<int>(k + 1);
        if (!loss_statement_ && (keyword == kKeywordPred || keyword == kKeywordObs)) {
          raise_compile_error(20);
        }
        return {NameKind::kKeyword, keyword};
      }
    }
    if (loss_statement_) raise_compile_error(19);
    return {NameKind::kParameter, 0};
  }

  void emit_instruction(std::uint8_t opcode, int operand) {
    if (count_ > kStackCodeLength) raise_compile_error(5);
    StackInstruction& slot = code_[static_cast<std::size_t>(count_ - 1)];
    slot = StackInstruction{};
    slot.opcode = opcode;
    slot.operand = static_cast<std::int16_t>(operand);
    ++count_;
  }

  void emit_constant_instruction(double value) {
    if (count_ > kStackCodeLength) raise_compile_error(5);
    StackInstruction& slot = code_[static_cast<std::size_t>(count_ - 1)];
    slot = StackInstruction{};
    slot.opcode = kOpConstant;
    slot.value = value;
    ++count_;
  }

  // 0 means that the token is no relation, so expression depends on each relation operator code
  // being nonzero.
  static int relation_code(int token) {
    switch (token) {
      case '<': return kOperatorLess;
      case '=': return kOperatorEqual;
      case '>': return kOperatorGreater;
      case kTokenNotEqual: return kOperatorNotEqual;
      case kTokenGreaterEqual: return kOperatorGreaterEqual;
      case kTokenLessEqual: return kOperatorLessEqual;
      default: return 0;
    }
  }

  // Takes at most one relation per level: A<B<C leaves the second '<' current and fails with error
  // 3, while (A<B)<C compiles. On the right-hand side of a model statement '=' is a comparison, so
  // V1=B=2 compares B with 2.
  void expression() {
    simple();
    const int relation = relation_code(token_);
    if (relation != 0) {
      scan_token();
      simple();
      emit_instruction(kOpBinary, relation);
    }
  }

  void simple() {
    bool negate = false;
    if (token_ == '+' || token_ == '-') {
      negate = token_ == '-';
      scan_token();
    }
    term();
    // Negation follows the whole first term, so -A**2 is A, 2, power, negate, that is -(A**2). A
    // sign is accepted only at the start of a simple expression: A*-B raises error 16 and must be
    // written A*(-B).
    if (negate) emit_instruction(kOpNegate, -1);
    while (token_ == '+' || token_ == '-') {
      const int op = token_ == '+' ? kOperatorAdd : kOperatorSubtract;
      scan_token();
      term();
      emit_instruction(kOpBinary, op);
    }
  }

  void term() {
    factor();
    while (token_ == '*' || token_ == '/') {
      const int op = token_ == '*' ? kOperatorMultiply : kOperatorDivide;
      scan_token();
      factor();
      emit_instruction(kOpBinary, op);
    }
  }

  void factor() {
    primary();
    if (token_ == kTokenPower) {
      scan_token();
      // The recursion compiles the exponent, with any further powers in it, before this power is
      // emitted: 2**3**2 gives 2, 3, 2, power, power, or 2**9 = 512.
      factor();
      emit_instruction(kOpKeyword, kKeywordPower);
    }
  }

  void primary() {
    if (token_ == '(') {
      scan_token();
      expression();
      if (token_ != ')') raise_compile_error(15);
      scan_token();
      return;
    }
    if (token_ == kTokenNumber) {
      scan_real_constant();
      return;
    }
    if (token_ != kTokenIdentifier) raise_compile_error(16);
    // The identifier must be classified and referenced before the next scan_token, which may
    // overwrite identifier_. A function keeps its keyword number in name while the argument is
    // compiled.
    const NameClass name = classify_identifier();
    switch (name.kind) {
      case NameKind::kVariable:
        reference_variable(name.number);
        scan_token();
        break;
      case NameKind::kParameter:
        reference_parameter();
        scan_token();
        break;
      case NameKind::kKeyword:
        // PRED, OBS, PI and EULER stand for values and take no argument. The keywords after them
        // need an expression in parentheses, whose code is emitted first so that the argument
        // precedes the function.
        if (name.number <= kKeywordEuler) {
          emit_instruction(kOpKeyword, name.number);
          scan_token();
        } else {
          scan_token();
          if (token_ != '(') raise_compile_error(13);
          scan_token();
          expression();
          if (token_ != ')') raise_compile_error(14);
          emit_instruction(kOpKeyword, name.number);
          scan_token();
        }
        break;
    }
  }

  // The operand is the place in the list of first use, not the variable number: V7+V3*V7 gives the
  // list 7, 3 and the operands 1, 2, 1. In a loss statement dependent_ comes from the caller, so
  // naming the dependent variable there raises error 6 too.
  void reference_variable(int number) {
    if (number == dependent_) raise_compile_error(6);
    auto found = std::find(variables_.begin(), variables_.end(), number);
    if (found == variables_.end()) {
      variables_.push_back(static_cast<std::int16_t>(number));
      found = variables_.end() - 1;
    }
    emit_instruction(kOpVariable, static_cast<int>(found - variables_.begin()) + 1);
  }

  void reference_parameter() {
    auto found = std::find(parameters_.begin(), parameters_.end(), identifier_);
    if (found == parameters_.end()) {
      parameters_.push_back(identifier_);
      found = parameters_.end() - 1;
    }
    emit_instruction(kOpParameter, static_cast<int>(found - parameters_.begin()) + 1);
  }

  std::string_view text_;
  int variable_count_;
  std::span<FixedText<8>> names_;
  std::int16_t dependent_;
  StackCode& code_;
  bool loss_statement_;

  int position_ = 1;  // index of the next character to read
  int ch_ = 0;
  bool end_delivered_ = false;
  int error_position_ = 1;
  int token_ = 0;
  std::string identifier_;
  std::int32_t integer_part_ = 0;
  double token_value_ = 0.0;
  bool token_has_point_ = false;

  int count_ = 1;  // instruction to be stored next
  std::vector<std::int16_t> variables_;
  std::vector<std::string> parameters_;
};

}  // namespace

FixedText<52> compile_error_text(int error_number) {
  if (error_number < 1 || error_number > static_cast<int>(kCompileErrorTexts.size())) return {};
  return FixedText<52>(kCompileErrorTexts[static_cast<std::size_t>(error_number - 1)]);
}

void compile_formula(std::string_view statement, int variable_count,
                     std::span<FixedText<8>> variable_names, std::int16_t& variables_referenced,
                     std::int16_t& parameters_found, std::span<std::int16_t> variable_list,
                     std::span<FixedText<8>> parameter_names, StackCode& code,
                     std::int16_t& dependent_variable, std::int16_t& error_number,
                     std::int16_t& error_position, std::uint8_t statement_kind) {
  // Built outside the try block so that the handler can still read its error position. Only bit 0
  // of statement_kind selects the loss rules.
  FormulaCompiler compiler(statement, variable_count, variable_names, dependent_variable, code,
                           (statement_kind & 1) != 0);
  try {
    compiler.compile();
  } catch (const CompileError& error) {
    error_number = error.number;
    error_position = static_cast<std::int16_t>(compiler.error_position());
    return;
  }
  error_number = kCompiledOk;
  error_position = static_cast<std::int16_t>(compiler.error_position());
  dependent_variable = compiler.dependent();

  const auto& variables = compiler.variables();
  // The count covers the whole statement even when the list is cut to its span, so a count above
  // the span size shows that entries were left out.
  variables_referenced = static_cast<std::int16_t>(variables.size());
  std::copy_n(variables.begin(), std::min(variables.size(), variable_list.size()), variable_list.begin());
  const auto& parameters = compiler.parameters();
  parameters_found = static_cast<std::int16_t>(parameters.size());
  for (std::size_t j = 0; j < std::min(parameters.size(), parameter_names.size()); ++j) {
    parameter_names[j].assign(parameters[j]);
  }
}

// The added ';' lets the user leave it out; one typed in the field ends the compile earlier. An
// empty field gives only " ; ", which raises error 9 for the model and error 16 for the loss.
std::string statement_compile_text(std::span<const char> field) {
  std::string text(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(used_length(field)));
  text += " ; ";
  return text;
}

StatementCompileOutcome compile_user_statement(std::uint8_t statement_kind,
                                               std::span<FixedText<8>> variable_names,
                                               NonlinearModelSettings& model,
                                               NonlinearRunSettings& run) {
  const bool loss = (statement_kind & 1) != 0;
  const std::string text =
      statement_compile_text(loss ? run.loss_statement.span() : run.model_statement.span());
  // Everything is compiled into locals, so a failed compile leaves model and run as they were. The
  // loss compile takes the dependent variable from run, so the model statement must be compiled
  // first.
  StackCode code{};
  std::int16_t variable_count = 0;
  std::int16_t parameter_count = 0;
  std::array<std::int16_t, kMaxStatementListEntries> variables{};
  std::array<FixedText<8>, kMaxStatementListEntries> parameters;
  std::int16_t dependent = run.dependent_variable;
  std::int16_t error = kCompiledOk;
  std::int16_t position = 1;
  compile_formula(text, model.file_variable_count, variable_names, variable_count, parameter_count,
                  variables, parameters, code, dependent, error, position, statement_kind);
  if (error != kCompiledOk) {
    // The position can lie past the field, because the text is three characters longer than the
    // used part of the field.
    return {error, static_cast<std::int16_t>(std::clamp<int>(position, 1, kStatementFieldLength))};
  }
  if (loss) {
    run.loss_variable_count = variable_count;
    run.loss_variables = variables;
    run.loss_parameter_count = parameter_count;
    run.loss_code = code;
  } else {
    model.independent_count = variable_count;
    model.independent_variables = variables;
    run.parameter_count = parameter_count;
    run.parameter_names = parameters;
    run.dependent_variable = dependent;
    run.model_code = code;
  }
  return {};
}

int check_user_function(const NonlinearModelSettings& model, const NonlinearRunSettings& run) {
  if (run.parameter_count > 47) return 1;
  // The dependent variable makes the fiftieth. A variable used in both statements counts twice, so
  // 30 independent and 20 loss variables fail even if some coincide.
  if (model.independent_count + run.loss_variable_count > 49) return 2;
  if (run.parameter_count == 0) return 3;
  if (model.independent_count == 0) return 4;
  return 0;
}

}  // namespace qta
