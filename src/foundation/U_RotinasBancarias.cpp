#include "U_RotinasBancarias.h"

#include <QString>

#include <array>
#include <cmath>
#include <cstddef>

#include "platform/text/rounding.h"

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters of a UTF-8 text; a byte that starts no complete sequence (a stray continuation
// byte, a Latin-1 letter, a cut sequence) counts as one character, as a replacement would.
std::size_t characterCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                                   : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xF0 && c <= 0xF4 ? 4
                                                            : 1;
        std::size_t k = 1;
        while (k < length && i + k < s.size() && isContinuationByte(s[i + k])) ++k;
        i += k == length ? length : 1;
    }
    return n;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int digitValue(char c) { return c - '0'; }

// The text is quoted as given, but a NUL would end the message where it stands.
[[noreturn]] void refuse(std::string_view s, const char* what, const std::string& why) {
    std::string shown;
    for (char c : s) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    throw text::ConversionError("'" + shown + "' não é " + what + ": " + why);
}

// The whole text must be digits, at most maxLength characters; what names the text in the
// message ("um código de barras válido"). Digits are the bytes '0' to '9' only: every other
// byte, a UTF-8 continuation byte or a Latin-1 one included, is refused, so that a text that
// passes is ASCII and its byte length is its length.
void requireDigits(std::string_view s, std::size_t maxLength, const char* what) {
    if (characterCount(s) > maxLength) refuse(s, what, "tem mais de " + std::to_string(maxLength) + " caracteres");
    for (std::size_t i = 0; i < s.size(); ++i)
        // Every byte before this one is an ASCII digit, so its character position is i + 1.
        if (!isDigit(s[i])) refuse(s, what, "o caractere da posição " + std::to_string(i + 1) + " não é um dígito");
}

// Sum of the digits weighted 2, 3, ..., 9, 2, ... from the last one leftwards.
unsigned long long weightedSum11(std::string_view digits) {
    unsigned long long sum = 0;
    int weight = 2;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (!isDigit(*it)) continue;
        sum += static_cast<unsigned long long>(digitValue(*it) * weight);
        weight = weight == 9 ? 2 : weight + 1;
    }
    return sum;
}

// Sum of the digits weighted 2, 1, 2, ... from the last one leftwards, each product by the
// sum of its two digits.
unsigned long long weightedSum10(std::string_view digits) {
    unsigned long long sum = 0;
    int weight = 2;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (!isDigit(*it)) continue;
        const int product = digitValue(*it) * weight;
        sum += static_cast<unsigned long long>(product / 10 + product % 10);
        weight = 3 - weight;
    }
    return sum;
}

}  // namespace

std::string TiraEspacos(std::string_view s) { return TiraEspacosDireita(TiraEspacosEsquerda(s)); }

std::string TiraEspacosEsquerda(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string TiraEspacosDireita(std::string_view s) {
    const auto last = s.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string ReplicaCaractere(char32_t c, int count) {
    if (count <= 0) return {};
    if (c < 0x80) return std::string(static_cast<std::size_t>(count), static_cast<char>(c));
    const std::string one = QString::fromUcs4(&c, 1).toStdString();
    std::string result;
    result.reserve(one.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) result += one;
    return result;
}

std::string ZerosEsquerda(std::string_view s, int width) {
    // The blanks count in the width although they are trimmed: the result can be shorter
    // than the width. Callers that need the full width trim first.
    const auto length = static_cast<long long>(characterCount(s));
    const long long zeros = width > length ? width - length : 0;
    return std::string(static_cast<std::size_t>(zeros), '0') + TiraEspacos(s);
}

bool ValidaDVCodigoBarra(std::string_view code) {
    requireDigits(code, 44, "um código de barras válido");  // all ASCII from here on
    if (code.size() < 5) return false;
    // The 43 digits around position 5, positions missing at the end counting as 0.
    std::string others(code);
    others.resize(44, '0');
    others.erase(4, 1);
    const auto r = static_cast<int>(weightedSum11(others) % 11);
    const int expected = r >= 2 && r <= 9 ? 11 - r : 1;
    return digitValue(code[4]) == expected;
}

bool ValidaDVLinhaDigitavel(std::string_view line) {
    requireDigits(line, 47, "uma linha digitável válida");
    if (line.size() < 32) return false;
    struct Field {
        std::size_t first, length, check;  // 0-based
    };
    constexpr std::array<Field, 3> fields{{{0, 9, 9}, {10, 10, 20}, {21, 10, 31}}};
    for (const Field& f : fields)
        if (CalculaDVModulo(line.substr(f.first, f.length), 10) != digitValue(line[f.check])) return false;
    return true;
}

int CalculaDVModulo(std::string_view s, int modulus) {
    if (modulus == 10) {
        const auto r = static_cast<int>(weightedSum10(s) % 10);
        return r == 0 ? 0 : 10 - r;
    }
    if (modulus == 11) {
        const auto r = static_cast<int>(weightedSum11(s) % 11);
        return r <= 1 ? 0 : 11 - r;
    }
    return 0;
}

std::string CalculaDVConta(std::string_view account) {
    // Trimmed first: padding counts blanks in the width, so "  123" would otherwise be
    // weighted as "00123" with two missing positions instead of as "0000123".
    const std::string trimmed = TiraEspacos(account);
    requireDigits(trimmed, 7, "uma conta válida");
    // At most 7 ASCII digits from here on: the padded text is exactly 7 long.
    const std::string digits = ZerosEsquerda(trimmed, 7);
    constexpr std::array<int, 7> weights{2, 7, 6, 5, 4, 3, 2};
    if (digits.size() != weights.size()) refuse(trimmed, "uma conta válida", "tem mais de 7 caracteres");
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) sum += digitValue(digits[i]) * weights[i];
    const int r = sum % 11;
    return std::to_string(r <= 1 ? 0 : 11 - r);
}

std::string DocumentoSemPontuacao(std::string_view document) {
    std::string r;
    for (char c : document) {
        if (c == '.' || c == '/' || c == '-' || c == ' ') continue;
        r.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return r;
}

namespace {

// Each character's value is its code minus 48: '0'..'9' are 0..9, 'A'..'Z' are 17..42.
bool documentValid(std::string_view document, std::size_t length, std::size_t lettersUpTo) {
    const std::string d = DocumentoSemPontuacao(document);
    if (d.size() != length || d.find_first_not_of(d[0]) == std::string::npos) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (!isDigit(d[i]) && !(i < lettersUpTo && d[i] >= 'A' && d[i] <= 'Z')) return false;
    // Weights 2, 3, ... from the base's last character leftwards; a CNPJ's start again after 9.
    const bool cnpj = length == 14;
    auto digit = [&](std::size_t baseLength) {
        int sum = 0, weight = 2;
        for (std::size_t i = baseLength; i-- > 0;) {
            sum += (d[i] - '0') * weight;
            weight = cnpj && weight == 9 ? 2 : weight + 1;
        }
        const int r = sum % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return d[length - 2] - '0' == digit(length - 2) && d[length - 1] - '0' == digit(length - 1);
}

}  // namespace

bool CpfValido(std::string_view cpf) { return documentValid(cpf, 11, 0); }

bool CnpjValido(std::string_view cnpj) { return documentValid(cnpj, 14, 12); }

double ArredondaDecimais(std::uint8_t decimals, double value) {
    return text::roundTo(value, decimals, text::Rounding::HalfEvenExtended);
}
