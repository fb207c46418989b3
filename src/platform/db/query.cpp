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
    selectRead_ = false;
    select_.reset();
    if (db_) db_->attach(this);
}

void Query::sqlChanged() {
    close();
    originsRead_ = false;
    origins_.reset();
    selectRead_ = false;
    select_.reset();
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

const std::optional<SelectList>& Query::selectList() {
    if (!selectRead_) {
        selectRead_ = true;
        select_ = readSelectList(parseSql(sql_.text()).text);
    }
    return select_;
}

void Query::cannotCheck(const std::string& why) const {
    throw DatasetError("O conjunto de dados '" + name() +
                       "' não grava: não há como conferir o registro gravado antes de escrevê-lo (" + why + ")");
}

std::optional<std::vector<RowStatement>> Query::rowStatementsOf(UpdateKind kind) const {
    const std::string text = statementOf(kind).text();
    std::vector<RowStatement> out;
    if (isBlankSql(text)) return out;
    const auto read = [&out](std::string_view sql) {
        const std::string w = firstWord(sql);
        auto s = w == "UPDATE" ? readUpdateStatement(sql) : w == "DELETE" ? readDeleteStatement(sql) : std::nullopt;
        if (s) out.push_back(std::move(*s));
        return s.has_value();
    };
    // An INSERT in place of a row statement (a title refreshed without writing it) changes no
    // stored row.
    if (firstWord(text) == "INSERT") return out;
    if (auto block = blockStatements(text)) {
        // A block's rows are checked by its own UPDATE and DELETE statements; anything else in it
        // could write what no check sees.
        for (const auto& statement : *block)
            if (firstWord(statement) != "INSERT" && !read(statement)) return std::nullopt;
        if (out.empty()) return std::nullopt;
    } else if (!read(text)) {
        return std::nullopt;
    }
    return out;
}

std::vector<Query::CheckedStatement> Query::checksOf(const std::vector<RowStatement>& statements) {
    std::vector<CheckedStatement> out;
    out.reserve(statements.size());
    for (const auto& s : statements) out.push_back(checkedStatement(s));
    return out;
}

namespace {

// The stored row's name in the statement that reads it again, when the row statement gives none.
constexpr const char* kStoredRow = "STORED_ROW";

// How a select list reads one of its result columns over one row of a table: found or not, and
// when found the expression over that row, or why no comparison can be made.
struct Reading {
    bool found = false;
    std::string expression;
    std::string why;
};

Reading readingIn(const SelectList& select, const std::string& name, const std::string& column,
                  const std::string& table, const std::string& alias, int depth) {
    const std::string col = unquotedBaseName(column);
    const SelectSource* own = nullptr;
    int seen = 0;
    for (const auto& src : select.sources)
        if (!src.table.empty() && sameTableName(src.table, table) && ++seen == 1) own = &src;
    const auto qualifierOf = [](const SelectSource& src) { return src.alias.empty() ? src.table : src.alias; };
    const auto inside = [&](const SelectSource& src, const std::string& inner) -> Reading {
        const auto list = readSelectList(src.subquery);
        if (depth > 8 || !list) return {true, {}, "a subconsulta " + src.alias + " não é uma consulta simples"};
        return readingIn(*list, inner, column, table, alias, depth + 1);
    };
    for (const auto& item : select.items) {
        if (item.star || !sameColumnName(item.name, name)) continue;
        // A subquery's column, as it is: as the subquery reads it.
        if (!item.column.empty() && !item.qualifier.empty())
            for (const auto& src : select.sources)
                if (!src.subquery.empty() && text::sameText(src.alias, item.qualifier)) return inside(src, item.column);
        if (seen != 1)
            return {true, {}, "o campo " + name + (seen ? " lê a tabela mais de uma vez" : " não lê a tabela ") + table};
        if (item.hasParams) return {true, {}, "o campo " + name + " é lido com parâmetros"};
        if (!readsColumn(item.expression, qualifierOf(*own), col))
            return {true, {}, "o campo " + name + " não lê a coluna " + column + " de " + table};
        return {true, requalified(item.expression, qualifierOf(*own), alias), {}};
    }
    for (const auto& item : select.items) {
        if (!item.star) continue;
        for (const auto& src : select.sources) {
            if (!item.qualifier.empty() && !text::sameText(item.qualifier, qualifierOf(src))) continue;
            if (!src.subquery.empty()) {
                Reading r = inside(src, name);
                if (r.found) return r;
            } else if (&src == own && sameColumnName(name, col)) {
                return {true, alias + "." + col, {}};
            }
        }
    }
    return {};
}

}  // namespace

Query::CheckedStatement Query::checkedStatement(const RowStatement& s) {
    CheckedStatement c{s, s.alias.empty() ? kStoredRow : s.alias, {}};
    for (const auto& set : s.sets) {
        // The field whose value the column takes: the value's one parameter, or the one named as
        // the column; a column given a value of the statement's own is compared when the query
        // reads it into a field of its name.
        const Field* f = nullptr;
        if (set.params.size() == 1) {
            f = findField(set.params[0]);
            if (!f) throw DatasetError("Campo '" + set.params[0] + "' não encontrado");
        } else {
            for (const auto& p : set.params)
                if (sameColumnName(p, set.column)) f = findField(p);
            if (!f && !set.params.empty()) cannotCheck("a coluna " + set.column + " recebe mais de um campo");
            if (!f) f = findField(unquotedBaseName(set.column));
            if (!f) continue;
        }
        if (f->kind() != FieldKind::Data || f->index() < 0)
            cannotCheck("o campo " + f->name() + " não é lido do banco de dados");
        c.compared.push_back({readingOf(*f, set.column, s, c.alias), f->index()});
    }
    return c;
}

std::string Query::readingOf(const Field& f, const std::string& column, const RowStatement& s,
                             const std::string& alias) {
    // As the query's own select list reads the field (through its subqueries), over the stored
    // row alone.
    if (const auto& select = selectList()) {
        const Reading r = readingIn(*select, f.name(), column, s.table, alias, 0);
        if (r.found && r.expression.empty()) cannotCheck(r.why);
        if (r.found) return r.expression;
    }
    // A field that reads the stored column as it is, as the database tells (through a view).
    const auto& from = origins();
    const auto i = static_cast<size_t>(f.index());
    if (from && i < from->size()) {
        const ColumnOrigin& o = (*from)[i];
        if (!o.column.empty() && sameTableName(o.table, s.table) && sameColumnName(o.column, column))
            return alias + "." + o.column;
    }
    cannotCheck("não se sabe como o campo " + f.name() + " lê a coluna " + column + " de " + s.table);
}

void Query::checkStored(const RowWrite& w, const CheckedStatement& check) {
    std::vector<std::string> expressions;
    for (const auto& c : check.compared) expressions.push_back(c.expression);
    std::string sql = storedRowQuery(check.statement, expressions, check.alias);
    // Where rows are locked one by one, the row is held from its check to the commit: another
    // clerk's open change is waited for (as long as the database waits for a lock) and then read.
    if (connection().locksRows()) sql += " FOR UPDATE";
    ParsedSql p = parseSql(sql);
    std::unique_ptr<Statement> st;
    try {
        st = connection().prepare(p.text);
    } catch (const DatabaseError& e) {
        cannotCheck(std::string("a leitura do registro gravado falhou: ") + e.what());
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

void Query::readBack(RowWrite& w, const std::vector<CheckedStatement>& modify) {
    StoredValues got;
    for (const auto& check : modify) {
        if (check.compared.empty()) continue;
        std::vector<std::string> expressions;
        for (const auto& c : check.compared) expressions.push_back(c.expression);
        ParsedSql p = parseSql(storedRowQuery(check.statement, expressions, check.alias));
        try {
            auto st = connection().prepare(p.text);
            bindRow(*st, p, *w.values, w.values);  // found by what it holds now, as the next check will
            if (!st->step()) continue;
            StoredValues row;
            for (size_t i = 0; i < check.compared.size(); ++i)
                row.emplace_back(check.compared[i].field, st->value(static_cast<int>(i)));
            if (st->step()) continue;
            got.insert(got.end(), row.begin(), row.end());
        } catch (const DatabaseError&) {
            // Nothing read back: the next check compares with the values the dataset holds.
        }
    }
    w.readBack = std::move(got);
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
    const auto any = [&rows](UpdateKind k) {
        return std::any_of(rows.begin(), rows.end(), [k](const RowWrite& w) { return w.kind == k; });
    };
    // Every statement that changes or deletes a stored row is checked, whatever the query's
    // shape; one the check cannot read refuses the save.
    const auto modifyStatements = rowStatementsOf(UpdateKind::Modify);
    std::vector<CheckedStatement> modify, remove;
    if (any(UpdateKind::Modify)) {
        if (!modifyStatements) cannotCheck("a instrução de alteração não é um UPDATE de uma tabela com SET e WHERE");
        modify = checksOf(*modifyStatements);
    } else if (any(UpdateKind::Insert) && modifyStatements) {
        // Only to read back what an inserted row holds, for the next save's check.
        try {
            modify = checksOf(*modifyStatements);
        } catch (const DatasetError&) {
            modify.clear();
        }
    }
    if (any(UpdateKind::Delete)) {
        auto statements = rowStatementsOf(UpdateKind::Delete);
        if (!statements) cannotCheck("a instrução de exclusão não é um DELETE de uma tabela com WHERE");
        // A delete compares the columns the modify statement writes on its table.
        for (auto& d : *statements)
            if (d.sets.empty() && modifyStatements)
                for (const auto& m : *modifyStatements)
                    if (sameTableName(m.table, d.table)) d.sets.insert(d.sets.end(), m.sets.begin(), m.sets.end());
        remove = checksOf(*statements);
    }
    // Every row is checked before any is written, so that our own writes (and the triggers they
    // fire) are never taken for someone else's.
    for (const auto& w : rows) {
        if (w.kind == UpdateKind::Insert) continue;
        for (const auto& check : w.kind == UpdateKind::Modify ? modify : remove) checkStored(w, check);
    }
    for (auto& w : rows) {
        writeRow(w);
        if (w.kind != UpdateKind::Delete && !isBlankSql(statementOf(w.kind).text())) readBack(w, modify);
    }
    t.commit();
}

}  // namespace db
