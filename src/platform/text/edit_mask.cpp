#include "platform/text/edit_mask.h"

#include <cctype>

#include "platform/text/format.h"

namespace text {

namespace {
bool inputKind(char c) {
    switch (c) {
    case '0':
    case '9':
    case '#':
    case 'L':
    case 'l':
    case 'A':
    case 'a':
    case 'C':
    case 'c': return true;
    default: return false;
    }
}
bool requiredKind(char c) { return c == '0' || c == 'L' || c == 'A' || c == 'C'; }
}  // namespace

EditMask::EditMask(std::string_view mask) {
    // "mask;keep;blank": the last two parts are optional, and a ';' can be escaped in the mask.
    std::string_view body = mask;
    auto lastSemi = [&](std::string_view s) -> size_t {
        for (size_t i = s.size(); i-- > 0;) {
            if (s[i] == ';' && (i == 0 || s[i - 1] != '\\')) return i;
        }
        return std::string_view::npos;
    };
    size_t p2 = lastSemi(body);
    if (p2 != std::string_view::npos) {
        std::string_view tail = body.substr(p2 + 1);
        std::string_view head = body.substr(0, p2);
        size_t p1 = lastSemi(head);
        if (p1 != std::string_view::npos) {
            // mask;keep;blank
            blank_ = tail.empty() ? ' ' : tail[0];
            std::string_view keep = head.substr(p1 + 1);
            keepLiterals_ = keep != "0";
            body = head.substr(0, p1);
        } else {
            keepLiterals_ = tail != "0";
            body = head;
        }
    }
    int caseMode = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '!') {
            leadingBlanks_ = true;
        } else if (c == '>') {
            caseMode = 1;
        } else if (c == '<') {
            if (i + 1 < body.size() && body[i + 1] == '>') {
                caseMode = 0;
                ++i;
            } else {
                caseMode = -1;
            }
        } else if (c == '\\' && i + 1 < body.size()) {
            slots_.push_back({0, body[++i], false, 0});
        } else if (inputKind(c)) {
            slots_.push_back({c, 0, requiredKind(c), caseMode});
        } else if (c == ':') {
            slots_.push_back({0, kTimeSeparator, false, 0});
        } else if (c == '/') {
            slots_.push_back({0, kDateSeparator, false, 0});
        } else if (c == '_') {
            slots_.push_back({0, ' ', false, 0});
        } else {
            slots_.push_back({0, c, false, 0});
        }
    }
}

bool EditMask::fits(char kind, char c) {
    unsigned char u = static_cast<unsigned char>(c);
    switch (kind) {
    case '0':
    case '9': return std::isdigit(u);
    case '#': return std::isdigit(u) || c == '+' || c == '-';
    case 'L':
    case 'l': return std::isalpha(u) || u >= 0x80;
    case 'A':
    case 'a': return std::isalnum(u) || u >= 0x80;
    default: return true;
    }
}

std::string EditMask::format(std::string_view value) const {
    if (slots_.empty()) return std::string(value);
    std::string out;
    size_t v = 0;
    for (const auto& s : slots_) {
        if (s.kind == 0) {
            out += s.literal;
            // A stored value that keeps its literals carries them too.
            if (keepLiterals_ && v < value.size() && value[v] == s.literal) ++v;
            continue;
        }
        if (v < value.size()) {
            char c = value[v++];
            if (s.caseMode > 0) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (s.caseMode < 0) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out += c;
        } else {
            out += ' ';
        }
    }
    return out;
}

std::string EditMask::strip(std::string_view typed) const {
    if (slots_.empty()) return std::string(typed);
    std::string out;
    for (size_t i = 0; i < slots_.size() && i < typed.size(); ++i) {
        const auto& s = slots_[i];
        char c = typed[i];
        if (s.kind == 0) {
            if (keepLiterals_) out += c;
        } else if (c != blank_ && c != ' ') {
            out += c;
        } else if (keepLiterals_) {
            out += ' ';
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // Nothing but literals is no value.
    bool any = false;
    for (size_t i = 0; i < slots_.size() && i < typed.size(); ++i)
        if (slots_[i].kind != 0 && typed[i] != blank_ && typed[i] != ' ') any = true;
    return any ? out : std::string();
}

bool EditMask::complete(std::string_view typed) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
        const auto& s = slots_[i];
        if (s.kind == 0) continue;
        char c = i < typed.size() ? typed[i] : ' ';
        bool empty = c == ' ' || c == blank_;
        if (empty) {
            if (s.required) return false;
        } else if (!fits(s.kind, c)) {
            return false;
        }
    }
    return true;
}

}  // namespace text
