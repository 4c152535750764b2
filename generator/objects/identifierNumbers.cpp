// Exact decimal sums for shifted identifiers.
#include "generator/objects/identifierNumbers.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>

namespace {

// Digits without their leading zeros; "0" for zero.
std::string withoutLeadingZeros(std::string_view digits) {
  std::string_view::size_type first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) {
    return "0";
  }
  return std::string(digits.substr(first));
}

// a < b for digit texts without leading zeros.
bool lessMagnitude(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return a.size() < b.size();
  }
  return a < b;
}

std::string addMagnitudes(const std::string& a, const std::string& b) {
  std::string sum;
  int carry = 0;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
    int digit = carry;
    if (i < a.size()) {
      digit += a[a.size() - 1 - i] - '0';
    }
    if (i < b.size()) {
      digit += b[b.size() - 1 - i] - '0';
    }
    sum.push_back(static_cast<char>('0' + digit % 10));
    carry = digit / 10;
  }
  std::reverse(sum.begin(), sum.end());
  return sum;
}

// a - b for digit texts without leading zeros, a not less than b.
std::string subtractMagnitudes(const std::string& a, const std::string& b) {
  std::string difference;
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int digit = (a[a.size() - 1 - i] - '0') - borrow;
    if (i < b.size()) {
      digit -= b[b.size() - 1 - i] - '0';
    }
    borrow = digit < 0 ? 1 : 0;
    difference.push_back(static_cast<char>('0' + digit + 10 * borrow));
  }
  std::reverse(difference.begin(), difference.end());
  return withoutLeadingZeros(difference);
}

// Digits without their leading zeros, as a view; empty for zero.
std::string_view significant(std::string_view digits) {
  std::size_t first = 0;
  while (first < digits.size() && digits[first] == '0') {
    ++first;
  }
  return digits.substr(first);
}

// The leading decimal digits of text.
std::string_view leadingDigits(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
    ++end;
  }
  return text.substr(0, end);
}

// Numbers of up to this many digits, and their sum, fit a 64-bit integer.
constexpr std::size_t kMachineDigits = 18;

std::int64_t machineNumber(std::string_view digits) {
  std::int64_t number = 0;
  for (char digit : digits) {
    number = number * 10 + (digit - '0');
  }
  return number;
}

}  // namespace

std::string shiftedIdentifier(std::string_view digits, std::string_view idStart) {
  // The base: an optional sign, then the digits up to the first other
  // character; no digit at all means 0.
  bool negative = false;
  std::string_view rest = idStart;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  const std::string_view baseDigits = significant(leadingDigits(rest));
  const std::string_view numberDigits = significant(digits);
  // Identifiers and bases are nearly always small: summed as machine
  // numbers, written by to_chars.
  if (baseDigits.size() <= kMachineDigits && numberDigits.size() <= kMachineDigits) {
    const std::int64_t base = machineNumber(baseDigits);
    const std::int64_t sum = machineNumber(numberDigits) + (negative ? -base : base);
    char text[24];
    const std::to_chars_result written = std::to_chars(std::begin(text), std::end(text), sum);
    return std::string(text, written.ptr);
  }
  std::string base = withoutLeadingZeros(baseDigits);
  std::string number = withoutLeadingZeros(numberDigits);

  if (!negative || base == "0") {
    return addMagnitudes(number, base);
  }
  if (lessMagnitude(number, base)) {
    return subtractMagnitudes(base, number).insert(0, 1, '-');
  }
  return subtractMagnitudes(number, base);
}
