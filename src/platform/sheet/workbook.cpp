#include "platform/sheet/workbook.h"

#include <cmath>

#include <QSaveFile>
#include <QString>

#include "platform/sheet/evaluator.h"
#include "platform/sheet/file_format.h"

namespace sheet {

namespace {

enum CalcState : std::uint8_t { Idle = 0, Pending = 1, Visiting = 2, Done = 3 };

void checkBounds(int col, int row) {
    if (col < 0 || col >= kMaxColumns || row < 0 || row >= kMaxRows)
        throw SheetError("Célula fora dos limites da planilha (coluna " + std::to_string(col) + ", linha " +
                         std::to_string(row) + ")");
}

// Reads the cells of one worksheet and the workbook's names for a formula on that sheet.
class SheetContext : public EvalContext {
public:
    SheetContext(const Workbook& book, int sheet) : book_(book), cells_(book.sheet(sheet).cells()) {}

    Value cell(std::uint32_t row, std::uint16_t col) const override {
        auto it = cells_.find(Worksheet::key(row, col));
        return it == cells_.end() ? Value() : it->second.value();
    }

    void area(std::uint32_t row1, std::uint16_t col1, std::uint32_t row2, std::uint16_t col2,
              const std::function<void(const Value&)>& visit) const override {
        for (std::uint32_t r = row1; r <= row2; ++r) {
            auto it = cells_.lower_bound(Worksheet::key(r, col1));
            auto end = cells_.upper_bound(Worksheet::key(r, col2));
            for (; it != end; ++it) {
                Value v = it->second.value();
                if (!v.isEmpty()) visit(v);
            }
        }
    }

    bool name(const std::string& upperName, Value& out) const override {
        const DefinedName* n = book_.findName(upperName);
        if (!n) return false;
        const Cell* c = book_.sheet(n->sheet).cell(n->col, n->row);
        out = c ? c->value() : Value();
        return true;
    }

private:
    const Workbook& book_;
    const std::map<std::uint32_t, Cell>& cells_;
};

}  // namespace

Value Cell::value() const {
    switch (kind) {
    case Kind::Number: return number;
    case Kind::Text: return text;
    case Kind::Formula: return result;
    default: return {};
    }
}

Cell& Worksheet::at(int col, int row) {
    checkBounds(col, row);
    return cells_[key(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col))];
}

void Worksheet::setText(int col, int row, std::string text) {
    if (utf16Length(text) > kMaxCellText)
        throw SheetError("Texto com mais de " + std::to_string(kMaxCellText) + " caracteres");
    Cell& c = at(col, row);
    c.kind = Cell::Kind::Text;
    c.text = std::move(text);
    c.formula.reset();
    c.result = Value();
}

void Worksheet::setNumber(int col, int row, double value) {
    if (!std::isfinite(value)) throw SheetError("Valor numérico inválido para a planilha");
    Cell& c = at(col, row);
    c.kind = Cell::Kind::Number;
    c.number = value;
    c.text.clear();
    c.formula.reset();
    c.result = Value();
}

void Worksheet::setFormula(int col, int row, std::string_view formula) {
    checkBounds(col, row);
    auto parsed = std::make_unique<Formula>(Formula::parse(formula));
    if (encodedFormulaSize(*parsed) > kMaxEncodedFormula)
        throw FormulaError("A fórmula é longa demais para ser gravada na planilha", 1);
    Cell& c = at(col, row);
    c.kind = Cell::Kind::Formula;
    c.text.clear();
    c.formula = std::move(parsed);
    c.result = Value();
}

void Worksheet::setFontColor(int col, int row, Color color) { at(col, row).color = color; }

const Cell* Worksheet::cell(int col, int row) const {
    if (col < 0 || col >= kMaxColumns || row < 0 || row >= kMaxRows) return nullptr;
    auto it = cells_.find(key(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col)));
    return it == cells_.end() ? nullptr : &it->second;
}

