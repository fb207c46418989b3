// Titles of the head office to generate instalments from: "4501/1", the first title of incoming
// invoice 4501 (1.000,00, so 600,00 of it still without a title), 400,00 in two cost rows, of the
// species that asks for a distribution; and "PARC-2/5", a title without an invoice, 300,00 in one
// cost row. Their instalments draw their keys from SQ_TITULO_PAGAR, which starts at 1800 or
// above: the demo's own titles keep the keys below.
#include "hostdb/schema/demo_parcelas.h"

#include <initializer_list>

#include "hostdb/host_connection.h"
#include "hostdb/packages/support.h"

namespace hostdb::schema {

namespace {

using text::Variant;

void insere(HostConnection& conn, const char* sql, std::initializer_list<std::initializer_list<Variant>> linhas) {
    packages::Sql s(conn.handle(), sql);
    for (const auto& linha : linhas) {
        s.reset();
        int i = 1;
        for (const Variant& v : linha) s.bind(i++, v);
        s.step();
    }
}

Variant dia(double d) { return text::DateTime{d}; }

}  // namespace

void loadInstalmentsDemo(HostConnection& conn, double today) {
    constexpr int kEmpresa = 1, kReal = 1, kEspecieNf = 3;
    insere(conn,
           "INSERT INTO KORVA_MAT__NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
           "NOTA_ENTRADA, ESPECIE, SERIE, DATA_ENTRADA, DATA_EMISSAO, VALOR_TOTAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {{9201, kEmpresa, 7003, 4501, "NFE", "1", dia(today - 4), dia(today - 5), 1000.00}});
    insere(conn,
           "INSERT INTO KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, SITUACAO_APROVACAO, CODIGO_EMPRESA, "
           "CODIGO_EMPRESA_LOCAL, CODIGO_INDICE, CODIGO_FORNECEDOR, VALOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, "
           "DATA_VENCIMENTO, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO_BANCO, USUARIO_CRIACAO, "
           "CODIGO_USUARIO, MODALIDADE_PAGAMENTO, TIPO_DESCONTO, MULTA, MORA_DIARIA, OBSERVACAO, "
           "SEQUENCIAL_NOTA_ENTRADA, DATA_CRIACAO) "
           "VALUES (?, ?, 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '.', 'KORVA', 1, '00', 'P', ?, ?, ?, ?, ?)",
           {{1701, "M", kEmpresa, kEmpresa, kReal, 7003, 400.00, dia(today - 5), dia(today + 10), dia(today + 10),
             "4501/1", kEspecieNf, 8.00, 0.40, "Primeira parcela da nota 4501", 9201, dia(today - 4 + 0.4)},
            {1702, "D", kEmpresa, kEmpresa, kReal, 7001, 300.00, dia(today - 3), dia(today + 5), dia(today + 5),
             "PARC-2/5", 1, 0.00, 0.00, "Frete mensal", Variant(), dia(today - 3 + 0.4)}});
    insere(conn,
           "INSERT INTO KORVA_FIN__CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
           "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, OBSERVACAO, ID_HISTORICO) VALUES (?, ?, ?, ?, ?, ?, ?)",
           {{29001, 1701, 4101, 1, 150.00, "Frete da nota", 1},
            {29002, 1701, 4102, 3, 250.00, Variant(), Variant()},
            {29003, 1702, 4103, Variant(), 300.00, Variant(), Variant()}});
    // Keys handed out from here on stay clear of the demo's titles, whichever of them are loaded.
    packages::Sql(
        conn.handle(),
        "UPDATE HOSTDB_SEQUENCES SET NEXT_VALUE = max(NEXT_VALUE, 1800) WHERE NAME = 'KORVA_FIN.SQ_TITULO_PAGAR'")
        .step();
}

}  // namespace hostdb::schema
