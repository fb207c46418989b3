#include "platform/db/query.h"

#include <algorithm>
#include <cctype>

#include "platform/db/database.h"
#include "platform/db/transaction.h"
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
    originsRead_ = false;
    origins_.reset();
    if (db_) db_->attach(this);
}

void Query::sqlChanged() {
    close();
    originsRead_ = false;
    origins_.reset();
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

const text::StringList& Query::statementOf(UpdateKind kind) const {
    return kind == UpdateKind::Modify   ? update_->modifySql()
           : kind == UpdateKind::Insert ? update_->insertSql()
                                        : update_->deleteSql();
}

void Query::bindRow(Statement& st, const ParsedSql& p, const std::vector<text::Variant>& values,
                    const std::vector<text::Variant>* old) const {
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
        st.bind(name, isOld ? (old ? (*old)[i] : null) : values[i]);
    }
}

const std::optional<std::vector<ColumnOrigin>>& Query::origins() {
    if (!originsRead_) {
        originsRead_ = true;
        try {
            origins_ = connection().columnOrigins(parseSql(sql_.text()).text);
        } catch (const DatabaseError&) {
            origins_.reset();
        }
    }
    return origins_;
}

std::optional<Query::CheckedStatement> Query::checkedStatement(const std::optional<RowStatement>& s) {
    if (!s) return std::nullopt;
    CheckedStatement c{*s, {}};
    // Only a field that reads the column as it is stored can tell whether the column changed: one
    // read through an expression (NVL, DECODE) would differ from it with nobody writing.
    const auto& from = origins();
    if (!from) return c;
    for (const auto& [column, param] : s->sets) {
        const Field* f = findField(param);
        if (!f || f->kind() != FieldKind::Data || f->index() < 0 || static_cast<size_t>(f->index()) >= from->size())
            continue;
        const ColumnOrigin& o = (*from)[static_cast<size_t>(f->index())];
        if (o.column.empty() || !sameTableName(o.table, s->table) || !sameColumnName(o.column, column)) continue;
        const auto dot = column.rfind('.');
        c.compared.push_back({dot == std::string::npos ? column : column.substr(dot + 1), f->index()});
    }
    return c;
}

void Query::checkStored(const RowWrite& w, const CheckedStatement& check) {
    std::vector<std::string> columns;
    for (const auto& c : check.compared) columns.push_back(c.column);
    ParsedSql p = parseSql(storedRowQuery(check.statement, columns));
    std::unique_ptr<Statement> st;
    try {
        st = connection().prepare(p.text);
    } catch (const DatabaseError&) {
        return;  // a statement the check cannot read is written as it always was
    }
    bindRow(*st, p, *w.values, w.old);
    if (!st->step()) throw RowChangedError();  // deleted, or its key changed, meanwhile
    std::vector<text::Variant> got;
    for (size_t i = 0; i < check.compared.size(); ++i) got.push_back(st->value(static_cast<int>(i)));
    if (st->step()) return;  // not one row: the write itself reports it
    const auto entry = [](const StoredValues* s, int f) -> const text::Variant* {
        if (s)
            for (const auto& [index, value] : *s)
                if (index == f) return &value;
        return nullptr;
    };
    for (size_t i = 0; i < check.compared.size(); ++i) {
        const int f = check.compared[i].field;
        const FieldClass cls = field(f).fieldClass();
        const text::Variant* held = entry(w.stored, f);
        if (!held && w.old) held = &(*w.old)[static_cast<size_t>(f)];
        if (!held || sameStoredValue(cls, got[i], *held)) continue;
        // Written by an earlier apply of ours whose transaction may still be open.
        const text::Variant* pending = entry(w.pending, f);
        if (!pending || !sameStoredValue(cls, got[i], *pending)) throw RowChangedError();
    }
}

void Query::readBack(RowWrite& w, const CheckedStatement& modify) {
    if (modify.compared.empty()) return;
    std::vector<std::string> columns;
    for (const auto& c : modify.compared) columns.push_back(c.column);
    ParsedSql p = parseSql(storedRowQuery(modify.statement, columns));
    try {
        auto st = connection().prepare(p.text);
        bindRow(*st, p, *w.values, w.values);  // found by what it holds now, as the next check will
        if (!st->step()) return;
        StoredValues got;
        for (size_t i = 0; i < modify.compared.size(); ++i)
            got.emplace_back(modify.compared[i].field, st->value(static_cast<int>(i)));
        if (st->step()) return;
        w.readBack = std::move(got);
    } catch (const DatabaseError&) {
        // Nothing read back: the next check compares with the values the dataset holds.
    }
}

void Query::writeRow(const RowWrite& w) {
    std::string text = statementOf(w.kind).text();
    if (isBlankSql(text)) return;
    ParsedSql p = parseSql(text);
    auto st = connection().prepare(p.text);
    bindRow(*st, p, *w.values, w.old);
    while (st->step()) {}
    // A row statement that writes no row, or several, has not saved this row.
    if (firstWord(p.text) != "BEGIN" && st->rowsAffected() != 1)
        throw DatabaseError("Falha na atualização: a instrução afetou " + std::to_string(st->rowsAffected()) +
                            " registros em vez de 1");
}

void Query::writeRows(std::vector<RowWrite>& rows) {
    if (!update_) throw DatasetError("O conjunto de dados '" + name() + "' não tem instruções de atualização");
    connection();
    // All or none, and nobody else writes between a row's check and its write.
    TransactionGuard t(*db_);
    const std::string modifyText = update_->modifySql().text();
    const auto modify = checkedStatement(readUpdateStatement(modifyText));
    auto remove = readDeleteStatement(update_->deleteSql().text());
    // A delete compares the columns the modify statement writes, when both are of one table.
    if (remove && modify && sameTableName(remove->table, modify->statement.table))
        remove->sets = modify->statement.sets;
    const auto removeCheck = checkedStatement(remove);
    // Every row is checked before any is written, so that our own writes (and the triggers they
    // fire) are never taken for someone else's.
    for (const auto& w : rows) {
        if (w.kind == UpdateKind::Insert || isBlankSql(statementOf(w.kind).text())) continue;
        const auto& check = w.kind == UpdateKind::Modify ? modify : removeCheck;
        if (check) checkStored(w, *check);
    }
    for (auto& w : rows) {
        writeRow(w);
        if (w.kind != UpdateKind::Delete && modify && !isBlankSql(statementOf(w.kind).text())) readBack(w, *modify);
    }
    t.commit();
}

}  // namespace db
