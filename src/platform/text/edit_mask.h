#pragma once
// Edit masks in the form "mask;keep-literals;blank" ("99.999.999/9999-99;0;_").
// Mask characters: 0 digit, 9 optional digit, # optional digit or sign, L letter, l optional
// letter, A letter or digit, a optional letter or digit, C any character, c optional any,
// '>' upper case from here, '<' lower case, "<>" no change, '\' the next character is literal,
// '!' optional positions are blanks at the start instead of the end, ':' and '/' the time and
// date separators, '_' a blank; anything else is a literal.
#include <string>
#include <string_view>
#include <vector>

namespace text {

class EditMask {
public:
    EditMask() = default;
    explicit EditMask(std::string_view mask);

    bool empty() const { return slots_.empty(); }
    // Whether the stored value carries the literal characters (second part "1", the default).
    bool keepsLiterals() const { return keepLiterals_; }
    char blank() const { return blank_; }

    struct Slot {
        char kind;     // 0 for a literal, else the mask character
        char literal;  // the literal character
        bool required;
        int caseMode;  // 0 as typed, 1 upper, -1 lower
    };
    const std::vector<Slot>& positions() const { return slots_; }

    // The text a user sees for a stored value: literals in place, the value's characters in the
    // input positions, blanks where it runs short.
    std::string format(std::string_view value) const;
    // The value to store for a text typed into the mask: without the literals unless the mask
    // keeps them; blank positions dropped; trailing blanks trimmed.
    std::string strip(std::string_view typed) const;
    // Whether every required position of a typed text holds a fitting character.
    bool complete(std::string_view typed) const;
    static bool fits(char kind, char c);

private:
    std::vector<Slot> slots_;
    bool keepLiterals_ = true;
    bool leadingBlanks_ = false;
    char blank_ = '_';
};

}  // namespace text
