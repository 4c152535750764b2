// Shifting numeric identifiers by a handler's identifier base. The sum is
// exact whatever the length of the numbers: machine numbers add those of
// up to 18 digits, and longer ones are added on the decimal digits
// themselves, so nothing wraps or saturates.
#ifndef FENDRO_GENERATOR_OBJECTS_IDENTIFIERNUMBERS_H_
#define FENDRO_GENERATOR_OBJECTS_IDENTIFIERNUMBERS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "generator/text/runText.h"

/// The decimal text of the number of digits plus the identifier base read
/// from idStart: digits must be all decimal digits (isAllDigits); idStart is
/// read as a decimal integer with an optional sign up to its first
/// non-digit, and counts as 0 when no digit comes first. The result has no
/// leading zeros and a minus sign only when negative.
std::string shiftedIdentifier(std::string_view digits, std::string_view idStart);

/// The same in place: identifier, all decimal digits, becomes the shifted
/// number.
void shiftIdentifier(runText& identifier, std::string_view idStart);

/// The identifier base of an idStart text, read once for the identifiers
/// of a whole handler file; the text must outlive it.
class identifierBase {
 public:
  explicit identifierBase(std::string_view idStart);
  bool isNegative() const { return negative_; }
  /// Its digits without leading zeros (empty for 0).
  std::string_view digits() const { return digits_; }
  /// Whether it fits a machine number with room for any sum of two.
  bool isMachineNumber() const { return isMachineNumber_; }
  std::int64_t machineValue() const { return machineValue_; }

 private:
  bool negative_ = false;
  std::string_view digits_;
  bool isMachineNumber_ = false;
  std::int64_t machineValue_ = 0;
};

void shiftIdentifier(runText& identifier, const identifierBase& base);

#endif  // FENDRO_GENERATOR_OBJECTS_IDENTIFIERNUMBERS_H_
