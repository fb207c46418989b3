#include "platform/db/query.h"

#include <algorithm>
#include <cctype>

#include "platform/db/database.h"
#include "platform/text/case.h"

namespace db {

namespace {
FieldClass classOf(ColumnClass c) {
    switch (c) {
    case ColumnClass::Text: return FieldClass::String;
    case ColumnClass::Integer:  // every NUMBER is a float field
    case ColumnClass::Float: return FieldClass::Float;
    case ColumnClass::DateTime: return FieldClass::DateTime;
    case ColumnClass::Date: return FieldClass::Date;
    case ColumnClass::Memo: return FieldClass::Memo;
    case ColumnClass::Blob: return FieldClass::Blob;
    case ColumnClass::Unknown: break;
    }
    return FieldClass::Unknown;
}

// The first word of a statement, past blanks and comments, in upper case.
std::string firstWord(std::string_view sql) {
    size_t i = 0;
    const size_t n = sql.size();
    while (i < n) {
        if (std::isspace(static_cast<unsigned char>(sql[i]))) {
            ++i;
        } else if (sql.compare(i, 2, "--") == 0) {
            size_t j = sql.find('\n', i);
            i = j == std::string_view::npos ? n : j;
        } else if (sql.compare(i, 2, "/*") == 0) {
            size_t j = sql.find("*/", i + 2);
            i = j == std::string_view::npos ? n : j + 2;
        } else {
            break;
        }
    }
    std::string w;
    while (i < n && std::isalpha(static_cast<unsigned char>(sql[i])))
        w += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
    return w;
}

void bindAll(Statement& st, const ParsedSql& p, const Params& params) {
    for (const auto& name : p.names)
        if (const Param* prm = params.find(name)) st.bind(name, prm->boundValue());
}
}  // namespace

Query::Query(Database* db) {
    sql_.setChangeHook([this] { sqlChanged(); });
    setDatabase(db);
}

Query::~Query() {
    sql_.setChangeHook({});
    if (db_) db_->detach(this);
}

void Query::setDatabase(Database* db) {
    if (db == db_) return;
    close();
    if (db_) db_->detach(this);
    db_ = db;
    if (db_) db_->attach(this);
}

void Query::sqlChanged() {
    close();
    ParsedSql p = parseSql(sql_.text());
    Params fresh;
    for (const auto& n : p.names) fresh.add(n);
    fresh.assignValues(params_);
    params_ = std::move(fresh);
}

Connection& Query::connection() const {
    if (!db_) throw DatasetError("O conjunto de dados '" + name() + "' não tem banco de dados");
    return db_->connection();
}

void Query::openData() {
    ParsedSql p = parseSql(sql_.text());
    auto st = readScope_ ? connection().prepareReadOnly(p.text, *readScope_) : connection().prepare(p.text);
    bindAll(*st, p, params_);
    const int n = st->columnCount();
    if (n == 0) throw DatasetError("A instrução não retorna registros");
    for (int i = 0; i < n; ++i) {
        ColumnInfo c = st->column(i);
        addColumn(c.name, classOf(c.cls), c.size, c.precision, c.scale);
    }
    const size_t width = static_cast<size_t>(fieldCount());
    while (st->step()) {
        std::vector<text::Variant> row;
        row.reserve(width);
        for (int i = 0; i < n; ++i) row.push_back(st->value(i));
        addRow(std::move(row));
    }
}

void Query::execSql() {
    ParsedSql p = parseSql(sql_.text());
    auto st = connection().prepare(p.text);
    bindAll(*st, p, params_);
    while (st->step()) {}
    rowsAffected_ = st->rowsAffected();
}

void Query::writeRow(UpdateKind kind, const std::vector<text::Variant>& values, const std::vector<text::Variant>* old) {
    if (!update_) throw DatasetError("O conjunto de dados '" + name() + "' não tem instruções de atualização");
    const text::StringList& lines = kind == UpdateKind::Modify   ? update_->modifySql()
                                    : kind == UpdateKind::Insert ? update_->insertSql()
                                                                 : update_->deleteSql();
    std::string text = lines.text();
    if (isBlankSql(text)) return;
    ParsedSql p = parseSql(text);
    auto st = connection().prepare(p.text);
    static const text::Variant null;
    for (const auto& name : p.names) {
        bool isOld = text::startsWithText(name, "OLD_");
        Field* f = isOld ? findField(std::string_view(name).substr(4)) : nullptr;
        if (!f) {
            f = findField(name);
            isOld = false;
        }
        if (!f) throw DatasetError("Campo '" + name + "' não encontrado");
        size_t i = static_cast<size_t>(f->index());
        st->bind(name, isOld ? (old ? (*old)[i] : null) : values[i]);
    }
    while (st->step()) {}
    // A row statement that writes no row, or several, has not saved this row.
    if (firstWord(p.text) != "BEGIN" && st->rowsAffected() != 1)
        throw DatabaseError("Falha na atualização: a instrução afetou " + std::to_string(st->rowsAffected()) +
                            " registros em vez de 1");
}

}  // namespace db
