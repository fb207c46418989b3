#include "platform/text/variant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

namespace text {

namespace {

double parseDouble(const std::string& s) {
    double d = 0;
    auto first = s.data();
    auto last = s.data() + s.size();
    while (first < last && *first == ' ') ++first;
    while (last > first && last[-1] == ' ') --last;
    auto [p, ec] = std::from_chars(first, last, d);
    if (first == last || ec != std::errc() || p != last)
        throw ConversionError("'" + s + "' não é um valor numérico válido");
    return d;
}

}  // namespace

bool Variant::toBool() const {
    switch (type()) {
    case Type::Null: return false;
    case Type::Bool: return get<bool>();
    case Type::Int: return get<int>() != 0;
    case Type::Int64: return get<std::int64_t>() != 0;
    case Type::Double: return get<double>() != 0.0;
    case Type::Text: {
        const auto& s = get<std::string>();
        if (s == "True" || s == "true" || s == "1") return true;
        if (s == "False" || s == "false" || s == "0") return false;
        throw ConversionError("'" + s + "' não é um valor lógico válido");
    }
    default: throw ConversionError("valor não pode ser convertido em lógico");
    }
}

std::int64_t Variant::toInt64() const {
    switch (type()) {
    case Type::Null: return 0;
    case Type::Bool: return get<bool>() ? 1 : 0;
    case Type::Int: return get<int>();
    case Type::Int64: return get<std::int64_t>();
    case Type::Double:
    case Type::DateTime: {
        double d = type() == Type::Double ? get<double>() : get<DateTime>().days;
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) throw ConversionError("valor fora da faixa de inteiros");
        return static_cast<std::int64_t>(std::llround(d));
    }
    case Type::Text: {
        const auto& s = get<std::string>();
        std::int64_t v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (!s.empty() && ec == std::errc() && p == s.data() + s.size()) return v;
        double d = parseDouble(s);
        if (d != std::trunc(d)) throw ConversionError("'" + s + "' não é um valor inteiro válido");
        return Variant(d).toInt64();
    }
    default: throw ConversionError("valor não pode ser convertido em inteiro");
    }
}

int Variant::toInt() const {
    auto v = toInt64();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw ConversionError("valor fora da faixa de inteiros");
    return static_cast<int>(v);
}

double Variant::toDouble() const {
    switch (type()) {
    case Type::Null: return 0.0;
    case Type::Bool: return get<bool>() ? 1.0 : 0.0;
    case Type::Int: return get<int>();
    case Type::Int64: return static_cast<double>(get<std::int64_t>());
    case Type::Double: return get<double>();
    case Type::DateTime: return get<DateTime>().days;
    case Type::Text: return parseDouble(get<std::string>());
    default: throw ConversionError("valor não pode ser convertido em número");
    }
}

std::string Variant::toString() const {
    switch (type()) {
    case Type::Null: return {};
    case Type::Bool: return get<bool>() ? "True" : "False";
    case Type::Int: return std::to_string(get<int>());
    case Type::Int64: return std::to_string(get<std::int64_t>());
    case Type::Double:
    case Type::DateTime: {
        double d = type() == Type::Double ? get<double>() : get<DateTime>().days;
        char buf[64];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
        return std::string(buf, p);
    }
    case Type::Text: return get<std::string>();
    case Type::Blob: {
        const auto& b = get<Blob>();
        return std::string(b.begin(), b.end());
    }
    }
    return {};
}

DateTime Variant::toDateTime() const {
    switch (type()) {
    case Type::Null: return DateTime{0.0};
    case Type::DateTime: return get<DateTime>();
    case Type::Int:
    case Type::Int64:
    case Type::Double: return DateTime{toDouble()};
    default: throw ConversionError("'" + toString() + "' não é uma data válida");
    }
}

Blob Variant::toBlob() const {
    switch (type()) {
    case Type::Null: return {};
    case Type::Blob: return get<Blob>();
    default: {
        auto s = toString();
        return Blob(s.begin(), s.end());
    }
    }
}

std::ostream& operator<<(std::ostream& os, const Variant& v) {
    static const char* names[] = {"Null", "Bool", "Int", "Int64", "Double", "Text", "DateTime", "Blob"};
    os << names[static_cast<int>(v.type())];
    if (!v.isNull()) os << " " << v.toString();
    return os;
}

}  // namespace text
