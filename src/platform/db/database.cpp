#include "platform/db/database.h"

#include <algorithm>

#include "platform/db/errors.h"
#include "platform/db/query.h"

namespace db {

Database::Database(std::string name) : name_(std::move(name)) {}

Database::~Database() {
    for (auto* q : datasets_) {
        try {
            q->close();
        } catch (...) {}
        q->db_ = nullptr;
    }
    datasets_.clear();
}

void Database::adopt(Connection* c) {
    if (c == conn_ && !own_) return;
    release();
    conn_ = c;
    own_ = false;
}

void Database::release() {
    closeDatasets();
    conn_ = nullptr;
    own_ = false;
    owned_.reset();
}

void Database::open() {
    if (conn_) return;
    if (!factory_) throw DatabaseError("O banco de dados '" + name_ + "' não tem conexão configurada");
    owned_ = factory_(*this);
    if (!owned_) throw DatabaseError("Não foi possível abrir o banco de dados '" + name_ + "'");
    conn_ = owned_.get();
    own_ = true;
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            release();
            throw;
        }
    }
}

Connection& Database::connection() {
    if (!conn_) open();
    return *conn_;
}

void Database::closeDatasets() {
    auto copy = datasets_;
    for (auto* q : copy) q->close();
}

void Database::attach(Query* q) { datasets_.push_back(q); }
void Database::detach(Query* q) {
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), q), datasets_.end());
}

bool Database::inTransaction() { return conn_ != nullptr && conn_->inTransaction(); }

void Database::startTransaction() {
    Connection& c = connection();
    if (c.inTransaction()) throw DatasetError("Já existe uma transação ativa");
    c.beginTransaction();
}

void Database::commit() {
    if (!inTransaction()) throw DatasetError("Não há transação ativa");
    conn_->commit();
}

void Database::rollback() {
    if (!inTransaction()) throw DatasetError("Não há transação ativa");
    conn_->rollback();
}

std::int64_t Database::execute(std::string_view sql, const Params* params) {
    ParsedSql p = parseSql(sql);
    auto st = connection().prepare(p.text);
    if (params)
        for (const auto& n : p.names)
            if (const Param* prm = params->find(n)) st->bind(n, prm->boundValue());
    while (st->step()) {}
    return st->rowsAffected();
}

ReadScope Database::readScopeOf(std::string_view sql) { return connection().readScopeOf(parseSql(sql).text); }

}  // namespace db
