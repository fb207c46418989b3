#pragma once
// A double as the decimal number its shortest form shows, for rounding and formatting.
#include <string>

#include "platform/text/rounding.h"

namespace text::detail {

// value = (neg ? -1 : 1) * 0.d1d2d3... * 10^exp; digits has no leading or trailing zeros and is
// empty for zero.
struct Decimal {
    bool neg = false;
    std::string digits;
    int exp = 0;

    static Decimal of(double v);
    // Keeps `decimals` digits after the point.
    void round(int decimals, Rounding rule);
    // Keeps `n` significant digits, halves away from zero.
    void roundSignificant(int n);
    bool isZero() const { return digits.empty(); }
    std::string integerDigits() const;   // "" for a value below 1
    std::string fractionDigits() const;  // without trailing zeros
    double toDouble() const;
};

}  // namespace text::detail
