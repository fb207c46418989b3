#include "platform/sheet/value.h"

#include <cmath>
#include <cstdio>

namespace sheet {

std::string_view errorText(ErrorCode code) {
    switch (code) {
        case ErrorCode::Null: return "#NULL!";
        case ErrorCode::Div0: return "#DIV/0!";
        case ErrorCode::Value: return "#VALUE!";
        case ErrorCode::Ref: return "#REF!";
        case ErrorCode::Name: return "#NAME?";
        case ErrorCode::Num: return "#NUM!";
        case ErrorCode::NA: return "#N/A";
    }
    return "#VALUE!";
}

std::string numberText(double v) {
    if (v == 0) return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s(buf);
    if (auto e = s.find('e'); e != std::string::npos) s[e] = 'E';
    return s;
}

std::string Value::toString() const {
    switch (v_.index()) {
        case 1: return numberText(number());
        case 2: return text();
        case 3: return boolean() ? "TRUE" : "FALSE";
        case 4: return std::string(errorText(error()));
        default: return {};
    }
}

}  // namespace sheet
