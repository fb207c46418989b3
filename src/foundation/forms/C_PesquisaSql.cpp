#include "forms/C_PesquisaSql.h"

#include <algorithm>
#include <stdexcept>

#include "forms/C_Grid5Comum.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"

namespace pesquisa {

namespace {

std::string asciiLower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return out;
}

bool isTextClass(db::FieldClass c) {
    switch (c) {
    case db::FieldClass::Float:
    case db::FieldClass::Integer:
    case db::FieldClass::Date:
    case db::FieldClass::DateTime: return false;
    default: return true;
    }
}

}  // namespace

std::string wordSearchValue(const QString& typed, WordMode mode) {
    const std::string t = typed.toUpper().trimmed().toStdString();
    switch (mode) {
    case WordMode::Conteudo: return "%" + t + "%";
    case WordMode::IniciadoPor: return t + "%";
    case WordMode::FinalizadoPor: return "%" + t;
    }
    return t;
}

std::string sortGen1(std::string_view sqlText, std::string_view field) {
    const std::string text(sqlText);
    const std::string lower = asciiLower(text);
    constexpr auto npos = std::string::npos;
    const auto w = lower.find("where");
    const auto o = lower.find("order by");
    size_t end = text.size();
    if (end > 0 && text[end - 1] == '\n') --end;

    std::string base, condition, order;
    if (w != npos) base = text.substr(0, w);
    else if (o != npos) base = text.substr(0, o);
    else base = text;
    if (w != npos) {
        const size_t from = w + 6;
        const size_t to = (o != npos && o > w) ? o : end;
        if (to > from) condition = text.substr(from, to - from);
    }
    if (o != npos && end > o + 9) order = text.substr(o + 9, end - (o + 9));

    std::string result = base;
    auto dropTrailingBlanks = [&] {
        while (!result.empty() && (result.back() == ' ' || result.back() == '\t')) result.pop_back();
    };
    dropTrailingBlanks();
    const std::string cond(text::trim(condition));
    if (!cond.empty()) result += " where " + cond;

    const std::string quoted = grid5::quoteIdentifier(field);
    const std::string direction = text.find(" order by " + quoted + " ASC /* ORDER ASC */") != npos
                                      ? " DESC /* ORDER DESC */"
                                      : " ASC /* ORDER ASC */";
    if (order != quoted) {
        dropTrailingBlanks();
        if (!result.empty() && result.back() != '\n') result += '\n';
        result += " order by " + quoted + direction;
    }
    return result;
}

const std::vector<QString>& operators(Generation g) {
    static const std::vector<QString> g2{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
    static const std::vector<QString> g5{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
    return g == Generation::G2 ? g2 : g5;
}

text::StringList wrapSql(std::string_view callerSql, std::string_view sortColumn) {
    text::StringList sql;
    sql.add("SELECT * FROM (");
    sql.add(callerSql);
    sql.add(")");
    sql.add(grid5::kWhereMarker);
    sql.add(grid5::kOrderByMarker);
    const std::string col(text::trim(sortColumn));
    if (!col.empty()) sql.add("ORDER BY " + grid5::quoteIdentifier(col));
    return sql;
}

Condition buildCondition(Generation g, std::string_view column, db::FieldClass cls, const QString& op, CaseMode mode,
                         const QString& typed) {
    const auto& ops = operators(g);
    if (std::find(ops.begin(), ops.end(), op) == ops.end())
        throw std::invalid_argument("Operador de pesquisa desconhecido: " + op.toStdString());
    const bool like = op == "Contendo" || op == "Iniciado" || op == "Finalizado";
    const std::string quoted = grid5::quoteIdentifier(column);
    const QString value = typed.trimmed();
    const std::string param = ":" + std::string(kValueParam);

    Condition c;
    if (like || isTextClass(cls)) {
        std::string expr;
        QString v;
        switch (mode) {
        case CaseMode::Maiusculas:
            expr = "Upper(" + quoted + ")";
            v = value.toUpper();
            break;
        case CaseMode::Minusculas:
            expr = "Lower(" + quoted + ")";
            v = value.toLower();
            break;
        case CaseMode::Identico:
            expr = quoted;
            v = value;
            break;
        }
        std::string s = v.toStdString();
        if (op == "Contendo") s = "%" + s + "%";
        else if (op == "Iniciado") s = s + "%";
        else if (op == "Finalizado") s = "%" + s;
        c.line = "WHERE " + expr + " " + (like ? std::string("LIKE") : op.toStdString()) + " " + param;
        c.value = s;
        c.type = db::FieldClass::String;
        return c;
    }
    const std::string s = value.toStdString();
    switch (cls) {
    case db::FieldClass::Integer: c.value = text::strToInt(s); break;
    case db::FieldClass::Date: c.value = text::strToDate(s); break;
    case db::FieldClass::DateTime: c.value = text::strToDateTime(s); break;
    default: c.value = text::strToFloat(s); break;
    }
    c.type = cls;
    c.line = "WHERE " + quoted + " " + op.toStdString() + " " + param;
    return c;
}

void applyCondition(text::StringList& sql, const std::string& conditionLine) {
    const int w = sql.lastIndexContaining(grid5::kWhereMarker);
    if (w < 0) throw std::logic_error("A consulta de pesquisa não tem a marca da cláusula WHERE.");
    const int o = sql.lastIndexContaining(grid5::kOrderByMarker);
    for (int i = (o > w ? o : w + 1) - 1; i >= w; --i) sql.removeAt(i);
    sql.insert(w, grid5::kWhereMarker);
    sql.insert(w + 1, conditionLine);
}

void sortTitle(text::StringList& sql, std::string_view field) {
    grid5::sortByTitle(sql, field, grid5::SortStyle::Search);
}

int clampPosition(int oneBased, int count) {
    if (count <= 0) return -1;
    return std::clamp(oneBased - 1, 0, count - 1);
}

}  // namespace pesquisa
