// The demo's PIX keys and supplier bank data: a supplier with its account and an e-mail key whose
// title has a credit row with an account of its own, a PIX row by phone key, a QR-code row and a
// PIX row paid through Banco do Brasil; a supplier with an account and no key whose title's credit
// row has an agency that is no number; and a title whose supplier code has no supplier row. The
// titles are dated a hundred days back, out of the lists' default periods.
#include "hostdb/schema/demo_pix.h"

#include <string>
#include <tuple>

#include "hostdb/host_connection.h"
#include "hostdb/schema/demo_rows.h"

namespace hostdb::schema {

void loadPixDemo(HostConnection& conn, double today) {
    DemoRows entidade(conn, "KORVA_VEN__ENTIDADE", {"ID_ENTIDADE", "RAZAO_SOCIAL", "ATIVA"});
    entidade.add({40001, "Laticínios Campo Alegre Ltda.", 1});
    entidade.add({40002, "Marcenaria Boa Vista Ltda.", 1});
    DemoRows fornecedor(conn, "KORVA_MAT__FORNECEDOR",
                        {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "TIPO_PESSOA", "ID_ENTIDADE",
                         "SITUACAO", "CODIGO_BANCO", "CODIGO_AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE_FORNECEDOR",
                         "DIGITO_CONTA_CORRENTE", "TIPO_CHAVE", "CHAVE_PIX", "TIPO_CONTA"});
    fornecedor.add({7541, "Laticínios Campo Alegre Ltda.", "Campo Alegre", "75410000000149", "J", 40001, "A", 1, 1200,
                    "1", 300400, "9", "02", "FINANCEIRO@CAMPOALEGRE.COM.BR", "1"});
    fornecedor.add({7542, "Marcenaria Boa Vista Ltda.", "Boa Vista", "75420000000120", "J", 40002, "A", 237, 450, "7",
                    99001, "3", text::Variant(), text::Variant(), "1"});

    // The titles, copied from the demo's first title; 7559 has no supplier row.
    for (const auto& [key, supplier, value, number] :
         {std::tuple{2001, 7541, 900.0, "PIX-2001"}, std::tuple{2002, 7542, 400.0, "PIX-2002"},
          std::tuple{2003, 7559, 250.0, "PIX-2003"}})
        CopiaPrimeiroTitulo(conn, key, supplier, today - 100, today + 20, value, number);

    DemoRows linha(conn, "KORVA_FIN__TITULO_PAGAR_MODALIDADE",
                   {"ID_TITULO_PAGAR_MODALIDADE",
                    "SEQUENCIAL_TITULO_PAGAR",
                    "VALOR",
                    "MODALIDADE_PAGAMENTO",
                    "DESCRICAO_MODALIDADE",
                    "CODIGO_BANCO_MODALIDADE",
                    "CODIGO_BANCO_FORNECEDOR",
                    "CODIGO_AGENCIA_FORNECEDOR",
                    "DIGITO_AGENCIA_FORNECEDOR",
                    "CONTA_CORRENTE_FORNECEDOR",
                    "DIGITO_CONTA_FORNECEDOR",
                    "TIPO_CONTA",
                    "FINALIDADE_DOC",
                    "TIPO_CHAVE",
                    "CHAVE_PIX",
                    "PIX_QRCODE",
                    "CODIGO_INDICE",
                    "PAGAMENTO_FGTS",
                    "VALOR_RECEITA_BRUTA_ACUMULADA",
                    "VALOR_OUTRAS_ENTIDADES"});
    const text::Variant nulo;
    linha.add({40001, 2001, 300.0,  "01", "Crédito Conta Corrente",
               237,   341,  "0321", "5",  "0777001",
               "2",   "01", nulo,   nulo, nulo,
               nulo,  1,    0,      0,    0});
    linha.add({40002, 2001, 300.0, "45", "Transferências via PIX", 341,  nulo, nulo, nulo, nulo,
               nulo,  "01", "20",  "01", "+5511987654321",         nulo, 1,    0,    0,    0});
    linha.add({40003,
               2001,
               200.0,
               "47",
               "Pix QR-Code",
               237,
               nulo,
               nulo,
               nulo,
               nulo,
               nulo,
               "01",
               "01",
               "02",
               "QR@CAMPOALEGRE.COM.BR",
               "00020126580014BR.GOV.BCB.PIX0136CAMPOALEGRE",
               1,
               0,
               0,
               0});
    linha.add({40004, 2001, 100.0,  "45", "Transferências via PIX",
               1,     104,  "2020", nulo, "123456",
               "0",   "01", "20",   "04", "9F1C2D3E",
               nulo,  1,    0,      0,    0});
    linha.add({40005, 2002, 400.0,  "01", "Crédito Conta Corrente",
               237,   237,  "12-3", nulo, "99001",
               "3",   "01", nulo,   nulo, nulo,
               nulo,  1,    0,      0,    0});
}

}  // namespace hostdb::schema
