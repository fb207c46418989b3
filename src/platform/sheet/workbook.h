#pragma once
// A workbook in memory: worksheets of cells, workbook-wide names that refer to cells,
// recalculation, and saving as an Excel 97-2003 workbook file.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sheet/formula.h"
#include "platform/sheet/value.h"

namespace sheet {

// A misuse of the workbook (unknown name, cell out of bounds, file not written).
class SheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Font colours as indexes of the file format's standard palette.
enum class Color : std::uint16_t {
    Automatic = 0x7FFF,
    Black = 8,
    White = 9,
    Red = 10,
    BrightGreen = 11,
    Blue = 12,
    Yellow = 13,
    Magenta = 14,
    Cyan = 15,
    DarkRed = 16,
    Green = 17,
    DarkBlue = 18,
};

struct Cell {
    enum class Kind : std::uint8_t { Empty, Number, Text, Formula };
    Kind kind = Kind::Empty;
    double number = 0;
    std::string text;
    std::unique_ptr<const Formula> formula;
    Value result;  // of the last calculation
    Color color = Color::Automatic;
    std::uint8_t calcState = 0;  // used while calculating

    // Number, text, or the formula's last result.
    Value value() const;
};

class Workbook;

class Worksheet {
public:
    const std::string& name() const { return name_; }

    // Columns and rows count from 0.
    void setText(int col, int row, std::string text);
    void setNumber(int col, int row, double value);
    void setFormula(int col, int row, std::string_view formula);  // throws FormulaError
    void setFontColor(int col, int row, Color color);
    // Removes every cell; the workbook's names stay.
    void clear() { cells_.clear(); }

    const Cell* cell(int col, int row) const;
    Value value(int col, int row) const;

    // Cells by key row * 256 + column, so in row order.
    const std::map<std::uint32_t, Cell>& cells() const { return cells_; }
    static std::uint32_t key(std::uint32_t row, std::uint32_t col) { return row * kMaxColumns + col; }

private:
    friend class Workbook;
    explicit Worksheet(std::string name) : name_(std::move(name)) {}
    Cell& at(int col, int row);

    std::string name_;
    std::map<std::uint32_t, Cell> cells_;
};

struct DefinedName {
    std::string name;  // as first defined
    int sheet = 0;
    std::uint16_t col = 0;
    std::uint32_t row = 0;
};

class Workbook {
public:
    // A new workbook has one worksheet, "Planilha1".
    Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    void setFileName(std::string path) { fileName_ = std::move(path); }
    const std::string& fileName() const { return fileName_; }

    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    Worksheet& sheet(int index);
    const Worksheet& sheet(int index) const;
    Worksheet& addSheet(std::string name);

    // Defines (or redefines) a workbook-wide name for one cell, e.g. "Planilha1!$B$2".
    void addName(std::string_view name, std::string_view definition);
    const std::vector<DefinedName>& names() const { return names_; }
    // nullptr when the name is not defined; names are case-insensitive.
    const DefinedName* findName(std::string_view name) const;

    // Put a formula or a number into the cell a name refers to.
    void setNameFormula(std::string_view name, std::string_view formula);  // FormulaError, SheetError
    void setNameValue(std::string_view name, double value);
    // The value of the named cell as of the last calculation.
    Value nameValue(std::string_view name) const;
    // As a number: empty is 0, TRUE is 1; an error or a text is a SheetError.
    double nameNumber(std::string_view name) const;

    // Recalculates every formula in dependency order. A circular reference gives #REF!
    // in the cells on the circle (and in those that use them).
    void calculate();

    // Saves as an Excel 97-2003 workbook; a temporary file in the same folder is renamed
    // over the target only once it is complete. Throws SheetError.
    void write() const { write(fileName_); }
    void write(const std::string& path) const;

private:
    const DefinedName& requireName(std::string_view name) const;

    std::string fileName_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    std::vector<DefinedName> names_;
    std::unordered_map<std::string, std::size_t> nameIndex_;  // upper-case name -> names_
};

}  // namespace sheet
