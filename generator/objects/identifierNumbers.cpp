// Exact decimal sums for shifted identifiers.
#include "generator/objects/identifierNumbers.h"

#include <algorithm>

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
  std::string_view::size_type end = rest.find_first_not_of("0123456789");
  std::string base = withoutLeadingZeros(rest.substr(0, end));
  std::string number = withoutLeadingZeros(digits);

  if (!negative || base == "0") {
    return addMagnitudes(number, base);
  }
  if (lessMagnitude(number, base)) {
    return subtractMagnitudes(base, number).insert(0, 1, '-');
  }
  return subtractMagnitudes(number, base);
}
