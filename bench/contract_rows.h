/*
 * Fills a database by arithmetic alone: company, bank, operation, dates and amounts of a contract
 * follow from its number, so the same count yields the same rows and a benchmark can foretell how
 * many its query returns. Fixed reference rows go in first, and the contract loop then points at
 * them by recomputing their ids instead of querying for them. The numbering in the two places has
 * to change together, or contracts would name accounts and products that do not exist. The caller
 * owns the returned connection and must keep it while anything still uses a raw pointer taken from
 * it.
 */
#pragma once
// The contract list's database of N contracts, shared by the benchmarks that time the list: 3N
// invoice links (an invoice each, a contract's three invoices on one sales order, one link in three
// received) and two movements per contract (an expense and a bank movement), dated over a year from
// kFirstDay, for three companies and three banks. Built in one transaction of prepared inserts, in
// memory or into a database file (`file`) that korva-host opens.
#include <memory>
#include <string>

#include "bench_rows.h"
#include "hostdb/host_connection.h"
#include "hostdb/schema.h"

namespace bench {

constexpr double kFirstDay = 46000;  // 2025-12-09
// Contract dates add key % kDays, so the offsets run from 0 to 364 and the last date is 46364;
// contract 365 starts again on kFirstDay. A search from kFirstDay to kFirstDay + kDays therefore
// covers them all.
constexpr int kDays = 365;

inline std::unique_ptr<hostdb::HostConnection> buildContracts(int contracts, const std::string& file = ":memory:") {
    using text::Variant;
    auto host = hostdb::HostConnection::open(file, "KORVA");
    hostdb::createSchema(*host);
    sqlite3* db = host->handle();
    // Without an open transaction SQLite would commit after every single insert, which is slow for
    // a database file.
    host->executeNative("BEGIN");
    {
        // The Rows live in an inner block so that they are destroyed before COMMIT runs. Index 1
        // serves the bank accounts; contracts, orders and receivables carry index 2 as a literal
        // in their INSERTs.
        Rows indice(db, "INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (?, ?, ?)");
        indice.add(1, "Real", "R$");
        indice.add(2, "Dólar Americano", "US$");
        Rows empresa(db, "INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (?, ?)");
        Rows usuario(db, "INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', ?)");
        Rows banco(db, "INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (?, ?)");
        Rows agencia(db,
                     "INSERT INTO KORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (?, ?, 'Centro')");
        Rows conta(
            db,
            "INSERT INTO KORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, CODIGO_EMPRESA, "
            "SEQUENCIAL_AGENCIA, CODIGO_INDICE) VALUES (?, ?, 'Conta movimento', ?, ?, 1)");
        Rows contabil(db,
                      "INSERT INTO KORVA_FIS__CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA) "
                      "VALUES (?, 1102, 'Adiantamentos de contratos de câmbio', ?)");
        Rows produto(
            db,
            "INSERT INTO KORVA_FIN__PRODUTO_FINANCEIRO (ID_PRODUTO_FINANCEIRO, DESCRICAO, OPERACAO, CODIGO_BANCO, "
            "SEQUENCIAL_CONTA_CORRENTE, INICIO_VIGENCIA) VALUES (?, ?, ?, ?, ?, ?)");
        for (int company = 1; company <= 3; ++company) {
            empresa.add(company, "Empresa " + std::to_string(company));
            usuario.add(company);
            contabil.add(company, company);
        }
        for (int bank = 1; bank <= 3; ++bank) {
            banco.add(bank, "Banco " + std::to_string(bank));
            agencia.add(bank, bank);
            for (int company = 1; company <= 3; ++company) {
                // Company in the tens, bank in the units: company 3 with bank 2 gives account 32.
                // Bank numbers must stay below ten, since bank 11 of company 1 would clash with
                // bank 1 of company 2.
                const int account = company * 10 + bank;
                conta.add(account, std::to_string(10000 + account), company, bank);
                int k = 0;
                // A product id appends the position in this list to the account, so account 32
                // gets 320 to 322. The order has to match kOperations below, because a contract
                // picks its product by the same position.
                for (const char* op : {"CP", "ACC", "ACE"})
                    produto.add(account * 10 + k++, std::string(op) + " " + std::to_string(account), op, bank, account,
                                day(kFirstDay - 30));
            }
        }
        // Contracts and movements refer to these rows by literals in their INSERTs: 201 for the
        // bank history, 3 for the cost object.
        host->executeNative(
            "INSERT INTO KORVA_FIN__ESPECIE_MOVIMENTO VALUES (2, 'Débito', 'D');"
            "INSERT INTO KORVA_FIN__HISTORICO_BANCARIO VALUES (201, 'Tarifa bancária de câmbio', 2);"
            "INSERT INTO KORVA_GER__OBJETO_CUSTO VALUES (3, 'Financeiro', 1);");

        Rows contrato(
            db,
            "INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, OPERACAO, "
            "CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO, DATA_ENTREGA_DOCUMENTOS, DATA_VALIDADE, "
            "SEQUENCIAL_CONTA_CORRENTE, CODIGO_CONTA_CONTABIL, CODIGO_HISTORICO, DATA_CREDITO, CODIGO_OBJETO_CUSTO, "
            "ID_PRODUTO_FINANCEIRO, VALOR_DESAGIO) VALUES (?, ?, ?, ?, ?, 2, ?, ?, ?, ?, ?, ?, ?, 201, ?, 3, ?, ?)");
        Rows ordem(db,
                   "INSERT INTO KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, CODIGO_INDICE, DATA) VALUES "
                   "(?, ?, 2, ?)");
        Rows invoice(
            db,
            "INSERT INTO KORVA_VEN__INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, DATA_EMISSAO, VALOR_TOTAL) "
            "VALUES (?, ?, ?, ?, ?)");
        Rows vinculo(
            db,
            "INSERT INTO KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, "
            "ID_INVOICE, CODIGO_EMPRESA, DATA_CRIACAO, USUARIO_CRIACAO, DATA_MOVIMENTO, VALOR, DATA_LIQUIDACAO, "
            "TAXA_CONVERSAO) VALUES (?, ?, ?, ?, ?, 'KORVA', ?, ?, ?, ?)");
        Rows receber(db,
                     "INSERT INTO KORVA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
                     "DATA_EMISSAO, VALOR, CODIGO_INDICE) VALUES (?, ?, ?, ?, ?, 2)");
        Rows recebimento(
            db,
            "INSERT INTO KORVA_FIN__RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO, "
            "SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, VALOR, TAXA_CAMBIO) VALUES (?, ?, ?, ?, ?, 5.1)");
        Rows relacionamento(db,
                            "INSERT INTO KORVA_FIN__RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEBER, "
                            "SEQUENCIAL_TITULO_RECEBER) VALUES (?, ?)");
        Rows movimento(
            db,
            "INSERT INTO KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO (ID_CONTRATO_CAMBIO_MOVIMENTO, ID_CONTRATO_CAMBIO, "
            "SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPENHO, CODIGO_HISTORICO, DATA, VALOR, TIPO) "
            "VALUES (?, ?, ?, 4101, 201, ?, ?, ?)");
        static const char* const kOperations[] = {"P", "C", "E"};
        for (int key = 1; key <= contracts; ++key) {
            // The divisors 1, 3 and 9 make 27 consecutive keys run through every mix of company,
            // bank and operation. Key 14 gives company 1 + 2 = 3, bank 1 + 4 % 3 = 2 and op 1,
            // hence operation C, account 32 and product 321.
            const int company = 1 + key % 3, bank = 1 + (key / 3) % 3, op = (key / 9) % 3;
            const int account = company * 10 + bank;
            const double dated = kFirstDay + key % kDays;
            const double value = 50000.0 + (key % 46) * 10000.0;
            // Rows binds by position, so the values must keep the order of the question marks; the
            // literals 2, 201 and 3 take none. VALOR_DESAGIO is zero for operation P and 2% of the
            // value for the other two.
            contrato.add(key, company, std::to_string(100000000 + key), kOperations[op], bank, day(dated), value,
                         5.1 + (key % 17) * 0.01, day(dated + 15), day(dated + 180), account, company, day(dated + 2),
                         account * 10 + op, op == 0 ? 0.0 : value * 0.02);
            ordem.add(key, company, day(dated - 10));
            for (int l = 0; l < 3; ++l) {
                // Three consecutive ids per contract: key 14 owns 42 to 44 and key 15 begins at
                // 45. The number is both invoice and link id, and for the received link also the
                // id of its receivable, receipt and relation.
                const int link = key * 3 + l;
                // Three links of a quarter each leave a quarter of the contract unlinked: key 14
                // is worth 190,000 and links 3 x 47,500, with 47,500 still open.
                const double linkValue = value / 4;
                invoice.add(link, "INV-" + std::to_string(link), key, day(dated), linkValue);
                const bool received = l == 0;
                vinculo.add(link, key, link, company, day(dated + l), day(dated + l), linkValue,
                            received ? day(dated + 20) : Variant(), received ? Variant(5.2) : Variant());
                if (received) {
                    receber.add(link, company, "CR-" + std::to_string(link), day(dated + l), linkValue);
                    recebimento.add(link, link, link, day(dated + 20), linkValue);
                    relacionamento.add(link, link);
                }
            }
            // Two ids per contract, 28 and 29 for key 14, so neighbouring contracts do not
            // collide.
            movimento.add(key * 2, key, account, day(dated + 2), 150.0 + key % 50, "D");
            movimento.add(key * 2 + 1, key, account, day(dated + 2), value * 2.5, "M");
        }
    }
    host->executeNative("COMMIT");
    return host;
}

}  // namespace bench
