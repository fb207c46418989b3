// BIFF8 records of an Excel 97-2003 workbook: the globals, then one substream per worksheet.
#include "platform/sheet/file_format.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/sheet/workbook.h"

namespace sheet {

namespace {

constexpr std::size_t kMaxRecordData = 8224;

class Bytes {
public:
    void u8(std::uint32_t v) { b_.push_back(static_cast<std::uint8_t>(v)); }
    void u16(std::uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    void append(const std::vector<std::uint8_t>& v) { b_.insert(b_.end(), v.begin(), v.end()); }
    void append(const Bytes& v) { append(v.b_); }
    void fill(std::size_t n, std::uint8_t v) { b_.insert(b_.end(), n, v); }
    void patch32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::size_t size() const { return b_.size(); }
    std::vector<std::uint8_t>& data() { return b_; }

private:
    std::vector<std::uint8_t> b_;
};

// Text as UTF-16 code units; stored one byte per character when every unit fits in a byte.
// At most maxUnits of them: malformed UTF-8 can decode to more units than the limits counted.
struct Wide {
    std::u16string units;
    bool wide = false;
    explicit Wide(std::string_view utf8, std::size_t maxUnits = 0xFFFF) {
        QString q = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        units.assign(reinterpret_cast<const char16_t*>(q.utf16()),
                     std::min(static_cast<std::size_t>(q.size()), maxUnits));
        wide = std::any_of(units.begin(), units.end(), [](char16_t c) { return c > 0xFF; });
    }
    void flagsAndChars(Bytes& b) const {
        b.u8(wide ? 1 : 0);
        chars(b, 0, units.size());
    }
    void chars(Bytes& b, std::size_t from, std::size_t count) const {
        for (std::size_t i = from; i < from + count; ++i) wide ? b.u16(units[i]) : b.u8(units[i]);
    }
};

void record(Bytes& out, std::uint16_t id, const Bytes& body) {
    out.u16(id);
    out.u16(static_cast<std::uint32_t>(body.size()));
    out.append(body);
}

// XLUnicodeString: 2-byte length, flags, characters.
void unicodeString(Bytes& b, std::string_view text) {
    Wide w(text);
    b.u16(static_cast<std::uint32_t>(w.units.size()));
    w.flagsAndChars(b);
}

// ShortXLUnicodeString: 1-byte length.
void shortUnicodeString(Bytes& b, std::string_view text) {
    Wide w(text, 255);
    b.u8(static_cast<std::uint32_t>(w.units.size()));
    w.flagsAndChars(b);
}

std::uint8_t operatorCode(TokenKind k) {
    switch (k) {
    case TokenKind::Add: return 0x03;
    case TokenKind::Sub: return 0x04;
    case TokenKind::Mul: return 0x05;
    case TokenKind::Div: return 0x06;
    case TokenKind::Power: return 0x07;
    case TokenKind::Concat: return 0x08;
    case TokenKind::Less: return 0x09;
    case TokenKind::LessEqual: return 0x0A;
    case TokenKind::Equal: return 0x0B;
    case TokenKind::GreaterEqual: return 0x0C;
    case TokenKind::Greater: return 0x0D;
    case TokenKind::NotEqual: return 0x0E;
    case TokenKind::UnaryPlus: return 0x12;
    case TokenKind::Negate: return 0x13;
    case TokenKind::Percent: return 0x14;
    case TokenKind::Paren: return 0x15;
    default: return 0;
    }
}

constexpr std::uint16_t kIsErrorIndex = 3;
constexpr std::uint16_t kIfIndex = 1;

bool isSmallInteger(double v) { return v >= 0 && v <= 65535 && v == static_cast<double>(static_cast<int>(v)); }

std::size_t tokenSize(const Formula& f, const Token& t) {
    switch (t.kind) {
    case TokenKind::Number: return isSmallInteger(t.number) ? 3 : 9;
    case TokenKind::Text: {
        Wide w(f.texts()[t.text], kMaxTextLength);
        return 3 + w.units.size() * (w.wide ? 2 : 1);
    }
    case TokenKind::Bool:
    case TokenKind::Error: return 2;
    case TokenKind::Ref: return 5;
    case TokenKind::Area: return 9;
    case TokenKind::Name: return 5;
    case TokenKind::Call: return functionInfo(t.function).fixedArgs ? 3 : 4;
    default: return 1;
    }
}

// Arguments that are direct operands of a function taking ranges are written as references.
std::vector<bool> referenceOperands(const Formula& f) {
    const auto& tokens = f.tokens();
    std::vector<bool> ref(tokens.size(), false);
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        std::size_t arity = 0;
        if (t.kind == TokenKind::Call) arity = t.argc;
        else if (t.kind >= TokenKind::Paren && t.kind <= TokenKind::Percent) arity = 1;
        else if (t.kind >= TokenKind::Add && t.kind <= TokenKind::GreaterEqual) arity = 2;
        bool ranges = t.kind == TokenKind::Call && functionInfo(t.function).takesRanges;
        for (std::size_t k = 0; k < arity && !stack.empty(); ++k) {
            if (ranges) ref[stack.back()] = true;
            stack.pop_back();
        }
        stack.push_back(i);
    }
    return ref;
}

}  // namespace

std::size_t encodedFormulaSize(const Formula& f) {
    constexpr std::size_t kCap = std::size_t{1} << 40;
    const auto& tokens = f.tokens();
    // Prefix sums: the tokens [first, i) take end[i] - end[first]; IFERROR repeats its first argument.
    std::vector<std::size_t> end(tokens.size() + 1, 0);  // end[k]: encoded size of tokens [0, k)
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        std::size_t own;
        if (t.kind == TokenKind::Call && t.function == Function::IfError) {
            std::size_t aStart = t.first, bStart = tokens[i - 1].first;
            std::size_t aSize = end[bStart] - end[aStart];
            own = aSize + 3 + 4;  // the repeated argument, ISERROR, and IF
        } else {
            own = tokenSize(f, t);
        }
        end[i + 1] = std::min(end[i] + own, kCap);
    }
    return end[tokens.size()];
}

