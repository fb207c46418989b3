#include "platform/sheet/evaluator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/text/format.h"
#include "platform/text/rounding.h"

namespace sheet {

namespace {

struct Operand {
    enum Kind : std::uint8_t { Val, Ref, Area } kind = Val;
    Value value;
    std::uint32_t r1 = 0, r2 = 0;
    std::uint16_t c1 = 0, c2 = 0;
};

Operand val(Value v) { return Operand{Operand::Val, std::move(v)}; }

// Number of a scalar for arithmetic; text must read as a number.
bool toNumber(const Value& v, double& out, Value& fault) {
    if (v.isNumber()) {
        out = v.number();
        return true;
    }
    if (v.isEmpty()) {
        out = 0;
        return true;
    }
    if (v.isBool()) {
        out = v.boolean() ? 1 : 0;
        return true;
    }
    if (v.isError()) {
        fault = v;
        return false;
    }
    std::string_view t = v.text();
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double d = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size() || !std::isfinite(d)) {
        fault = ErrorCode::Value;
        return false;
    }
    out = d;
    return true;
}

bool toBool(const Value& v, bool& out, Value& fault) {
    if (v.isBool()) {
        out = v.boolean();
        return true;
    }
    if (v.isNumber()) {
        out = v.number() != 0;
        return true;
    }
    if (v.isEmpty()) {
        out = false;
        return true;
    }
    if (v.isError()) {
        fault = v;
        return false;
    }
    if (equalsIgnoreCase(v.text(), "TRUE")) {
        out = true;
        return true;
    }
    if (equalsIgnoreCase(v.text(), "FALSE")) {
        out = false;
        return true;
    }
    fault = ErrorCode::Value;
    return false;
}

bool toText(const Value& v, std::string& out, Value& fault) {
    if (v.isError()) {
        fault = v;
        return false;
    }
    out = v.toString();
    return true;
}

Value finite(double d) { return std::isfinite(d) ? Value(d) : Value(ErrorCode::Num); }

// The value at the 15 significant digits a spreadsheet keeps: 0.1+0.2 is 0.3 there.
double significant15(double x) {
    if (!std::isfinite(x) || x == 0) return x;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", x);
    return std::strtod(buf, nullptr);
}

int foldedCompare(std::string_view a, std::string_view b) {
    std::string x = upperCase(a), y = upperCase(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Numbers sort before texts, texts before truth values; an empty cell takes the other side's kind.
Value compare(const Value& a0, const Value& b0, TokenKind op) {
    if (a0.isError()) return a0;
    if (b0.isError()) return b0;
    auto defaultOf = [](const Value& other) -> Value {
        if (other.isText()) return Value(std::string());
        if (other.isBool()) return Value(false);
        return Value(0.0);
    };
    Value a = a0.isEmpty() ? defaultOf(b0) : a0;
    Value b = b0.isEmpty() ? defaultOf(a0) : b0;
    auto rank = [](const Value& v) { return v.isNumber() ? 0 : (v.isText() ? 1 : 2); };
    int c;
    if (rank(a) != rank(b)) c = rank(a) < rank(b) ? -1 : 1;
    else if (a.isNumber()) {
        const double x = significant15(a.number()), y = significant15(b.number());
        c = x < y ? -1 : (x > y ? 1 : 0);
    } else if (a.isText()) c = foldedCompare(a.text(), b.text());
    else c = a.boolean() == b.boolean() ? 0 : (a.boolean() ? 1 : -1);
    switch (op) {
    case TokenKind::Equal: return c == 0;
    case TokenKind::NotEqual: return c != 0;
    case TokenKind::Less: return c < 0;
    case TokenKind::LessEqual: return c <= 0;
    case TokenKind::Greater: return c > 0;
    default: return c >= 0;
    }
}

Value arithmetic(const Value& a, const Value& b, TokenKind op) {
    double x, y;
    Value fault;
    if (!toNumber(a, x, fault) || !toNumber(b, y, fault)) return fault;
    switch (op) {
    case TokenKind::Add: return finite(x + y);
    case TokenKind::Sub: return finite(x - y);
    case TokenKind::Mul: return finite(x * y);
    case TokenKind::Div:
        if (y == 0) return ErrorCode::Div0;
        return finite(x / y);
    default:  // Power
        if (x == 0 && y == 0) return ErrorCode::Num;
        if (x == 0 && y < 0) return ErrorCode::Div0;
        if (x < 0 && y != std::trunc(y)) return ErrorCode::Num;
        return finite(std::pow(x, y));
    }
}

class Machine {
public:
    Machine(const Formula& f, const EvalContext& ctx) : f_(f), ctx_(ctx) {}

    Value run() {
        std::vector<Operand> st;
        st.reserve(f_.tokens().size());
        for (const Token& t : f_.tokens()) {
            switch (t.kind) {
            case TokenKind::Number: st.push_back(val(t.number)); break;
            case TokenKind::Text: st.push_back(val(f_.texts()[t.text])); break;
            case TokenKind::Bool: st.push_back(val(t.number != 0)); break;
            case TokenKind::Error: st.push_back(val(static_cast<ErrorCode>(static_cast<int>(t.number)))); break;
            case TokenKind::Ref: st.push_back(Operand{Operand::Ref, ctx_.cell(t.a.row, t.a.col)}); break;
            case TokenKind::Area: st.push_back(Operand{Operand::Area, {}, t.a.row, t.b.row, t.a.col, t.b.col}); break;
            case TokenKind::Name: {
                Value v;
                if (ctx_.name(f_.texts()[t.text], v)) st.push_back(Operand{Operand::Ref, std::move(v)});
                else st.push_back(val(ErrorCode::Name));
                break;
            }
            case TokenKind::Paren: break;
            case TokenKind::Negate:
            case TokenKind::UnaryPlus:
            case TokenKind::Percent: {
                Value v = scalar(st.back());
                st.back() = val(unary(v, t.kind));
                break;
            }
            case TokenKind::Call: {
                std::span<const Operand> args(st.data() + st.size() - t.argc, t.argc);
                Operand r = call(t.function, args);
                st.resize(st.size() - t.argc);
                st.push_back(std::move(r));
                break;
            }
            default: {  // binary operators
                Value b = scalar(st.back());
                st.pop_back();
                Value a = scalar(st.back());
                st.back() = val(binary(a, b, t.kind));
                break;
            }
            }
        }
        if (st.size() != 1) return ErrorCode::Value;  // the parser never builds such a formula
        Value r = scalar(st.back());
        return r.isEmpty() ? Value(0.0) : r;  // "=A9" on an empty cell shows 0
    }

private:
    Value scalar(const Operand& o) const {
        if (o.kind != Operand::Area) return o.value;
        if (o.r1 == o.r2 && o.c1 == o.c2) return ctx_.cell(o.r1, o.c1);
        return ErrorCode::Value;
    }

    static Value unary(const Value& v, TokenKind kind) {
        if (kind == TokenKind::UnaryPlus) return v;
        double x;
        Value fault;
        if (!toNumber(v, x, fault)) return fault;
        if (kind == TokenKind::Negate) return x == 0 ? Value(0.0) : Value(-x);
        return Value(x / 100);
    }

    static Value binary(const Value& a, const Value& b, TokenKind kind) {
        switch (kind) {
        case TokenKind::Concat: {
            std::string x, y;
            Value fault;
            if (!toText(a, x, fault) || !toText(b, y, fault)) return fault;
            if (utf16Length(x) + utf16Length(y) > kMaxCellText) return ErrorCode::Value;
            return x + y;
        }
        case TokenKind::Equal:
        case TokenKind::NotEqual:
        case TokenKind::Less:
        case TokenKind::LessEqual:
        case TokenKind::Greater:
        case TokenKind::GreaterEqual: return compare(a, b, kind);
        default: return arithmetic(a, b, kind);
        }
    }

    // Numbers of the arguments of SUM, MIN, ...: inside ranges and references only numbers
    // count; typed arguments count when they read as numbers. An error stops at once.
    bool collectNumbers(std::span<const Operand> args, std::vector<double>& out, Value& fault) const {
        for (const Operand& o : args) {
            if (o.kind == Operand::Val) {
                if (o.value.isEmpty()) continue;
                double d;
                if (!toNumber(o.value, d, fault)) return false;
                out.push_back(d);
            } else if (o.kind == Operand::Ref) {
                if (o.value.isError()) {
                    fault = o.value;
                    return false;
                }
                if (o.value.isNumber()) out.push_back(o.value.number());
            } else {
                bool failed = false;
                ctx_.area(o.r1, o.c1, o.r2, o.c2, [&](const Value& v) {
                    if (failed) return;
                    if (v.isError()) {
                        fault = v;
                        failed = true;
                    } else if (v.isNumber()) out.push_back(v.number());
                });
                if (failed) return false;
            }
        }
        return true;
    }

    // Truth values for AND and OR; texts and empty cells in references do not count.
    bool collectBools(std::span<const Operand> args, std::vector<bool>& out, Value& fault) const {
        auto take = [&](const Value& v, bool fromReference) {
            if (v.isError()) {
                fault = v;
                return false;
            }
            if (v.isEmpty()) return true;
            if (v.isText() && fromReference) return true;
            bool b;
            if (!toBool(v, b, fault)) return false;
            out.push_back(b);
            return true;
        };
        for (const Operand& o : args) {
            if (o.kind != Operand::Area) {
                if (!take(o.value, o.kind == Operand::Ref)) return false;
            } else {
                bool ok = true;
                ctx_.area(o.r1, o.c1, o.r2, o.c2, [&](const Value& v) {
                    if (ok) ok = take(v, true);
                });
                if (!ok) return false;
            }
        }
        return true;
    }

    Operand call(Function f, std::span<const Operand> args) const {
        Value fault;
        auto number = [&](std::size_t i, double& out) { return toNumber(scalar(args[i]), out, fault); };
        switch (f) {
        case Function::If: {
            bool c;
            if (!toBool(scalar(args[0]), c, fault)) return val(fault);
            if (c) return args[1];
            return args.size() > 2 ? args[2] : val(false);
        }
        case Function::IfError: {
            Value a = scalar(args[0]);
            return a.isError() ? args[1] : val(a);
        }
        case Function::True: return val(true);
        case Function::False: return val(false);
        case Function::Not: {
            bool b;
            if (!toBool(scalar(args[0]), b, fault)) return val(fault);
            return val(!b);
        }
        case Function::And:
        case Function::Or: {
            std::vector<bool> bs;
            if (!collectBools(args, bs, fault)) return val(fault);
            if (bs.empty()) return val(ErrorCode::Value);
            bool r = f == Function::And ? std::all_of(bs.begin(), bs.end(), [](bool b) { return b; })
                                        : std::any_of(bs.begin(), bs.end(), [](bool b) { return b; });
            return val(r);
        }
        case Function::Sum:
        case Function::Average:
        case Function::Min:
        case Function::Max: {
            std::vector<double> xs;
            if (!collectNumbers(args, xs, fault)) return val(fault);
            if (f == Function::Average && xs.empty()) return val(ErrorCode::Div0);
            if (xs.empty()) return val(0.0);
            if (f == Function::Min) return val(*std::min_element(xs.begin(), xs.end()));
            if (f == Function::Max) return val(*std::max_element(xs.begin(), xs.end()));
            double s = 0;
            for (double x : xs) s += x;
            return val(finite(f == Function::Sum ? s : s / static_cast<double>(xs.size())));
        }
        default: break;
        }

        // The rest take numbers only.
        double x[3] = {0, 0, 0};
        for (std::size_t i = 0; i < args.size() && i < 3; ++i)
            if (!number(i, x[i])) return val(fault);
        auto digits = [](double d) { return static_cast<int>(std::clamp(std::trunc(d), -400.0, 400.0)); };
        switch (f) {
        case Function::Round: return val(finite(roundDecimal(x[0], digits(x[1]), RoundMode::HalfAwayFromZero)));
        case Function::RoundUp: return val(finite(roundDecimal(x[0], digits(x[1]), RoundMode::AwayFromZero)));
        case Function::RoundDown: return val(finite(roundDecimal(x[0], digits(x[1]), RoundMode::TowardZero)));
        case Function::Trunc:
            return val(finite(roundDecimal(x[0], args.size() > 1 ? digits(x[1]) : 0, RoundMode::TowardZero)));
        case Function::Int: return val(roundDecimal(x[0], 0, RoundMode::Down));
        case Function::Abs: return val(std::fabs(x[0]));
        case Function::Sign: return val(x[0] > 0 ? 1.0 : (x[0] < 0 ? -1.0 : 0.0));
        case Function::Power: return val(arithmetic(x[0], x[1], TokenKind::Power));
        case Function::Sqrt:
            if (x[0] < 0) return val(ErrorCode::Num);
            return val(std::sqrt(x[0]));
        case Function::Exp: return val(finite(std::exp(x[0])));
        case Function::Ln:
            if (x[0] <= 0) return val(ErrorCode::Num);
            return val(std::log(x[0]));
        case Function::Log10:
            if (x[0] <= 0) return val(ErrorCode::Num);
            return val(std::log10(x[0]));
        case Function::Mod: {
            // n - d*INT(n/d) with the quotient at 15 digits, so MOD(10,0.1) is 0, not 0.0999...
            const double n = x[0], d = x[1];
            if (d == 0) return val(ErrorCode::Div0);
            const double q = std::floor(significant15(n / d));
            if (!(std::fabs(q) < 0x1p50)) return val(ErrorCode::Num);  // no digits left for a remainder
            const double dq = d * q;
            double r = significant15(n) == significant15(dq) ? 0.0 : n - dq;
            if ((r < 0) != (d < 0)) r = 0;  // only rounding noise falls on the wrong side
            return val(finite(r));
        }
        case Function::Date: return val(date(x[0], x[1], x[2]));
        case Function::Year:
        case Function::Month:
        case Function::Day: {
            int y, m, d;
            if (!serialToDate(x[0], y, m, d)) return val(ErrorCode::Num);
            return val(static_cast<double>(f == Function::Year ? y : (f == Function::Month ? m : d)));
        }
        case Function::Days360: {
            bool european = false;
            if (args.size() > 2 && !toBool(scalar(args[2]), european, fault)) return val(fault);
            return val(days360(x[0], x[1], european));
        }
        default: return val(ErrorCode::Value);
        }
    }

    static Value date(double year, double month, double day) {
        if (std::fabs(year) > 1e5 || std::fabs(month) > 1e7 || std::fabs(day) > 1e8) return ErrorCode::Num;
        int y = static_cast<int>(std::trunc(year));
        if (y >= 0 && y < 1900) y += 1900;  // two-digit and short years count from 1900
        if (y < 0 || y > 9999) return ErrorCode::Num;
        long months = static_cast<long>(y) * 12 + static_cast<long>(std::trunc(month)) - 1;
        long ny = months >= 0 ? months / 12 : -((-months + 11) / 12);
        int nm = static_cast<int>(months - ny * 12) + 1;
        if (ny < 0 || ny > 9999) return ErrorCode::Num;
        double serial = dateSerial(static_cast<int>(ny), nm, 1) + std::trunc(day) - 1;
        int yy, mm, dd;
        if (!serialToDate(serial, yy, mm, dd)) return ErrorCode::Num;
        return serial;
    }

    static Value days360(double start, double end, bool european) {
        int y1, m1, d1, y2, m2, d2;
        if (!serialToDate(start, y1, m1, d1) || !serialToDate(end, y2, m2, d2)) return ErrorCode::Num;
        if (european) {
            if (d1 == 31) d1 = 30;
            if (d2 == 31) d2 = 30;
        } else {
            bool leap = (y1 % 4 == 0 && y1 % 100 != 0) || y1 % 400 == 0;
            bool lastOfFebruary = m1 == 2 && d1 == (leap ? 29 : 28);
            if (d1 == 31 || lastOfFebruary) d1 = 30;
            if (d2 == 31 && d1 == 30) d2 = 30;  // otherwise the 31st counts as the 1st of the next month
        }
        return static_cast<double>((y2 - y1) * 360 + (m2 - m1) * 30 + (d2 - d1));
    }

    const Formula& f_;
    const EvalContext& ctx_;
};

constexpr double kLastSerial = 2958465;  // 9999-12-31

}  // namespace

double dateSerial(int year, int month, int day) {
    text::DateTime d;
    if (!text::tryEncodeDate(year, month, day, d)) return std::nan("");  // refused by serialToDate
    return d.days;
}

bool serialToDate(double serial, int& year, int& month, int& day) {
    if (!(serial >= 0 && serial <= kLastSerial)) return false;
    text::decodeDate(text::DateTime{serial}, year, month, day);
    return true;
}

double roundDecimal(double x, int digits, RoundMode mode) {
    if (!std::isfinite(x) || x == 0) return x;
    auto rule = text::Rounding::HalfAwayFromZero;
    switch (mode) {
    case RoundMode::HalfAwayFromZero: break;
    case RoundMode::AwayFromZero: rule = text::Rounding::AwayFromZero; break;
    case RoundMode::TowardZero: rule = text::Rounding::TowardZero; break;
    case RoundMode::Down: rule = text::Rounding::Floor; break;
    }
    return text::roundTo(x, std::clamp(digits, -400, 400), rule);
}

Value evaluate(const Formula& formula, const EvalContext& context) { return Machine(formula, context).run(); }

}  // namespace sheet
