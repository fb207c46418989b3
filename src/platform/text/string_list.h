#pragma once
// An ordered list of text lines: SQL text, "NAME=VALUE" parameter lines, comma text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

class StringList {
public:
    StringList() = default;
    StringList(std::initializer_list<std::string> lines) : lines_(lines) {}
    // Copies take the lines only; the change hook stays with its owner.
    StringList(const StringList& o) : lines_(o.lines_) {}
    StringList& operator=(const StringList& o);

    int count() const { return static_cast<int>(lines_.size()); }
    bool empty() const { return lines_.empty(); }
    const std::string& operator[](int i) const { return lines_.at(static_cast<size_t>(i)); }
    const std::vector<std::string>& lines() const { return lines_; }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

    // Each line followed by a line break ("a\nb\n"); empty list gives "".
    std::string text() const;
    // Splits at "\r\n", "\n" or "\r"; a final line break adds no empty line.
    void setText(std::string_view text);
    void assign(std::vector<std::string> lines);

    // A text with line breaks becomes several lines.
    void add(std::string_view line);
    void insert(int index, std::string_view line);
    void set(int index, std::string line);
    void removeAt(int index);
    void removeFrom(int index);  // that line and every one after it
    void clear();

    int indexOf(std::string_view line) const;  // exact match, -1 when absent
    // The last line that contains the text (case-sensitive), -1 when none.
    int lastIndexContaining(std::string_view part) const;
    bool contains(std::string_view part) const;  // anywhere in text()

    // "NAME=VALUE" lines: the value of the first line whose name matches (case-insensitive),
    // "" when none.
    std::string value(std::string_view name) const;
    int indexOfName(std::string_view name) const;
    static std::string nameOf(std::string_view line);
    static std::string valueOf(std::string_view line);

    // Items separated by commas; an item holding a blank, comma, quote or control character is
    // quoted with '"' (embedded quotes doubled), an empty item is "".
    std::string commaText() const;
    // Reads comma text: commas and unquoted blanks separate items.
    void setCommaText(std::string_view text);

    // Called after every change (the owner reacts, e.g. a query re-reads its parameters).
    void setChangeHook(std::function<void()> hook) { hook_ = std::move(hook); }

    friend bool operator==(const StringList& a, const StringList& b) { return a.lines_ == b.lines_; }

private:
    void changed() {
        if (hook_) hook_();
    }
    std::vector<std::string> lines_;
    std::function<void()> hook_;
};

}  // namespace text