std::vector<std::uint8_t> encodeFormula(const Formula& f,
                                        const std::function<std::uint16_t(const std::string&)>& nameIndex) {
    if (encodedFormulaSize(f) > kMaxEncodedFormula) throw SheetError("A fórmula é longa demais para ser gravada");
    const auto& tokens = f.tokens();
    std::vector<bool> asReference = referenceOperands(f);
    std::vector<std::size_t> startOf(tokens.size(), 0);
    Bytes out;
    auto loc = [&](const CellRef& r) {
        return static_cast<std::uint32_t>(r.col) | (r.absCol ? 0 : 0x4000) | (r.absRow ? 0 : 0x8000);
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        startOf[i] = out.size();
        switch (t.kind) {
        case TokenKind::Number:
            if (isSmallInteger(t.number)) {
                out.u8(0x1E);
                out.u16(static_cast<std::uint32_t>(t.number));
            } else {
                out.u8(0x1F);
                out.f64(t.number);
            }
            break;
        case TokenKind::Text: {
            Wide w(f.texts()[t.text], kMaxTextLength);
            out.u8(0x17);
            out.u8(static_cast<std::uint32_t>(w.units.size()));
            w.flagsAndChars(out);
            break;
        }
        case TokenKind::Bool:
            out.u8(0x1D);
            out.u8(t.number != 0 ? 1 : 0);
            break;
        case TokenKind::Error:
            out.u8(0x1C);
            out.u8(static_cast<std::uint32_t>(t.number));
            break;
        case TokenKind::Ref:
            out.u8(asReference[i] ? 0x24 : 0x44);
            out.u16(t.a.row);
            out.u16(loc(t.a));
            break;
        case TokenKind::Area:
            out.u8(asReference[i] ? 0x25 : 0x45);
            out.u16(t.a.row);
            out.u16(t.b.row);
            out.u16(loc(t.a));
            out.u16(loc(t.b));
            break;
        case TokenKind::Name:
            out.u8(asReference[i] ? 0x23 : 0x43);
            out.u16(nameIndex(f.texts()[t.text]));
            out.u16(0);
            break;
        case TokenKind::Call: {
            const FunctionInfo& info = functionInfo(t.function);
            if (t.function == Function::IfError) {
                // IF(ISERROR(a), b, a): same result, in functions the format knows.
                auto& d = out.data();
                std::size_t a0 = startOf[t.first], b0 = startOf[tokens[i - 1].first];
                std::vector<std::uint8_t> a(d.begin() + static_cast<std::ptrdiff_t>(a0),
                                            d.begin() + static_cast<std::ptrdiff_t>(b0));
                std::vector<std::uint8_t> b(d.begin() + static_cast<std::ptrdiff_t>(b0), d.end());
                d.resize(a0);
                out.append(a);
                out.u8(0x41);
                out.u16(kIsErrorIndex);
                out.append(b);
                out.append(a);
                out.u8(0x42);
                out.u8(3);
                out.u16(kIfIndex);
            } else if (info.fixedArgs) {
                out.u8(0x41);
                out.u16(static_cast<std::uint32_t>(info.fileIndex));
            } else {
                out.u8(0x42);
                out.u8(t.argc);
                out.u16(static_cast<std::uint32_t>(info.fileIndex));
            }
            break;
        }
        default: out.u8(operatorCode(t.kind)); break;
        }
    }
    return std::move(out.data());
}

