// The canonical decimal text of a single-precision number in vornparm.dat, and
// the reading of a number's text back into one.
#pragma once

#include <string>
#include <string_view>

namespace vorn::checker {

// Seven significant digits, the first dropped digit of 5 or more rounding up,
// trailing zeros dropped; plain form (".5", "-12", "1000000") while the
// exponent e of the last digit lies in -7..7 and digits + e is at most 7,
// otherwise exponent form ("1E+07", "1.234568E-08"). Zero is "0". Built from
// the float's exact binary value, so ties round up where printf would not.
// `value` is finite, as every value read by NumberFromText is.
std::string CanonicalNumberText(float value);

// The number at the start of `text` (an optional sign, digits with an optional
// point, an optional exponent after E or D) in single precision; 0 when the
// text does not begin with a number or its value is too small for single
// precision, and the largest single of its sign when it is too large.
float NumberFromText(std::string_view text);

}  // namespace vorn::checker
