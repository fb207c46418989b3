// Contracts whose tab of payable titles has more to show than the automatic title: an ACC of the
// branch (company 2, whose numbers have no mask) numbered with a "-" of its own and an ACE of
// company 3, each with linked titles of origins D, M and A numbered in the contract's scheme and
// not; an open expense title of company 3 linked to its ACC 2, which no other contract may take;
// and a user who may write titles but not of the species "TIT". They are dated a hundred days
// back, out of the lists' default periods.
#include "hostdb/schema/demo_contract_titles.h"

#include <string>

#include "hostdb/host_connection.h"
#include "hostdb/packages/support.h"

namespace hostdb::schema {

namespace {

int next(HostConnection& conn, const char* table, const char* key) {
    packages::Sql max(conn.handle(), (std::string("SELECT coalesce(max(") + key + "), 0) FROM " + table).c_str());
    max.step();
    return int(*max.number(0)) + 1;
}

std::string n(double v) { return std::to_string(v); }
std::string n(int v) { return std::to_string(v); }

}  // namespace

void loadContractTitlesDemo(HostConnection& conn, double today) {
    // Keys of their own, apart from the other demo rows, so that flows can name them.
    const int contract = 101;
    int title = 1401;

    // A copy of a contract of the company and operation (8: an ACC of company 2, 6: an ACE of 3).
    auto newContract = [&](int key, int model, const char* number) {
        conn.executeNative(
            "INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, OPERACAO, "
            "CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO, DATA_ENTREGA_DOCUMENTOS, DATA_VALIDADE, "
            "SEQUENCIAL_CONTA_CORRENTE, CODIGO_CONTA_CONTABIL, CODIGO_HISTORICO, DATA_CREDITO, VALOR_DESAGIO, "
            "CODIGO_OBJETO_CUSTO, ID_PRODUTO_FINANCEIRO) "
            "SELECT " +
            n(key) + ", CODIGO_EMPRESA, '" + number + "', OPERACAO, CODIGO_BANCO, MOEDA, " + n(today - 100) +
            ", VALOR_TOTAL, VALOR_CAMBIO, " + n(today - 85) + ", " + n(today + 80) +
            ", SEQUENCIAL_CONTA_CORRENTE, CODIGO_CONTA_CONTABIL, CODIGO_HISTORICO, " + n(today - 98) +
            ", VALOR_DESAGIO, CODIGO_OBJETO_CUSTO, ID_PRODUTO_FINANCEIRO FROM KORVA_FIN__CONTRATO_CAMBIO "
            "WHERE ID_CONTRATO_CAMBIO = " +
            n(model));
    };
    // A title of the contract, copied from the model contract's automatic title.
    auto newTitle = [&](int key, int model, const std::string& number, const char* origin, const std::string& linkedTo,
                        double value) {
        conn.executeNative(
            "INSERT INTO KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO, "
            "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, "
            "CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_INDICE, NUMERO_TITULO_BANCO, USUARIO_CRIACAO, "
            "CODIGO_USUARIO, MODALIDADE_PAGAMENTO, ID_CONTRATO_CAMBIO, SITUACAO_APROVACAO, DATA_CRIACAO) "
            "SELECT " +
            n(key) + ", T.CODIGO_FORNECEDOR, " + n(today - 95) + ", " + n(today + 20) + ", " + n(today + 20) + ", " +
            n(value) + ", '" + number + "', T.SEQUENCIAL_ESPECIE_TITULO, '" + origin +
            "', T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_INDICE, '.', 'KORVA', 1, '00', " + linkedTo +
            ", 'N', " + n(today - 95) +
            " FROM KORVA_FIN__TITULO_PAGAR T JOIN KORVA_FIN__CONTRATO_CAMBIO C ON C.SEQUENCIAL_TITULO_PAGAR = "
            "T.SEQUENCIAL_TITULO_PAGAR WHERE C.ID_CONTRATO_CAMBIO = " +
            n(model));
    };

    struct Linked {
        const char* suffix;  // after the contract number; starting with a letter: the whole number
        const char* origin;
        double value;
    };
    struct Contract {
        int model;
        const char* number;
        Linked linked[3];
    };
    const Contract contracts[] = {
        {8, "2024-015", {{"-1", "D", 1250.0}, {"-2", "M", 830.4}, {"NF-3321", "A", 400.0}}},
        {6, "EX300400", {{"-1", "D", 610.0}, {"-4", "A", 2200.0}, {"FAT-88", "M", 95.9}}},
    };
    int key = contract;
    for (const Contract& c : contracts) {
        newContract(key, c.model, c.number);
        const int automatic = title++;
        newTitle(automatic, c.model, c.number, "T", n(key), 11500.0);
        conn.executeNative("UPDATE KORVA_FIN__CONTRATO_CAMBIO SET SEQUENCIAL_TITULO_PAGAR = " + n(automatic) +
                           " WHERE ID_CONTRATO_CAMBIO = " + n(key));
        for (const Linked& l : c.linked) {
            const std::string number = l.suffix[0] == '-' ? std::string(c.number) + l.suffix : l.suffix;
            newTitle(title++, c.model, number, l.origin, n(key), l.value);
        }
        ++key;
    }
    // An open expense title already linked (to contract 2): the link of another contract refuses it.
    newTitle(title++, 2, "DESP-7", "D", "2", 310.0);

    // TESOURARIA writes titles of every company but only of the species "DUP".
    conn.executeNative(
        "INSERT INTO KORVA__USUARIO (USUARIO, CODIGO_USUARIO, NOME, NO_INSERT, NO_UPDATE, NO_DELETE) "
        "VALUES ('TESOURARIA', 5, 'Tesouraria', 0, 0, 0);"
        "INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('TESOURARIA', 1), ('TESOURARIA', 2), "
        "('TESOURARIA', 3);"
        "INSERT INTO KORVA_FIN__ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (1, 'TESOURARIA');");
    conn.executeNative(
        "INSERT INTO KORVA_RH__FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR, "
        "ALTERAR_DISTRIBUICAO) VALUES (" +
        n(next(conn, "KORVA_RH__FUNCIONARIO", "ID_FUNCIONARIO")) + ", 'Tesouraria', 'TESOURARIA', 1, 0)");
}

}  // namespace hostdb::schema