namespace {

struct Layout {
    std::vector<Color> colors;  // fonts 5.., cell formats 16..
    std::uint32_t xfOf(Color c) const {
        if (c == Color::Automatic) return 15;
        auto it = std::find(colors.begin(), colors.end(), c);
        return 16 + static_cast<std::uint32_t>(it - colors.begin());
    }
};

void font(Bytes& out, Color color) {
    Bytes b;
    b.u16(200);  // 10 points
    b.u16(0);
    b.u16(static_cast<std::uint32_t>(color));
    b.u16(400);  // normal weight
    b.u16(0);
    b.u8(0);
    b.u8(2);  // swiss
    b.u8(0);
    b.u8(0);
    shortUnicodeString(b, "Arial");
    record(out, 0x0031, b);
}

void xf(Bytes& out, std::uint32_t fontIndex, bool style, std::uint32_t usedFlags) {
    Bytes b;
    b.u16(fontIndex);
    b.u16(0);                        // General
    b.u16(style ? 0xFFF5 : 0x0001);  // locked; style XFs have no parent
    b.u8(0x20);                      // bottom aligned
    b.u8(0);
    b.u8(0);
    b.u8(usedFlags);
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0);  // automatic pattern colours
    record(out, 0x00E0, b);
}

// Shared strings: SST with CONTINUE records where it outgrows one record, and its EXTSST index.
void sharedStrings(Bytes& out, const std::vector<std::string>& strings, std::uint32_t total) {
    const std::size_t dsst = std::max<std::size_t>(8, (strings.size() + 127) / 128);
    std::vector<std::pair<std::uint32_t, std::uint16_t>> buckets;  // stream position, offset in record
    std::vector<Bytes> records(1);
    std::size_t recordStart = out.size();  // stream position of the current record's header
    records[0].u32(total);
    records[0].u32(static_cast<std::uint32_t>(strings.size()));
    auto next = [&] {
        recordStart += 4 + records.back().size();
        records.emplace_back();
    };
    for (std::size_t i = 0; i < strings.size(); ++i) {
        Wide w(strings[i], kMaxCellText);
        const std::size_t unit = w.wide ? 2 : 1;
        if (records.back().size() + 3 + unit > kMaxRecordData) next();
        if (i % dsst == 0)
            buckets.emplace_back(static_cast<std::uint32_t>(recordStart + 4 + records.back().size()),
                                 static_cast<std::uint16_t>(4 + records.back().size()));
        records.back().u16(static_cast<std::uint32_t>(w.units.size()));
        records.back().u8(w.wide ? 1 : 0);
        std::size_t done = 0;
        while (done < w.units.size()) {
            std::size_t room = (kMaxRecordData - records.back().size()) / unit;
            if (room == 0) {
                next();
                records.back().u8(w.wide ? 1 : 0);  // a continued string repeats its flags
                continue;
            }
            std::size_t n = std::min(room, w.units.size() - done);
            w.chars(records.back(), done, n);
            done += n;
        }
    }
    for (std::size_t r = 0; r < records.size(); ++r) record(out, r == 0 ? 0x00FC : 0x003C, records[r]);
    Bytes ext;
    ext.u16(static_cast<std::uint32_t>(dsst));
    for (auto [pos, offset] : buckets) {
        ext.u32(pos);
        ext.u16(offset);
        ext.u16(0);
    }
    record(out, 0x00FF, ext);
}

