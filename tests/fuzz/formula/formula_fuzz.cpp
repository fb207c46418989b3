// libFuzzer target: any text given to the formula parser is either refused with a
// FormulaError or parsed into tokens that evaluate without fault.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/sheet/evaluator.h"
#include "platform/sheet/formula.h"

namespace {

class Cells : public sheet::EvalContext {
public:
    sheet::Value cell(std::uint32_t row, std::uint16_t col) const override {
        switch ((row + col) % 5) {
        case 0: return {};
        case 1: return static_cast<double>(row) - col / 3.0;
        case 2: return std::string("7");
        case 3: return true;
        default: return sheet::ErrorCode::Div0;
        }
    }
    void area(std::uint32_t row1, std::uint16_t col1, std::uint32_t row2, std::uint16_t col2,
              const std::function<void(const sheet::Value&)>& visit) const override {
        // Bounded, so that A1:IV65536 stays fast.
        int n = 0;
        for (std::uint32_t r = row1; r <= row2 && n < 64; ++r)
            for (std::uint32_t c = col1; c <= col2 && n < 64; ++c, ++n) visit(cell(r, static_cast<std::uint16_t>(c)));
    }
    bool name(const std::string& upperName, sheet::Value& out) const override {
        if (upperName.size() % 3 == 0) return false;
        out = static_cast<double>(upperName.size());
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        sheet::Formula f = sheet::Formula::parse(text);
        Cells cells;
        (void)sheet::evaluate(f, cells);
    } catch (const sheet::FormulaError& e) {
        if (e.position() == 0) __builtin_trap();  // a refusal always says where
    }
    return 0;
}
