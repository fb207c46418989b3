#include "platform/text/rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/text/decimal.h"

namespace text {
namespace detail {

namespace {
// "d.ddde+XX" (to_chars' scientific form) as digits and exponent.
Decimal fromScientific(bool neg, std::string_view s) {
    Decimal d;
    d.neg = neg;
    auto e = s.find('e');
    int x = std::atoi(std::string(s.substr(e + 1)).c_str());
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.') d.digits += s[i];
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    d.exp = d.digits.empty() ? 0 : x + 1;
    if (d.digits.empty()) d.neg = false;
    return d;
}
}  // namespace

Decimal Decimal::of(double v) {
    if (v == 0 || !std::isfinite(v)) return {};
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    return fromScientific(v < 0, std::string_view(buf, static_cast<size_t>(p - buf)));
}

Decimal Decimal::significant(double v, int n) {
    if (v == 0 || !std::isfinite(v)) return {};
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, n - 1);
    return fromScientific(v < 0, std::string_view(buf, static_cast<size_t>(p - buf)));
}

namespace {
void roundAt(Decimal& d, int keep, bool up) {
    if (keep < 0) {
        d.digits.clear();
        d.exp = 0;
        return;
    }
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (d.digits[i] == '9') {
                d.digits[i] = '0';
            } else {
                ++d.digits[i];
                break;
            }
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exp;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exp = 0;
}
}  // namespace

void Decimal::round(int decimals, Rounding rule) {
    // A double has no digit beyond 10^-340 and none above 10^309: a wider count changes nothing
    // and must not overflow what follows.
    decimals = std::clamp(decimals, -kMaxDecimals, kMaxDecimals);
    int keep = exp + decimals;  // digits that stay
    if (keep >= static_cast<int>(digits.size())) return;
    // Something non-zero goes (no trailing zeros are kept).
    bool up = false;
    if (keep >= 0) {
        char first = digits[static_cast<size_t>(keep)];
        bool restNonZero = digits.size() > static_cast<size_t>(keep) + 1;
        char prev = keep > 0 ? digits[static_cast<size_t>(keep) - 1] : '0';
        switch (rule) {
        case Rounding::HalfAwayFromZero: up = first >= '5'; break;
        case Rounding::HalfEven:
        case Rounding::HalfEvenExtended:
            up = first > '5' || (first == '5' && (restNonZero || (prev - '0') % 2 == 1));
            break;
        case Rounding::TowardZero: break;
        case Rounding::AwayFromZero: up = true; break;
        case Rounding::Floor: up = neg; break;
        }
    } else {
        // Below the last digit kept: only a rule that moves away from zero gives one unit.
        up = rule == Rounding::AwayFromZero || (rule == Rounding::Floor && neg);
        if (up) {
            digits = "1";
            exp = 1 - decimals;
            return;
        }
    }
    roundAt(*this, keep, up);
    if (digits.empty()) neg = false;
}

std::string Decimal::integerDigits() const {
    if (exp <= 0) return {};
    std::string s = digits.substr(0, static_cast<size_t>(exp));
    s.append(static_cast<size_t>(exp) - s.size(), '0');
    return s;
}

std::string Decimal::fractionDigits() const {
    if (exp >= static_cast<int>(digits.size())) return {};
    if (exp >= 0) return digits.substr(static_cast<size_t>(exp));
    return std::string(static_cast<size_t>(-exp), '0') + digits;
}

double Decimal::toDouble() const {
    if (digits.empty()) return 0.0;
    std::string s = (neg ? "-0." : "0.") + digits + "e" + std::to_string(exp);
    double v = 0;
    // Rounding up the largest doubles goes beyond them: an infinity, as their arithmetic gives.
    if (std::from_chars(s.data(), s.data() + s.size(), v).ec == std::errc::result_out_of_range)
        return exp > 0 ? (neg ? -HUGE_VAL : HUGE_VAL) : (neg ? -0.0 : 0.0);
    return v;
}

}  // namespace detail

namespace {
// The double scaled in extended precision and rounded to the nearest integer, ties to even (the
// processor's default mode).
double roundExtended(double value, int decimals) {
    decimals = std::clamp(decimals, -detail::kMaxDecimals, detail::kMaxDecimals);
    const long double scale = std::pow(10.0L, static_cast<long double>(std::abs(decimals)));
    const long double scaled = decimals >= 0 ? static_cast<long double>(value) * scale : value / scale;
    const long double rounded = std::nearbyint(scaled);
    if (rounded == scaled) return value;  // already at that many decimals
    if (rounded == 0) return 0.0;         // no "-0" for a small negative amount
    if (decimals < 0) return static_cast<double>(rounded * scale);
    // Both operands exact as doubles: one correctly rounded division gives the double nearest
    // to the decimal result, the same as the literal "0.12" would.
    if (std::fabs(rounded) <= 0x1p53L && decimals <= 22)
        return static_cast<double>(rounded) / static_cast<double>(scale);
    return static_cast<double>(rounded / scale);
}
}  // namespace

double roundTo(double value, int decimals, Rounding rule) {
    if (!std::isfinite(value)) return value;
    if (rule == Rounding::HalfEvenExtended) return roundExtended(value, decimals);
    auto d = detail::Decimal::host(value);
    d.round(decimals, rule);
    return d.toDouble();
}

int compareAmounts(double a, double b) {
    double ra = roundTo(a, 2, Rounding::HalfEven);
    double rb = roundTo(b, 2, Rounding::HalfEven);
    // Both are the doubles nearest to numbers of cents, so equal cents give equal doubles.
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

}  // namespace text