// A text record that may outgrow one record: CONTINUE records carry the rest, each
// starting with the flags again.
void continuedString(Bytes& out, std::uint16_t id, const Wide& w) {
    const std::size_t unit = w.wide ? 2 : 1;
    Bytes b;
    b.u16(static_cast<std::uint32_t>(w.units.size()));
    b.u8(w.wide ? 1 : 0);
    std::size_t done = 0;
    for (;;) {
        const std::size_t n = std::min((kMaxRecordData - b.size()) / unit, w.units.size() - done);
        w.chars(b, done, n);
        done += n;
        record(out, id, b);
        if (done == w.units.size()) return;
        id = 0x003C;
        b = Bytes();
        b.u8(w.wide ? 1 : 0);
    }
}

void bof(Bytes& out, std::uint16_t type) {
    Bytes b;
    b.u16(0x0600);
    b.u16(type);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0x00000041);
    b.u32(0x00000006);
    record(out, 0x0809, b);
}

void simple16(Bytes& out, std::uint16_t id, std::uint32_t v) {
    Bytes b;
    b.u16(v);
    record(out, id, b);
}

void formulaValue(Bytes& b, const Value& v) {
    auto special = [&](std::uint8_t type, std::uint8_t data) {
        b.u8(type);
        b.u8(0);
        b.u8(data);
        b.u8(0);
        b.u8(0);
        b.u8(0);
        b.u16(0xFFFF);
    };
    if (v.isNumber()) b.f64(v.number());
    else if (v.isText()) special(v.text().empty() ? 3 : 0, 0);
    else if (v.isBool()) special(1, v.boolean() ? 1 : 0);
    else if (v.isError()) special(2, static_cast<std::uint8_t>(v.error()));
    else b.f64(0);  // never calculated
}

