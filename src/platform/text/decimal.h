#pragma once
// A double as the decimal number its shortest form shows, for rounding and formatting.
#include <string>

#include "platform/text/rounding.h"

namespace text::detail {

// Decimal places beyond every digit a double can have, either side of the point.
inline constexpr int kMaxDecimals = 400;

// value = (neg ? -1 : 1) * 0.d1d2d3... * 10^exp; digits has no leading or trailing zeros and is
// empty for zero.
struct Decimal {
    bool neg = false;
    std::string digits;
    int exp = 0;

    static Decimal of(double v);  // the shortest form that reads back as v
    // v correctly rounded to n significant digits (n <= 17).
    static Decimal significant(double v, int n);
    // The decimal the host's numbers hold for v: its 15 significant digits.
    static Decimal host(double v) { return significant(v, 15); }
    // Keeps `decimals` digits after the point (HalfEvenExtended is not a decimal rule: it
    // rounds as HalfEven here).
    void round(int decimals, Rounding rule);
    bool isZero() const { return digits.empty(); }
    std::string integerDigits() const;   // "" for a value below 1
    std::string fractionDigits() const;  // without trailing zeros
    double toDouble() const;
};

}  // namespace text::detail
