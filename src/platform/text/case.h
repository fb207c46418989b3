#pragma once
// Case folding of UTF-8 text: ASCII letters and the accented Latin letters of Portuguese and
// Spanish (à..þ to À..Þ).
#include <string>
#include <string_view>

namespace text {

std::string upperText(std::string_view s);
std::string lowerText(std::string_view s);
// Equal ignoring case.
bool sameText(std::string_view a, std::string_view b);
bool startsWithText(std::string_view s, std::string_view prefix);

}  // namespace text
