// libFuzzer target: the bank-document routines. The first character of an input picks the
// routine, the rest is its text:
//   b  a barcode      l  a typeable line      a  an account
//   m  "<modulus>|<digits>"   z  "<width>|<text>"   r  "<decimals>|<value>"   c  "<code point>|<count>"
// A barcode, line or account with any byte that is not '0'..'9' is refused with ConversionError;
// a check digit is always one digit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "U_RotinasBancarias.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

std::size_t characters(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "<number>|<rest>": the number read by strtoll, within [lo, hi].
long long numberBefore(std::string_view& s, long long lo, long long hi) {
    const std::size_t bar = s.find('|');
    const std::string head(s.substr(0, bar));
    s = bar == std::string_view::npos ? std::string_view() : s.substr(bar + 1);
    const long long n = std::strtoll(head.c_str(), nullptr, 0);
    return n < lo ? lo : n > hi ? hi : n;
}

// A routine that takes digits only: refuses anything else, or a text too long.
template <class F>
void digitsOnly(std::string_view s, std::size_t maxLength, F routine) {
    bool refused = false;
    try {
        routine(s);
    } catch (const text::ConversionError&) {
        refused = true;
    }
    if (!allDigits(s) || s.size() > maxLength) check(refused);
    else check(!refused);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view s(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0]) {
    case 'b': digitsOnly(s, 44, [](std::string_view t) { (void)ValidaDVCodigoBarra(t); }); break;
    case 'l': digitsOnly(s, 47, [](std::string_view t) { (void)ValidaDVLinhaDigitavel(t); }); break;
    case 'a': {
        const std::string trimmed = TiraEspacos(s);
        digitsOnly(trimmed, 7, [&](std::string_view) {
            const std::string dv = CalculaDVConta(s);
            check(dv.size() == 1 && dv[0] >= '0' && dv[0] <= '9');
        });
        break;
    }
    case 'm': {
        const int modulus = static_cast<int>(numberBefore(s, -1000, 1000));
        const int dv = CalculaDVModulo(s, modulus);
        check(dv >= 0 && dv <= 9);
        break;
    }
    case 'z': {
        const int width = static_cast<int>(numberBefore(s, -100000, 100000));
        const std::string padded = ZerosEsquerda(s, width);
        check(characters(padded) <= std::max<std::size_t>(characters(s), static_cast<std::size_t>(std::max(width, 0))));
        const std::string trimmed = TiraEspacos(padded);
        check(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '));
        break;
    }
    case 'r': {
        const auto decimals = static_cast<std::uint8_t>(numberBefore(s, 0, 255));
        const double value = std::strtod(std::string(s).c_str(), nullptr);
        const double rounded = ArredondaDecimais(decimals, value);
        if (std::isfinite(value)) check(std::isfinite(rounded));
        break;
    }
    case 'c': {
        const auto c = static_cast<char32_t>(numberBefore(s, 0, 0xFFFFFFFF));
        const int count = static_cast<int>(std::strtol(std::string(s).c_str(), nullptr, 0) % 5000);
        (void)ReplicaCaractere(c, count);
        break;
    }
    default: break;
    }
    return 0;
}
