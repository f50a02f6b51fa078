#pragma once

// The digit writer behind doubleText, for the magnitudes where a double's fifteen-digit rounding
// can be worked out exactly in 128-bit integers: most of the work of a table of many numbers.

namespace numbers {

// doubleText's text of `value` written at `out`, which has doubleTextRoom characters, for a
// nonzero value of magnitude about 1e-8 to 1e14, where fifteen digits fit the integer path;
// returns the end of the text. Elsewhere nothing is written and the result is nullptr.
char* writeFifteenExactDigits(char* out, double value);

} // namespace numbers
