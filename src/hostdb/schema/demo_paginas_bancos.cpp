// The bank pages of the payment-modality screen in the demo: four suppliers, at Santander (with a
// CNPJ PIX key), at Bradesco (no key), a person at Itaú (an e-mail key) and a carrier that is the
// payee of one title, with its account at Banco do Brasil. Six titles: one with an observation for
// electronic payment, one with a payee of its own, the others plain; three without modality rows
// for new rows, the others with rows of the six banks in credit, boleto, tax and PIX modalities.
// Keys: titles 1801-1806, suppliers and entities 7501-7504, every other row 34001 on.
#include "hostdb/schema/demo_paginas_bancos.h"

#include <string>

#include "hostdb/host_connection.h"
#include "hostdb/schema/demo_rows.h"

namespace hostdb::schema {

namespace {

using text::Variant;

}  // namespace

void loadPaginasBancosDemo(HostConnection& conn, double today) {
    DemoRows entidade(conn, "KORVA_VEN__ENTIDADE", {"ID_ENTIDADE", "RAZAO_SOCIAL", "ATIVA"});
    DemoRows fornecedor(conn, "KORVA_MAT__FORNECEDOR",
                        {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "TIPO_PESSOA", "ID_ENTIDADE",
                         "SITUACAO", "CODIGO_BANCO", "CODIGO_AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE_FORNECEDOR",
                         "DIGITO_CONTA_CORRENTE", "TIPO_CHAVE", "CHAVE_PIX"});
    const struct {
        int codigo;
        const char* nome;
        const char* fantasia;
        const char* documento;
        const char* tipo;
        int banco;
        Variant tipoChave, chave;
    } fornecedores[] = {
        {7501, "Metalúrgica Santo Amaro Ltda.", "Santo Amaro", "75010000000171", "J", 33, "03", "75010000000171"},
        {7502, "Comercial Boa Vista Ltda.", "Boa Vista", "75020000000152", "J", 237, {}, {}},
        {7503, "Maria Aparecida Souza", "Maria Souza", "75030000070", "F", 341, "02", "maria.souza@exemplo.com.br"},
        {7504, "Transportadora Serra Negra Ltda.", "Serra Negra", "75040000000114", "J", 1, {}, {}},
    };
    for (const auto& f : fornecedores) {
        entidade.add({f.codigo, f.nome, 1});
        fornecedor.add({f.codigo, f.nome, f.fantasia, f.documento, f.tipo, f.codigo, "A", f.banco,
                        std::to_string(1000 + f.codigo % 100), "1", std::to_string(70000 + f.codigo), "2", f.tipoChave,
                        f.chave});
    }
    // The carrier's account at Banco do Brasil, which the title with a payee pays into.
    DemoRows conta(conn, "KORVA_FIN__CONTA_CORRENTE_ENTIDADE",
                   {"ID_CONTA_CORRENTE_ENTIDADE", "ID_ENTIDADE", "ID_ENTIDADE_FAVORECIDO", "TIPO_PESSOA", "CNPJ_CPF",
                    "CODIGO_BANCO", "CODIGO_AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE", "DIGITO_CONTA", "ATIVA"});
    conta.add({34001, 7504, 7504, "J", "75040000000114", 1, "3344", "5", "667788", "9", 1});

    // The titles, copied from the demo's first title.
    const struct {
        int chave, fornecedor;
        const char* numero;
        Variant favorecido, contaFavorecido, observacao;
    } titulos[] = {
        {1801, 7501, "PAG-1801", {}, {}, "Enviar o comprovante ao fornecedor"},
        {1802, 7502, "PAG-1802", {}, {}, {}},
        {1803, 7503, "PAG-1803", 7504, 34001, {}},
        {1804, 7503, "PAG-1804", {}, {}, {}},
        {1805, 7502, "PAG-1805", {}, {}, {}},
        {1806, 7503, "PAG-1806", {}, {}, {}},
    };
    for (const auto& t : titulos) {
        CopiaPrimeiroTitulo(conn, t.chave, t.fornecedor, today - 100, today + 20, 1000, t.numero);
    }
    // The payee and the observation, bound.
    for (const auto& t : titulos) {
        packages::Sql u(conn.handle(),
                        "UPDATE KORVA_FIN__TITULO_PAGAR SET CODIGO_FAVORECIDO = ?, ID_CONTA_CORRENTE_ENTIDADE = ?, "
                        "OBSERVACAO_PAGFOR = ? WHERE SEQUENCIAL_TITULO_PAGAR = ?");
        u.bind(1, t.favorecido);
        u.bind(2, t.contaFavorecido);
        u.bind(3, t.observacao);
        u.bind(4, t.chave);
        u.step();
    }

    DemoRows modalidade(
        conn, "KORVA_FIN__TITULO_PAGAR_MODALIDADE",
        {"ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "VALOR", "MODALIDADE_PAGAMENTO",
         "DESCRICAO_MODALIDADE", "CODIGO_BANCO_MODALIDADE", "CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR",
         "CONTA_CORRENTE_FORNECEDOR", "FINALIDADE_DOC", "CODIGO_COMPENSACAO", "TIPO_CHAVE", "CHAVE_PIX",
         "CODIGO_FILIAL", "PAGAMENTO_FGTS", "TIPO_CONTRIBUINTE", "CODIGO_INDICE"});
    const Variant z;
    modalidade.add(
        {34001, 1801, 200, "01", "Crédito em Conta Corrente", 33, 33, "1001", "77501", "20", "000", z, z, z, 0, z, 1});
    modalidade.add(
        {34002, 1801, 150, "31", "Pagamento de Títulos de outros Bancos", 1, 237, z, z, "98", z, z, z, z, 0, z, 1});
    modalidade.add({34003, 1801, 100, "16", "Tributo - DARF Normal", 356, z, z, z, "22", z, z, z, z, 0, "2", 1});
    modalidade.add({34004, 1804, 300, "45", "PIX TRANSFERÊNCIA", 341, z, z, z, "20", z, "02",
                    "maria.souza@exemplo.com.br", z, 0, "2", 1});
    modalidade.add({34005, 1804, 100, "30", "PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", 341, 341, z, z, "20", z, z, z,
                    z, 0, "2", 1});
    modalidade.add({34006, 1803, 250, "05", "Tributo - DARF Simples", 409, z, z, z, "6", "5", z, z, z, 0, "1", 1});
    modalidade.add({34007, 1803, 200, "073", "Cheque administrativo", 745, 745, z, z, z, z, z, z, "001", 0, z, 1});
    modalidade.add({34008, 1803, 100, "11", "Pagamento de Contas e Tributos com Código de Barras", 356, z, z, z, "22",
                    z, z, z, z, 1, "2", 1});
}

}  // namespace hostdb::schema