void worksheet(Bytes& out, const Worksheet& ws, bool first, const Layout& layout,
               const std::unordered_map<std::string, std::uint32_t>& sst,
               const std::function<std::uint16_t(const std::string&)>& nameIndex) {
    const auto& cells = ws.cells();
    bof(out, 0x0010);

    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> rows;  // row -> first, last column
    std::uint32_t colFirst = kMaxColumns, colLast = 0;
    for (const auto& [key, c] : cells) {
        const std::uint32_t r = key / kMaxColumns, col = key % kMaxColumns;
        rows.try_emplace(r, col, col).first->second.second = col;  // keys come in row, then column order
        colFirst = std::min(colFirst, col);
        colLast = std::max(colLast, col);
    }
    const std::uint32_t rowFirst = rows.empty() ? 0 : rows.begin()->first;
    const std::uint32_t rowEnd = rows.empty() ? 0 : rows.rbegin()->first + 1;
    const std::size_t blocks = rows.empty() ? 0 : (rowEnd - rowFirst - 1) / 32 + 1;

    // INDEX, with the positions of DEFCOLWIDTH and of each block's DBCELL patched in below.
    Bytes index;
    index.u32(0);
    index.u32(rowFirst);
    index.u32(rowEnd);
    index.u32(0);
    for (std::size_t i = 0; i < blocks; ++i) index.u32(0);
    const std::size_t indexAt = out.size() + 4;
    record(out, 0x020B, index);

    out.patch32(indexAt + 12, static_cast<std::uint32_t>(out.size()));
    simple16(out, 0x0055, 8);  // DEFCOLWIDTH

    Bytes dim;
    dim.u32(rowFirst);
    dim.u32(rowEnd);
    dim.u16(rows.empty() ? 0 : colFirst);  // no cells: all zero
    dim.u16(rows.empty() ? 0 : colLast + 1);
    dim.u16(0);
    record(out, 0x0200, dim);

    auto rowIt = rows.begin();
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::uint32_t blockEnd = rowFirst + 32 * static_cast<std::uint32_t>(block + 1);
        std::vector<std::uint32_t> blockRows;
        for (; rowIt != rows.end() && rowIt->first < blockEnd; ++rowIt) blockRows.push_back(rowIt->first);
        const std::size_t firstRowAt = out.size();
        for (std::uint32_t r : blockRows) {
            Bytes row;
            row.u16(r);
            row.u16(rows[r].first);
            row.u16(rows[r].second + 1);
            row.u16(0x00FF);
            row.u16(0);
            row.u16(0);
            row.u16(0x0100);
            row.u16(0x000F);
            record(out, 0x0208, row);
        }
        std::vector<std::size_t> firstCellAt;
        for (std::uint32_t r : blockRows) {
            firstCellAt.push_back(out.size());
            auto it = cells.lower_bound(Worksheet::key(r, 0));
            auto end = cells.lower_bound(Worksheet::key(r + 1, 0));
            for (; it != end; ++it) {
                const Cell& c = it->second;
                const std::uint32_t col = it->first % kMaxColumns;
                Bytes b;
                b.u16(r);
                b.u16(col);
                b.u16(layout.xfOf(c.color));
                switch (c.kind) {
                case Cell::Kind::Text:
                    b.u32(sst.at(c.text));
                    record(out, 0x00FD, b);  // LABELSST
                    break;
                case Cell::Kind::Number:
                    b.f64(c.number);
                    record(out, 0x0203, b);  // NUMBER
                    break;
                case Cell::Kind::Formula: {
                    formulaValue(b, c.result);
                    b.u16(0x0001);  // recalculate on load
                    b.u32(0);
                    std::vector<std::uint8_t> rgce = encodeFormula(*c.formula, nameIndex);
                    b.u16(static_cast<std::uint32_t>(rgce.size()));
                    b.append(rgce);
                    record(out, 0x0006, b);
                    if (c.result.isText() && !c.result.text().empty())
                        continuedString(out, 0x0207, Wide(c.result.text(), kMaxCellText));  // STRING
                    break;
                }
                default:
                    record(out, 0x0201, b);  // BLANK: only a format
                    break;
                }
            }
        }
        const std::size_t dbcellAt = out.size();
        Bytes db;
        db.u32(blockRows.empty() ? 0 : static_cast<std::uint32_t>(dbcellAt - firstRowAt));
        for (std::size_t i = 0; i < firstCellAt.size(); ++i) {
            std::size_t from = i == 0 ? firstRowAt + 20 : firstCellAt[i - 1];
            db.u16(static_cast<std::uint32_t>(firstCellAt[i] - from));
        }
        record(out, 0x00D7, db);
        out.patch32(indexAt + 16 + 4 * block, static_cast<std::uint32_t>(dbcellAt));
    }

    Bytes w2;
    w2.u16(first ? 0x06B6 : 0x00B6);
    w2.u16(0);
    w2.u16(0);
    w2.u16(0x40);
    w2.u16(0);
    w2.u16(0);
    w2.u16(0);
    w2.u16(0);
    w2.u16(0);
    record(out, 0x023E, w2);
    record(out, 0x000A, Bytes());
}

}  // namespace

