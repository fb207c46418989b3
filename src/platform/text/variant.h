#pragma once
// Dynamically typed value carried between the database, datasets and screens.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

namespace text {

// A point in time as a day number counted from 1899-12-30; the fraction is the time of day.
struct DateTime {
    double days = 0.0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

using Blob = std::vector<unsigned char>;

class Variant {
public:
    enum class Type { Null, Bool, Int, Int64, Double, Text, DateTime, Blob };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool v) : v_(v) {}
    Variant(int v) : v_(v) {}
    Variant(std::int64_t v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(DateTime v) : v_(v) {}
    Variant(Blob v) : v_(std::move(v)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Int || type() == Type::Int64 || type() == Type::Double; }

    // Conversions in the C locale; they throw ConversionError when the value has no such form.
    bool toBool() const;
    std::int64_t toInt64() const;
    int toInt() const;
    double toDouble() const;
    std::string toString() const;  // null gives ""; doubles in shortest round-trip form with a dot
    DateTime toDateTime() const;
    Blob toBlob() const;

    // Typed access without conversion (undefined type -> std::bad_variant_access).
    template <class T>
    const T& get() const {
        return std::get<T>(v_);
    }

    friend bool operator==(const Variant& a, const Variant& b) { return a.v_ == b.v_; }

private:
    std::variant<std::monostate, bool, int, std::int64_t, double, std::string, DateTime, Blob> v_;
};

// For test messages: the type and the C-locale text ("Double 2.5", "Null").
std::ostream& operator<<(std::ostream& os, const Variant& v);

// Thrown when a value cannot take the form asked for ("'abc' não é um valor numérico válido").
class ConversionError : public std::exception {
public:
    explicit ConversionError(std::string msg) : msg_(std::move(msg)) {}
    const char* what() const noexcept override { return msg_.c_str(); }

private:
    std::string msg_;
};

}  // namespace text
