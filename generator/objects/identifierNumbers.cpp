// Exact decimal sums for shifted identifiers.
#include "generator/objects/identifierNumbers.h"

#include <algorithm>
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

// Room for a sum of machine numbers, sign included.
constexpr std::size_t kSumRoom = 24;

// The sum written at the end of room, when both numbers have at most
// kMachineDigits digits (identifiers and bases nearly always do); an empty
// view otherwise.
std::string_view machineSum(std::string_view number, const identifierBase& base,
                            char (&room)[kSumRoom]) {
  if (number.size() > kMachineDigits || !base.isMachineNumber()) {
    return {};
  }
  const std::int64_t sum = machineNumber(number) + base.machineValue();
  const bool negative = sum < 0;
  std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-sum) : sum;
  char* at = std::end(room);
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) {
    *--at = '-';
  }
  return {at, static_cast<std::size_t>(std::end(room) - at)};
}

// The sum on the digits themselves, for numbers of any length.
std::string digitSum(std::string_view numberDigits, const identifierBase& idBase) {
  std::string base = withoutLeadingZeros(idBase.digits());
  std::string number = withoutLeadingZeros(numberDigits);
  if (!idBase.isNegative() || base == "0") {
    return addMagnitudes(number, base);
  }
  if (lessMagnitude(number, base)) {
    return subtractMagnitudes(base, number).insert(0, 1, '-');
  }
  return subtractMagnitudes(number, base);
}

}  // namespace

std::string shiftedIdentifier(std::string_view digits, std::string_view idStart) {
  const identifierBase base(idStart);
  const std::string_view number = significant(digits);
  char room[kSumRoom];
  const std::string_view sum = machineSum(number, base, room);
  return sum.empty() ? digitSum(number, base) : std::string(sum);
}

identifierBase::identifierBase(std::string_view idStart) {
  if (!idStart.empty() && (idStart.front() == '+' || idStart.front() == '-')) {
    negative_ = idStart.front() == '-';
    idStart.remove_prefix(1);
  }
  digits_ = significant(leadingDigits(idStart));
  if (digits_.size() <= kMachineDigits) {
    const std::int64_t value = machineNumber(digits_);
    machineValue_ = negative_ ? -value : value;
    isMachineNumber_ = true;
  }
}

void shiftIdentifier(runText& identifier, std::string_view idStart) {
  shiftIdentifier(identifier, identifierBase(idStart));
}

void shiftIdentifier(runText& identifier, const identifierBase& base) {
  const std::string_view number = significant(identifier);
  char room[kSumRoom];
  const std::string_view sum = machineSum(number, base, room);
  if (sum.empty()) {
    identifier = digitSum(number, base);
  } else {
    identifier = sum;
  }
}