std::vector<std::uint8_t> workbookFile(const Workbook& book) {
    Layout layout;
    std::set<std::uint16_t> used;
    std::vector<std::string> strings;
    std::unordered_map<std::string, std::uint32_t> sst;
    std::uint32_t labels = 0;
    // Names the formulas use without a definition still need a record to point at.
    std::vector<std::string> undefinedNames;
    std::unordered_map<std::string, std::uint16_t> nameIndexOf;
    for (std::size_t i = 0; i < book.names().size(); ++i)
        nameIndexOf.emplace(upperCase(book.names()[i].name), static_cast<std::uint16_t>(i + 1));
    for (int s = 0; s < book.sheetCount(); ++s) {
        for (const auto& [key, c] : book.sheet(s).cells()) {
            if (c.color != Color::Automatic) used.insert(static_cast<std::uint16_t>(c.color));
            if (c.kind == Cell::Kind::Text) {
                ++labels;
                if (sst.emplace(c.text, static_cast<std::uint32_t>(strings.size())).second) strings.push_back(c.text);
            }
            if (c.kind == Cell::Kind::Formula)
                for (const Token& t : c.formula->tokens())
                    if (t.kind == TokenKind::Name && !nameIndexOf.count(c.formula->texts()[t.text])) {
                        undefinedNames.push_back(c.formula->texts()[t.text]);
                        nameIndexOf.emplace(undefinedNames.back(),
                                            static_cast<std::uint16_t>(book.names().size() + undefinedNames.size()));
                    }
        }
    }
    if (book.names().size() + undefinedNames.size() > 0xFFFF)
        throw SheetError("Nomes demais para o formato da planilha");
    for (std::uint16_t c : used) layout.colors.push_back(static_cast<Color>(c));
    auto nameIndex = [&](const std::string& upper) { return nameIndexOf.at(upper); };

    Bytes out;
    bof(out, 0x0005);
    simple16(out, 0x00E1, 0x04B0);  // INTERFACEHDR
    simple16(out, 0x00C1, 0);       // MMS
    record(out, 0x00E2, Bytes());   // INTERFACEEND
    {
        Bytes b;
        unicodeString(b, "korva");
        b.fill(112 - b.size(), ' ');
        record(out, 0x005C, b);  // WRITEACCESS
    }
    simple16(out, 0x0042, 0x04B0);  // CODEPAGE: UTF-16
    simple16(out, 0x0161, 0);       // DSF
    {
        Bytes b;
        for (int s = 0; s < book.sheetCount(); ++s) b.u16(static_cast<std::uint32_t>(s + 1));
        record(out, 0x013D, b);  // TABID
    }
    simple16(out, 0x009C, 0x000E);  // FNGROUPCOUNT
    simple16(out, 0x0019, 0);       // WINDOWPROTECT
    simple16(out, 0x0012, 0);       // PROTECT
    simple16(out, 0x0013, 0);       // PASSWORD
    simple16(out, 0x01AF, 0);       // PROT4REV
    simple16(out, 0x01BC, 0);       // PROT4REVPASS
    {
        Bytes b;
        b.u16(0x0168);
        b.u16(0x001E);
        b.u16(0x3A98);
        b.u16(0x2328);
        b.u16(0x0038);
        b.u16(0);
        b.u16(0);
        b.u16(1);
        b.u16(0x0258);
        record(out, 0x003D, b);  // WINDOW1
    }
    simple16(out, 0x0040, 0);  // BACKUP
    simple16(out, 0x008D, 0);  // HIDEOBJ
    simple16(out, 0x0022, 0);  // DATEMODE: 1900
    simple16(out, 0x000E, 1);  // PRECISION: full
    simple16(out, 0x01B7, 0);  // REFRESHALL
    simple16(out, 0x00DA, 0);  // BOOKBOOL

    // Fonts 0-3 are the defaults (index 4 does not exist); one more per font colour in use.
    for (int i = 0; i < 4; ++i) font(out, Color::Automatic);
    for (Color c : layout.colors) font(out, c);

    // Style formats 0-14, the default cell format 15, then one cell format per colour.
    xf(out, 0, true, 0x00);
    for (int i = 1; i < 15; ++i) xf(out, i < 3 ? 1 : (i < 5 ? 2 : 0), true, 0xF4);
    xf(out, 0, false, 0x00);
    for (std::size_t i = 0; i < layout.colors.size(); ++i) xf(out, 5 + static_cast<std::uint32_t>(i), false, 0x08);
    {
        Bytes b;
        b.u16(0x8000);  // built-in style on format 0
        b.u8(0);        // "Normal"
        b.u8(0xFF);
        record(out, 0x0293, b);  // STYLE
    }
    simple16(out, 0x0160, 1);  // USESELFS

    std::vector<std::size_t> sheetOffsetAt;
    for (int s = 0; s < book.sheetCount(); ++s) {
        Bytes b;
        b.u32(0);  // patched: position of the sheet's BOF
        b.u8(0);   // visible
        b.u8(0);   // worksheet
        shortUnicodeString(b, book.sheet(s).name());
        sheetOffsetAt.push_back(out.size() + 4);
        record(out, 0x0085, b);  // BOUNDSHEET
    }
    {
        Bytes b;
        b.u16(55);
        b.u16(55);
        record(out, 0x008C, b);  // COUNTRY: Brazil
    }
    if (!book.names().empty() || !undefinedNames.empty()) {
        Bytes sup;
        sup.u16(static_cast<std::uint32_t>(book.sheetCount()));
        sup.u16(0x0401);
        record(out, 0x01AE, sup);  // SUPBOOK: this workbook
        Bytes ext;
        ext.u16(static_cast<std::uint32_t>(book.sheetCount()));
        for (int s = 0; s < book.sheetCount(); ++s) {
            ext.u16(0);
            ext.u16(static_cast<std::uint32_t>(s));
            ext.u16(static_cast<std::uint32_t>(s));
        }
        record(out, 0x0017, ext);  // EXTERNSHEET: one entry per sheet
        auto nameRecord = [&](const std::string& name, const DefinedName* target) {
            Wide w(name, 255);
            Bytes b;
            b.u16(0);
            b.u8(0);
            b.u8(static_cast<std::uint32_t>(w.units.size()));
            b.u16(target ? 7 : 0);
            b.u16(0);
            b.u16(0);  // workbook-wide
            b.u32(0);
            w.flagsAndChars(b);
            if (target) {
                b.u8(0x3A);  // absolute 3-D reference
                b.u16(static_cast<std::uint32_t>(target->sheet));
                b.u16(target->row);
                b.u16(target->col);
            }
            record(out, 0x0018, b);
        };
        for (const DefinedName& n : book.names()) nameRecord(n.name, &n);
        for (const std::string& n : undefinedNames) nameRecord(n, nullptr);
    }
    sharedStrings(out, strings, labels);
    record(out, 0x000A, Bytes());

    for (int s = 0; s < book.sheetCount(); ++s) {
        out.patch32(sheetOffsetAt[static_cast<std::size_t>(s)], static_cast<std::uint32_t>(out.size()));
        worksheet(out, book.sheet(s), s == 0, layout, sst, nameIndex);
    }
    return compoundFile(u"Workbook", std::move(out.data()));
}

}  // namespace sheet
