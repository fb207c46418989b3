#pragma once
// Rounding of money by a named rule, and the one place where amounts are compared.
namespace text {

enum class Rounding {
    HalfEven,          // 2.345 -> 2.34, 2.355 -> 2.36 (banker's rounding)
    HalfAwayFromZero,  // 2.345 -> 2.35, -2.345 -> -2.35
};

// Rounds on the value's shortest decimal form, so 2.675 is a half and not 2.67499999...
double roundTo(double value, int decimals, Rounding rule);

// Amounts compared after rounding both to 2 decimals, halves to the even digit:
// -1 when a < b, 0 when equal, 1 when a > b.
int compareAmounts(double a, double b);
inline bool sameAmount(double a, double b) { return compareAmounts(a, b) == 0; }

}  // namespace text
