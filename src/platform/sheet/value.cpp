#include "platform/sheet/value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sheet {

std::string_view errorText(ErrorCode code) {
    switch (code) {
    case ErrorCode::Null: return "#NULL!";
    case ErrorCode::Div0: return "#DIV/0!";
    case ErrorCode::Value: return "#VALUE!";
    case ErrorCode::Ref: return "#REF!";
    case ErrorCode::Name: return "#NAME?";
    case ErrorCode::Num: return "#NUM!";
    case ErrorCode::NA: return "#N/A";
    }
    return "#VALUE!";
}

// 15 significant digits, trailing zeros dropped. Plain notation for 1E-9 <= |v| < 1E20 (a
// spreadsheet writes 20-digit integers out, digits past the 15th as zeros, and 0.000000001
// without an exponent); beyond that "1.5E+20", "1E-10".
std::string numberText(double v) {
    if (v == 0) return "0";
    if (!std::isfinite(v)) return "#NUM!";  // no cell holds one
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));  // d.dddddddddddddde[+-]x...
    std::string digits(1, buf[0]);
    digits.append(buf + 2, 14);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::atoi(buf + 17);
    std::string s = v < 0 ? "-" : "";
    if (exponent >= 20 || exponent <= -10) {
        s += digits[0];
        if (digits.size() > 1) s += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return s + e;
    }
    if (exponent < 0) return s + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) return s + digits + std::string(whole - digits.size(), '0');
    return s + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string Value::toString() const {
    switch (v_.index()) {
    case 1: return numberText(number());
    case 2: return text();
    case 3: return boolean() ? "TRUE" : "FALSE";
    case 4: return std::string(errorText(error()));
    default: return {};
    }
}

}  // namespace sheet
