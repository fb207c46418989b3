#include "platform/text/case.h"

namespace text {

namespace {
// Second bytes of U+00C0..U+00FE after 0xC3: upper 0x80..0x9E, lower 0xA0..0xBE; 0x97 and 0xB7
// (multiplication and division signs) have no case.
std::string fold(std::string_view s, bool up) {
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c < 0x80) {
            if (up && c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 32);
            if (!up && c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            unsigned char d = static_cast<unsigned char>(out[i + 1]);
            if (up && d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = static_cast<char>(d - 0x20);
            if (!up && d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 0x20);
            ++i;
        }
    }
    return out;
}
}  // namespace

std::string upperText(std::string_view s) { return fold(s, true); }
std::string lowerText(std::string_view s) { return fold(s, false); }

bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        if (x < 0x80 && y < 0x80) {
            if ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z') return false;
            continue;
        }
        return upperText(a) == upperText(b);  // rare: accented letters
    }
    return true;
}

bool startsWithText(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && sameText(s.substr(0, prefix.size()), prefix);
}

}  // namespace text