Value Worksheet::value(int col, int row) const {
    const Cell* c = cell(col, row);
    return c ? c->value() : Value();
}

Workbook::Workbook() { addSheet("Planilha1"); }

Worksheet& Workbook::sheet(int index) {
    if (index < 0 || index >= sheetCount()) throw SheetError("Planilha inexistente: " + std::to_string(index));
    return *sheets_[static_cast<std::size_t>(index)];
}

const Worksheet& Workbook::sheet(int index) const {
    if (index < 0 || index >= sheetCount()) throw SheetError("Planilha inexistente: " + std::to_string(index));
    return *sheets_[static_cast<std::size_t>(index)];
}

Worksheet& Workbook::addSheet(std::string name) {
    if (name.empty() || name.size() > 31 || name.find_first_of("[]:*?/\\") != std::string::npos)
        throw SheetError("Nome de planilha inválido: \"" + name + "\"");
    for (const auto& s : sheets_)
        if (equalsIgnoreCase(s->name(), name)) throw SheetError("Planilha já existe: \"" + name + "\"");
    sheets_.push_back(std::unique_ptr<Worksheet>(new Worksheet(std::move(name))));
    return *sheets_.back();
}

void Workbook::addName(std::string_view name, std::string_view definition) {
    if (!isValidName(name)) throw SheetError("Nome inválido: \"" + std::string(name) + "\"");
    auto bad = [&](const char* why) {
        return SheetError(std::string(why) + " na definição do nome " + std::string(name) + ": \"" +
                          std::string(definition) + "\"");
    };
    std::string_view d = definition;
    if (!d.empty() && d.front() == '=') d.remove_prefix(1);
    std::string sheetName;
    std::size_t bang;
    if (!d.empty() && d.front() == '\'') {
        std::size_t i = 1;
        for (;; ++i) {
            if (i >= d.size()) throw bad("Aspas sem fechamento");
            if (d[i] == '\'') {
                if (i + 1 < d.size() && d[i + 1] == '\'') {
                    sheetName += '\'';
                    ++i;
                    continue;
                }
                break;
            }
            sheetName += d[i];
        }
        bang = i + 1;
        if (bang >= d.size() || d[bang] != '!') throw bad("Falta \"!\"");
    } else {
        bang = d.find('!');
        if (bang == std::string_view::npos) throw bad("Falta \"!\"");
        sheetName = std::string(d.substr(0, bang));
    }
    int sheetIndex = -1;
    for (int i = 0; i < sheetCount(); ++i)
        if (equalsIgnoreCase(sheets_[static_cast<std::size_t>(i)]->name(), sheetName)) sheetIndex = i;
    if (sheetIndex < 0) throw bad("Planilha desconhecida");
    CellRef ref;
    if (!parseCellRef(d.substr(bang + 1), ref)) throw bad("Referência inválida");

    std::string key = upperCase(name);
    if (auto it = nameIndex_.find(key); it != nameIndex_.end()) {
        DefinedName& n = names_[it->second];
        n.sheet = sheetIndex;
        n.col = ref.col;
        n.row = ref.row;
        return;
    }
    nameIndex_.emplace(std::move(key), names_.size());
    names_.push_back(DefinedName{std::string(name), sheetIndex, ref.col, ref.row});
}

const DefinedName* Workbook::findName(std::string_view name) const {
    auto it = nameIndex_.find(upperCase(name));
    return it == nameIndex_.end() ? nullptr : &names_[it->second];
}

const DefinedName& Workbook::requireName(std::string_view name) const {
    const DefinedName* n = findName(name);
    if (!n) throw SheetError("Nome não definido: \"" + std::string(name) + "\"");
    return *n;
}

void Workbook::setNameFormula(std::string_view name, std::string_view formula) {
    const DefinedName& n = requireName(name);
    sheet(n.sheet).setFormula(n.col, static_cast<int>(n.row), formula);
}

void Workbook::setNameValue(std::string_view name, double value) {
    const DefinedName& n = requireName(name);
    sheet(n.sheet).setNumber(n.col, static_cast<int>(n.row), value);
}

