// Scanning variable lists.
#include "shell/data/variable_lists.h"

#include <cstdlib>

namespace qta {

std::string variable_list_message(int n) {
  switch (n) {
    case 1:
    case 2: return " UNEXP. \"-\"";
    case 3: return " CHARACTER ";
    case 4: return " TOO LARGE ";
    case 5: return " TOO SMALL ";
    case 6: return " TOO MANY  ";
    default: return {};
  }
}

std::string all_variables_text(int capacity) { return "1-" + std::to_string(capacity); }

VariableListScan scan_variable_list(std::string_view text, std::span<std::int16_t> list, int& count, int highest) {
  VariableListScan r;
  count = 0;
  const int capacity = static_cast<int>(list.size());
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  if (text.substr(0, n).find('*') != std::string_view::npos) {
    r.star = true;
    return r;
  }
  auto fail = [&](int message, std::size_t index) {
    r.message = message;
    r.cursor = std::max(1, static_cast<int>(index));  // the character before the fault
    if (r.message_text.empty()) r.message_text = variable_list_message(message);
    return r;
  };
  bool have_single = false;  // a number that may start a range was just appended
  bool range_open = false;
  long range_start = 0;
  for (std::size_t i = 0; i < n;) {
    const char c = text[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    if (count == capacity) return fail(6, i);
    if (c == '-') {
      if (range_open) return fail(1, i);
      if (!have_single) return fail(2, i);
      range_open = true;
      ++i;
      continue;
    }
    if (c < '0' || c > '9') return fail(3, i);
    const std::size_t start = i;
    long value = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      value = std::min(value * 10 + (text[i] - '0'), 1000000L);
      ++i;
    }
    if (value < 1) return fail(5, start);
    if (value > highest) return fail(4, start);
    if (range_open) {
      if (value <= range_start) {
        std::string a = std::to_string(range_start), b = std::to_string(value);
        r.message_text = b + '\xF3' + a + " IN: " + a + "-" + b;
        return fail(7, start);
      }
      for (long v = range_start + 1; v <= value; ++v) {
        if (count == capacity) return fail(6, start);
        list[static_cast<std::size_t>(count++)] = static_cast<std::int16_t>(v);
      }
      range_open = false;
      have_single = false;
    } else {
      list[static_cast<std::size_t>(count++)] = static_cast<std::int16_t>(value);
      have_single = true;
      range_start = value;
    }
  }
  return r;
}

int count_digits(std::int32_t value) {
  long long magnitude = std::llabs(static_cast<long long>(value));
  int digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits + (value < 0 ? 1 : 0);
}

}  // namespace qta
