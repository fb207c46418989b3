#pragma once
// The Excel 97-2003 workbook file: BIFF8 records in a compound file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sheet/formula.h"

namespace sheet {

class Workbook;

// Room for a formula's tokens in a cell record.
inline constexpr std::size_t kMaxEncodedFormula = 8000;

// The whole file.
std::vector<std::uint8_t> workbookFile(const Workbook& book);

// A formula's tokens as the file stores them; nameIndex gives the 1-based index of a name's record.
std::vector<std::uint8_t> encodeFormula(const Formula& formula,
                                        const std::function<std::uint16_t(const std::string&)>& nameIndex);
// Size of encodeFormula's result without building it (saturates far above kMaxEncodedFormula).
std::size_t encodedFormulaSize(const Formula& formula);

// A compound file (version 3, 512-byte sectors) holding one stream in the root storage.
// Streams under 4096 bytes are padded to that size so that they live in normal sectors.
std::vector<std::uint8_t> compoundFile(std::u16string_view streamName, std::vector<std::uint8_t> stream);

}  // namespace sheet