Value Workbook::nameValue(std::string_view name) const {
    const DefinedName& n = requireName(name);
    return sheet(n.sheet).value(n.col, static_cast<int>(n.row));
}

double Workbook::nameNumber(std::string_view name) const {
    Value v = nameValue(name);
    if (v.isNumber()) return v.number();
    if (v.isEmpty()) return 0;
    if (v.isBool()) return v.boolean() ? 1 : 0;
    throw SheetError("O valor de " + std::string(name) + " não é um número: " + v.toString());
}

void Workbook::calculate() {
    struct Node {
        int sheet;
        Cell* cell;
    };
    for (auto& s : sheets_)
        for (auto& [key, c] : s->cells_) c.calcState = c.kind == Cell::Kind::Formula ? Pending : Idle;

    // Formula cells a formula reads, directly or through a name.
    auto forEachDependency = [this](int sheetIndex, const Cell& cell, auto&& visit) {
        auto& cells = sheets_[static_cast<std::size_t>(sheetIndex)]->cells_;
        for (const Token& t : cell.formula->tokens()) {
            if (t.kind == TokenKind::Ref) {
                auto it = cells.find(Worksheet::key(t.a.row, t.a.col));
                if (it != cells.end() && it->second.kind == Cell::Kind::Formula) visit(sheetIndex, it->second);
            } else if (t.kind == TokenKind::Area) {
                for (std::uint32_t r = t.a.row; r <= t.b.row; ++r) {
                    auto it = cells.lower_bound(Worksheet::key(r, t.a.col));
                    auto end = cells.upper_bound(Worksheet::key(r, t.b.col));
                    for (; it != end; ++it)
                        if (it->second.kind == Cell::Kind::Formula) visit(sheetIndex, it->second);
                }
            } else if (t.kind == TokenKind::Name) {
                const DefinedName* n = findName(cell.formula->texts()[t.text]);
                if (!n) continue;
                auto& target = sheets_[static_cast<std::size_t>(n->sheet)]->cells_;
                auto it = target.find(Worksheet::key(n->row, n->col));
                if (it != target.end() && it->second.kind == Cell::Kind::Formula) visit(n->sheet, it->second);
            }
        }
    };

    // Depth-first with an explicit stack, so long chains of formulas cannot exhaust the call stack.
    std::vector<Node> stack;
    for (int s = 0; s < sheetCount(); ++s) {
        for (auto& [key, root] : sheets_[static_cast<std::size_t>(s)]->cells_) {
            if (root.calcState != Pending) continue;
            stack.push_back({s, &root});
            while (!stack.empty()) {
                Node n = stack.back();
                Cell& c = *n.cell;
                if (c.calcState == Done) {
                    stack.pop_back();
                    continue;
                }
                if (c.calcState == Pending) {
                    c.calcState = Visiting;
                    bool circular = false, waiting = false;
                    forEachDependency(n.sheet, c, [&](int depSheet, Cell& dep) {
                        if (dep.calcState == Visiting) circular = true;
                        else if (dep.calcState == Pending) {
                            stack.push_back({depSheet, &dep});
                            waiting = true;
                        }
                    });
                    if (circular) {
                        c.result = ErrorCode::Ref;
                        c.calcState = Done;
                        continue;  // the dependencies pushed above are still computed in turn
                    }
                    if (waiting) continue;
                }
                c.result = evaluate(*c.formula, SheetContext(*this, n.sheet));
                c.calcState = Done;
            }
        }
    }
}

void Workbook::write(const std::string& path) const {
    if (path.empty()) throw SheetError("Nome do arquivo da planilha não informado");
    std::vector<std::uint8_t> bytes = workbookFile(*this);
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw SheetError("Não foi possível gravar a planilha " + path + ": " + file.errorString().toStdString());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit())
        throw SheetError("Não foi possível gravar a planilha " + path + ": " + file.errorString().toStdString());
}

}  // namespace sheet
