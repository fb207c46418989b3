#include "platform/text/string_list.h"

#include "platform/text/case.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace text {

namespace {

std::vector<std::string> splitLines(std::string_view t) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r' || t[i] == '\n') {
            out.emplace_back(t.substr(start, i - start));
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < t.size()) out.emplace_back(t.substr(start));
    return out;
}
}  // namespace

StringList& StringList::operator=(const StringList& o) {
    if (this != &o) {
        lines_ = o.lines_;
        changed();
    }
    return *this;
}

std::string StringList::text() const {
    std::string s;
    for (const auto& l : lines_) {
        s += l;
        s += '\n';
    }
    return s;
}

void StringList::setText(std::string_view t) {
    lines_ = splitLines(t);
    changed();
}

void StringList::assign(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    changed();
}

void StringList::add(std::string_view line) {
    auto parts = splitLines(line);
    if (parts.empty()) parts.emplace_back();
    lines_.insert(lines_.end(), parts.begin(), parts.end());
    changed();
}

void StringList::insert(int index, std::string_view line) {
    if (index < 0 || index > count()) throw std::out_of_range("índice de linha fora da faixa");
    auto parts = splitLines(line);
    if (parts.empty()) parts.emplace_back();
    lines_.insert(lines_.begin() + index, parts.begin(), parts.end());
    changed();
}

void StringList::set(int index, std::string line) {
    lines_.at(static_cast<size_t>(index)) = std::move(line);
    changed();
}

void StringList::removeAt(int index) {
    if (index < 0 || index >= count()) throw std::out_of_range("índice de linha fora da faixa");
    lines_.erase(lines_.begin() + index);
    changed();
}

void StringList::removeFrom(int index) {
    if (index < 0 || index > count()) throw std::out_of_range("índice de linha fora da faixa");
    lines_.erase(lines_.begin() + index, lines_.end());
    changed();
}

void StringList::clear() {
    lines_.clear();
    changed();
}

int StringList::indexOf(std::string_view line) const {
    for (int i = 0; i < count(); ++i)
        if (lines_[static_cast<size_t>(i)] == line) return i;
    return -1;
}

int StringList::lastIndexContaining(std::string_view part) const {
    for (int i = count() - 1; i >= 0; --i)
        if (lines_[static_cast<size_t>(i)].find(part) != std::string::npos) return i;
    return -1;
}

bool StringList::contains(std::string_view part) const { return text().find(part) != std::string::npos; }

std::string StringList::nameOf(std::string_view line) {
    auto p = line.find('=');
    return std::string(p == std::string_view::npos ? line : line.substr(0, p));
}

std::string StringList::valueOf(std::string_view line) {
    auto p = line.find('=');
    return p == std::string_view::npos ? std::string() : std::string(line.substr(p + 1));
}

int StringList::indexOfName(std::string_view name) const {
    for (int i = 0; i < count(); ++i) {
        const auto& l = lines_[static_cast<size_t>(i)];
        auto p = l.find('=');
        if (p != std::string::npos && sameText(std::string_view(l).substr(0, p), name)) return i;
    }
    return -1;
}

std::string StringList::value(std::string_view name) const {
    int i = indexOfName(name);
    return i < 0 ? std::string() : valueOf(lines_[static_cast<size_t>(i)]);
}

std::string StringList::commaText() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i) out += ',';
        const auto& s = lines_[i];
        bool quote = s.empty() || std::any_of(s.begin(), s.end(), [](char c) {
                         return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"';
                     });
        if (!quote) {
            out += s;
            continue;
        }
        out += '"';
        for (char c : s) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

void StringList::setCommaText(std::string_view t) {
    std::vector<std::string> items;
    size_t i = 0;
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (i < t.size() && blank(t[i])) ++i;
    while (i < t.size()) {
        std::string item;
        if (t[i] == '"') {
            ++i;
            while (i < t.size()) {
                if (t[i] == '"') {
                    if (i + 1 < t.size() && t[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += t[i++];
            }
            // Text straight after the closing quote belongs to the item.
            while (i < t.size() && !blank(t[i]) && t[i] != ',') item += t[i++];
        } else {
            while (i < t.size() && !blank(t[i]) && t[i] != ',') item += t[i++];
        }
        items.push_back(std::move(item));
        while (i < t.size() && blank(t[i])) ++i;
        if (i < t.size() && t[i] == ',') {
            ++i;
            while (i < t.size() && blank(t[i])) ++i;
            if (i == t.size()) items.emplace_back();
        }
    }
    lines_ = std::move(items);
    changed();
}

}  // namespace text
