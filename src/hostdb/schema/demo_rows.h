#pragma once

#include <initializer_list>
#include <string>

#include "hostdb/host_connection.h"
#include "hostdb/packages/support.h"
#include "platform/db/connection.h"
#include "platform/text/variant.h"

namespace hostdb::schema {

// One prepared INSERT of the demo data, run once per row.
class DemoRows {
public:
    DemoRows(HostConnection& conn, const std::string& table, std::initializer_list<const char*> columns)
        : sql_(conn.handle(), statement(table, columns).c_str()), count_(int(columns.size())) {}

    void add(std::initializer_list<text::Variant> values) {
        if (int(values.size()) != count_) throw db::DatabaseError("demo data: wrong number of values");
        sql_.reset();
        int i = 1;
        for (const text::Variant& v : values) sql_.bind(i++, v);
        sql_.step();
    }

private:
    static std::string statement(const std::string& table, std::initializer_list<const char*> columns) {
        std::string names, marks;
        for (const char* c : columns) {
            names += (names.empty() ? "" : ", ") + std::string(c);
            marks += marks.empty() ? "?" : ", ?";
        }
        return "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    }
    packages::Sql sql_;
    int count_;
};

// A payable title copied from the demo's first title (its species, companies and index) under its
// own key, supplier (none: the first title's), day numbers of emission and due date, value and
// number; created on its emission day by KORVA, not approved.
inline void CopiaPrimeiroTitulo(HostConnection& conn, long long chave, long long fornecedor, long long emissao,
                                long long vencimento, double valor, const std::string& numero) {
    const std::string e = std::to_string(emissao), v = std::to_string(vencimento);
    conn.executeNative(
        "INSERT INTO KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO, "
        "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, "
        "CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_INDICE, NUMERO_TITULO_BANCO, USUARIO_CRIACAO, "
        "CODIGO_USUARIO, SITUACAO_APROVACAO, DATA_CRIACAO) SELECT " +
        std::to_string(chave) + ", " + (fornecedor ? std::to_string(fornecedor) : std::string("CODIGO_FORNECEDOR")) +
        ", " + e + ", " + v + ", " + v + ", " + std::to_string(valor) + ", '" + numero +
        "', SEQUENCIAL_ESPECIE_TITULO, 'D', CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_INDICE, '.', 'KORVA', 1, "
        "'N', " +
        e + " FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1001");
}

}  // namespace hostdb::schema
