#include "platform/text/rounding.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/text/decimal.h"

namespace text {
namespace detail {

Decimal Decimal::of(double v) {
    Decimal d;
    if (v == 0 || !std::isfinite(v)) return d;
    d.neg = v < 0;
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    std::string s(buf, p);  // "d.ddde+XX"
    auto e = s.find('e');
    int x = std::atoi(s.c_str() + e + 1);
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.') d.digits += s[i];
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    d.exp = x + 1;
    return d;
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
    int keep = exp + decimals;  // digits that stay
    if (keep >= static_cast<int>(digits.size())) return;
    if (keep < 0) {
        roundAt(*this, -1, false);
        return;
    }
    char first = digits[static_cast<size_t>(keep)];
    bool restNonZero = digits.size() > static_cast<size_t>(keep) + 1;  // no trailing zeros kept
    bool up;
    if (rule == Rounding::HalfAwayFromZero) {
        up = first >= '5';
    } else {
        char prev = keep > 0 ? digits[static_cast<size_t>(keep) - 1] : '0';
        up = first > '5' || (first == '5' && (restNonZero || (prev - '0') % 2 == 1));
    }
    roundAt(*this, keep, up);
}

void Decimal::roundSignificant(int n) {
    if (static_cast<int>(digits.size()) <= n) return;
    bool up = digits[static_cast<size_t>(n)] >= '5';
    roundAt(*this, n, up);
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
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace detail

double roundTo(double value, int decimals, Rounding rule) {
    if (!std::isfinite(value)) return value;
    auto d = detail::Decimal::of(value);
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
