// The payee, incoming-invoice, compensation, conversion and cancelled-settlement rows of the
// demo, all of company 3 and of one supplier with a company and a person payee account: an ACC
// dated 15/02/2019 (so that a month's search lists it alone) with its automatic title, a loose
// title to choose a payee for and a title paying due dates of two invoices (one with an
// attachment, one without); a title of its own invoice, one paying a cattle settlement of two
// invoices; advance titles compensated by each kind and one untouched; a conversion of two titles
// into one; cancelled settlements. Keys: titles 1651-1666, suppliers and entities 7351-7353,
// invoices 9151-9157, every other row 28001 on.
#include "hostdb/schema/demo_favorecido.h"

#include <initializer_list>
#include <string>

#include "hostdb/host_connection.h"
#include "hostdb/packages/support.h"
#include "platform/text/format.h"

namespace hostdb::schema {

namespace {

using text::Variant;

// One prepared INSERT, run once per row.
class Linhas {
public:
    Linhas(HostConnection& conn, const std::string& table, std::initializer_list<const char*> columns)
        : sql_(conn.handle(), statement(table, columns).c_str()), count_(int(columns.size())) {}
    void add(std::initializer_list<Variant> values) {
        if (int(values.size()) != count_) throw db::DatabaseError("demo data: wrong number of values");
        sql_.reset();
        int i = 1;
        for (const Variant& v : values) sql_.bind(i++, v);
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

Variant dia(double d) { return text::DateTime{d}; }

constexpr int kEmpresa = 3, kReal = 1, kFornecedor = 7351, kContrato = 28001, kEmpenho = 4101;
// The occurrence that records an advance compensated by hand.
constexpr int kOcorrenciaAdiantamento = 28001;

}  // namespace

void loadFavorecidoDemo(HostConnection& conn, double today) {
    // The supplier and its two payees, a company and a person, with their accounts at the supplier.
    Linhas entidade(conn, "KORVA_VEN__ENTIDADE", {"ID_ENTIDADE", "RAZAO_SOCIAL", "ATIVA"});
    Linhas fornecedor(
        conn, "KORVA_MAT__FORNECEDOR",
        {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "TIPO_PESSOA", "ID_ENTIDADE", "SITUACAO",
         "CODIGO_BANCO", "CODIGO_AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_CORRENTE"});
    struct Pessoa {
        int codigo;
        const char* nome;
        const char* fantasia;
        const char* documento;
        const char* tipo;
    };
    const Pessoa pessoas[] = {
        {7351, "Cooperativa Agrícola Serra Verde Ltda.", "Serra Verde", "45678123000190", "J"},
        {7352, "Transportes Rio Claro Ltda.", "Rio Claro", "56789234000181", "J"},
        {7353, "João Batista Moreira", "João Moreira", "12345678909", "F"},
    };
    for (const Pessoa& p : pessoas) {
        entidade.add({p.codigo, p.nome, 1});
        fornecedor.add({p.codigo, p.nome, p.fantasia, p.documento, p.tipo, p.codigo, "A", 1, 3100 + p.codigo % 100, "0",
                        60000 + p.codigo, "1"});
    }
    Linhas conta(conn, "KORVA_FIN__CONTA_CORRENTE_ENTIDADE",
                 {"ID_CONTA_CORRENTE_ENTIDADE", "ID_ENTIDADE", "ID_ENTIDADE_FAVORECIDO", "TIPO_PESSOA", "CNPJ_CPF",
                  "CODIGO_BANCO", "CODIGO_AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE", "DIGITO_CONTA", "ATIVA"});
    conta.add({28001, kFornecedor, 7352, "J", "56789234000181", 341, "1234", "5", "10021", "0", 1});
    conta.add({28002, kFornecedor, 7353, "F", "12345678909", 237, "0771", "3", "552201", "9", 1});

    // The contract: a copy of demo contract 2 (an ACC of company 3), dated apart.
    const double assinado = text::encodeDate(2019, 2, 15).days;
    conn.executeNative(
        "INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, OPERACAO, "
        "CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO, DATA_ENTREGA_DOCUMENTOS, DATA_VALIDADE, "
        "SEQUENCIAL_CONTA_CORRENTE, CODIGO_CONTA_CONTABIL, CODIGO_HISTORICO, DATA_CREDITO, VALOR_DESAGIO, "
        "CODIGO_OBJETO_CUSTO, ID_PRODUTO_FINANCEIRO) "
        "SELECT " +
        std::to_string(kContrato) + ", CODIGO_EMPRESA, 'FV280001', OPERACAO, CODIGO_BANCO, MOEDA, " +
        std::to_string(assinado) + ", VALOR_TOTAL, VALOR_CAMBIO, " + std::to_string(assinado + 15) + ", " +
        std::to_string(assinado + 180) + ", SEQUENCIAL_CONTA_CORRENTE, CODIGO_CONTA_CONTABIL, CODIGO_HISTORICO, " +
        std::to_string(assinado + 2) +
        ", VALOR_DESAGIO, CODIGO_OBJETO_CUSTO, ID_PRODUTO_FINANCEIRO FROM KORVA_FIN__CONTRATO_CAMBIO "
        "WHERE ID_CONTRATO_CAMBIO = 2");
    // Its currency's value on its date: its own rate.
    conn.executeNative(
        "INSERT INTO KORVA_FIN__MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) SELECT MOEDA, DATA_CONTRATO, "
        "VALOR_CAMBIO "
        "FROM KORVA_FIN__CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = " +
        std::to_string(kContrato));

    // The invoices: 9151 paid by two titles' due dates and with an attachment, 9152 by one due date
    // of 1653, 9153 by its own title, 9154 and 9155 by a cattle settlement, 9156 by a due date of
    // an advance, 9157 an advance's own invoice.
    Linhas categoria(conn, "KORVA_MAT__CATEGORIA_NOTA_ENTRADA", {"ID_CATEGORIA_NOTA_ENTRADA", "NUMERO", "DESCRICAO"});
    categoria.add({28001, 1, "Mercadoria para revenda"});
    categoria.add({28002, 4, "Gado para abate"});
    Linhas nota(conn, "KORVA_MAT__NOTA_ENTRADA",
                {"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "NOTA_ENTRADA", "ESPECIE", "SERIE",
                 "DATA_ENTRADA", "DATA_EMISSAO", "ID_CATEGORIA_NOTA_ENTRADA", "VALOR_TOTAL", "ORIGEM"});
    struct Nota {
        int chave, numero;
        int categoria;
        double valor;
    };
    const Nota notas[] = {{9151, 71510, 28001, 4000.00}, {9152, 71520, 28001, 1000.00}, {9153, 71530, 28001, 2500.00},
                          {9154, 71540, 28002, 6000.00}, {9155, 71550, 28002, 4000.00}, {9156, 71560, 28001, 2000.00},
                          {9157, 71570, 28001, 1500.00}};
    for (const Nota& n : notas)
        nota.add({n.chave, kEmpresa, kFornecedor, n.numero, "NFE", "1", dia(today - 12), dia(today - 14), n.categoria,
                  n.valor, "M"});
    Linhas ordem(conn, "KORVA_MAT__ORDEM_COMPRA_ENTREGUE",
                 {"ID_ORDEM_COMPRA_ENTREGUE", "SEQUENCIAL_NOTA_ENTRADA", "ID_ORDEM_COMPRA"});
    ordem.add({28001, 9153, 5502});
    ordem.add({28002, 9153, 5501});
    ordem.add({28003, 9151, 5490});

    // The titles: key, origin, value, due in days, number, invoice, contract, supplier advance.
    Linhas titulo(conn, "KORVA_FIN__TITULO_PAGAR",
                  {"SEQUENCIAL_TITULO_PAGAR",
                   "ORIGEM",
                   "SITUACAO_APROVACAO",
                   "CODIGO_EMPRESA",
                   "CODIGO_EMPRESA_LOCAL",
                   "CODIGO_INDICE",
                   "CODIGO_FORNECEDOR",
                   "VALOR",
                   "DATA_EMISSAO",
                   "DATA_VENCIMENTO_ORIGINAL",
                   "DATA_VENCIMENTO",
                   "NUMERO_TITULO",
                   "SEQUENCIAL_ESPECIE_TITULO",
                   "NUMERO_TITULO_BANCO",
                   "USUARIO_CRIACAO",
                   "CODIGO_USUARIO",
                   "MODALIDADE_PAGAMENTO",
                   "SEQUENCIAL_NOTA_ENTRADA",
                   "ID_CONTRATO_CAMBIO",
                   "ID_ADIANTAMENTO_FORNECEDOR",
                   "DATA_CRIACAO"});
    struct Titulo {
        int chave;
        const char* origem;
        double valor, vence;
        const char* numero;
        Variant nota, contrato, adiantamento;
    };
    const Titulo titulos[] = {
        {1651, "T", 11500.00, 30, "FV280001", {}, kContrato},
        {1652, "D", 1250.00, 20, "FV280001-1", {}, kContrato},
        {1653, "M", 3000.00, 25, "FV-NF-71510", 9151, kContrato},
        {1654, "M", 2000.00, 55, "FV-NF-71510/2", 9151},
        {1655, "M", 2500.00, 15, "FV-NF-71530", 9153},
        {1656, "M", 8500.00, 18, "FV-GADO-4471", 9154},
        {1657, "A", 3000.00, 10, "ADT-FV-1"},
        {1658, "A", 5000.00, 10, "ADT-FV-2", {}, {}, 28001},
        {1659, "A", 1800.00, 10, "ADT-FV-3"},
        {1660, "A", 2000.00, 10, "ADT-FV-4", 9157},
        {1661, "A", 4000.00, 10, "ADT-FV-5"},
        {1662, "D", 900.00, 12, "FV-DESP-62"},
        {1663, "D", 1100.00, 12, "FV-DESP-63"},
        {1664, "D", 1000.00, 40, "FV-CONV-64"},
        {1665, "D", 800.00, 40, "FV-CONV-65"},
        {1666, "O", 1400.00, 60, "FV-CONV-66"},
    };
    Linhas adiantamento(conn, "KORVA_FIN__ADIANTAMENTO_FORNECEDOR",
                        {"ID_ADIANTAMENTO_FORNECEDOR", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "DATA_ADIANTAMENTO",
                         "VALOR_ADIANTAMENTO"});
    // Its recorded value differs from the title's: the panel shows the title's.
    adiantamento.add({28001, kEmpresa, kFornecedor, dia(today - 10), 5200.00});
    for (const Titulo& t : titulos)
        titulo.add({t.chave,
                    t.origem,
                    "N",
                    kEmpresa,
                    kEmpresa,
                    kReal,
                    kFornecedor,
                    t.valor,
                    dia(today - 10),
                    dia(today + t.vence),
                    dia(today + t.vence),
                    t.numero,
                    2,
                    "BB-" + std::to_string(t.chave),
                    "KORVA",
                    1,
                    "00",
                    t.nota,
                    t.contrato,
                    t.adiantamento,
                    dia(today - 10 + 0.375)});
    conn.executeNative(
        "UPDATE KORVA_FIN__CONTRATO_CAMBIO SET SEQUENCIAL_TITULO_PAGAR = 1651 WHERE ID_CONTRATO_CAMBIO = " +
        std::to_string(kContrato));

    Linhas vencimento(conn, "KORVA_MAT__VENCIMENTOS_NOTA",
                      {"ID_VENCIMENTO_NOTA", "SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_TITULO_PAGAR", "DATA_VENCIMENTO",
                       "VALOR", "VALOR_PAGO"});
    vencimento.add({28001, 9151, 1653, dia(today + 25), 2000.00, 500.00});
    vencimento.add({28002, 9152, 1653, dia(today + 25), 1000.00, 0.0});
    vencimento.add({28003, 9151, 1654, dia(today + 55), 2000.00, 0.0});
    vencimento.add({28004, 9156, 1658, dia(today + 10), 2000.00, 2000.00});

    auto bytes = [](const char* texto) {
        return Variant(text::Blob(texto, texto + std::char_traits<char>::length(texto)));
    };
    Linhas anexoNota(conn, "KORVA_MAT__NOTA_ENTRADA_ANEXOS",
                     {"ID_NOTA_ENTRADA_ANEXOS", "SEQUENCIAL_NOTA_ENTRADA", "DESCRICAO", "NOME_ARQUIVO", "ARQUIVO"});
    anexoNota.add({28001, 9151, "DANFE da nota 71510", "danfe-71510.txt", bytes("Nota fiscal 71510\n")});

    // The cattle settlement of two invoices, paid by 1656, with what was advanced on it.
    Linhas acerto(conn, "KORVA_PEC__ACERTO",
                  {"ID_ACERTO", "CODIGO_EMPRESA", "DATA_ACERTO", "ID_ORDEM_COMPRA_GADO", "VALOR_ADIANTAMENTO"});
    acerto.add({28001, kEmpresa, dia(today - 5), 4471, 1500.00});
    Linhas forma(conn, "KORVA_PEC__ACERTO_FORMA_PAGAMENTO",
                 {"ID_ACERTO_FORMA_PAGAMENTO", "ID_ACERTO", "SEQUENCIAL_TITULO_PAGAR"});
    forma.add({28001, 28001, 1656});
    Linhas notaFiscal(conn, "KORVA_PEC__ACERTO_NOTA_FISCAL",
                      {"ID_ACERTO_NOTA_FISCAL", "ID_ACERTO", "SEQUENCIAL_NOTA_ENTRADA"});
    notaFiscal.add({28001, 28001, 9154});
    notaFiscal.add({28002, 28001, 9155});

    // The advances' cost rows (an advance compensates only with a distribution of a known code).
    Linhas custo(conn, "KORVA_FIN__CUSTO_TITULO_PAGAR",
                 {"ID_CUSTO_TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR", "CODIGO_EMPENHO", "VALOR"});
    int chaveCusto = 28001;
    for (int t : {1657, 1658, 1659, 1660, 1661})
        for (const Titulo& x : titulos)
            if (x.chave == t) custo.add({chaveCusto++, t, kEmpenho, x.valor});

    // 1658: 700 of a 1200 refund received, and its due date of 9156 paid.
    Linhas receber(conn, "KORVA_FIN__TITULO_RECEBER",
                   {"SEQUENCIAL_TITULO_RECEBER", "CODIGO_EMPRESA", "NUMERO_TITULO", "DATA_EMISSAO", "DATA_VENCIMENTO",
                    "VALOR", "CODIGO_INDICE"});
    receber.add({28001, kEmpresa, "RES-ADT-FV-2", dia(today - 8), dia(today + 20), 1200.00, kReal});
    Linhas resarcimento(
        conn, "KORVA_FIN__ADIANTAMENTO_RESARCIMENTO",
        {"ID_ADIANTAMENTO_RESARCIMENTO", "ID_ADIANTAMENTO_FORNECEDOR", "SEQUENCIAL_TITULO_RECEBER", "VALOR"});
    resarcimento.add({28001, 28001, 28001, 1200.00});
    // The receipt goes through a movement of the demo's contract, as receipts do.
    Linhas movimento(conn, "KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO",
                     {"ID_MOVIMENTO_CONTRATO_CAMBIO", "ID_CONTRATO_CAMBIO", "CODIGO_EMPRESA", "DATA_MOVIMENTO", "VALOR",
                      "DATA_CRIACAO", "USUARIO_CRIACAO"});
    movimento.add({28001, kContrato, kEmpresa, dia(today - 6), 700.00, dia(today - 6 + 0.4), "KORVA"});
    Linhas recebimento(conn, "KORVA_FIN__RECEBIMENTO_FATURA",
                       {"ID_RECEBIMENTO_FATURA", "ID_MOVIMENTO_CONTRATO_CAMBIO", "SEQUENCIAL_TITULO_RECEBER",
                        "DATA_RECEBIMENTO", "VALOR"});
    recebimento.add({28001, 28001, 28001, dia(today - 6), 700.00});

    // 1659: compensated by hand, through the company's advance occurrence.
    Linhas ocorrencia(conn, "KORVA_FIN__OCORRENCIA_PAGAR",
                      {"ID_OCORRENCIA_PAGAR", "DESCRICAO", "TIPO_COMPLEMENTO", "CAMPO_MODIFICACAO", "TIPO_MODIFICACAO",
                       "ATUALIZA_TITULO", "COMPLEMENTO"});
    ocorrencia.add({kOcorrenciaAdiantamento, "Compensação de adiantamento", Variant(), Variant(), Variant(), 0, 0});
    conn.executeNative("UPDATE KORVA_FIN__PARAMETROS SET OCORRENCIA_ADIANTAMENTO = " +
                       std::to_string(kOcorrenciaAdiantamento) + " WHERE CODIGO_EMPRESA = " + std::to_string(kEmpresa));
    Linhas historico(conn, "KORVA_FIN__HISTORICO_OCORRENCIA",
                     {"ID_HISTORICO_OCORRENCIA", "SEQUENCIAL_TITULO_PAGAR", "ID_OCORRENCIA_PAGAR", "DATA", "USUARIO",
                      "COMPLEMENTO", "DATA_CRIACAO"});
    historico.add({28001, 1659, kOcorrenciaAdiantamento, dia(today - 4), "KORVA", ".", dia(today - 4 + 0.4)});

    // 1661 paid 1662 and 1663.
    Linhas pago(conn, "KORVA_FIN__PAGAMENTO_TIT_COM_ADIANTAMENTO",
                {"ID_PAGAMENTO_TIT_COM_ADIANTAMENTO", "SEQUENCIAL_TITULO_ADIANTAMENTO", "SEQUENCIAL_TITULO_PAGAR",
                 "VALOR_PAGO", "DATA_PAGAMENTO", "USUARIO"});
    pago.add({28001, 1661, 1662, 900.00, dia(today - 3), "KORVA"});
    pago.add({28002, 1661, 1663, 1100.00, dia(today - 3), "KORVA"});

    // 1664 (600 of it) and 1665 converted into 1666.
    Linhas conversao(conn, "KORVA_FIN__CONVERSAO_TITULO_PAGAR",
                     {"SEQUENCIAL_CONVERSAO", "CODIGO_EMPRESA", "DATA_CONVERSAO", "USUARIO"});
    conversao.add({28001, kEmpresa, dia(today - 9), "KORVA"});
    Linhas item(conn, "KORVA_FIN__ITEM_CONVERSAO_PAGAR",
                {"SEQUENCIAL_ITEM_CONVERSAO", "SEQUENCIAL_CONVERSAO", "SEQUENCIAL_TITULO_ORIGEM",
                 "SEQUENCIAL_TITULO_DESTINO", "VALOR"});
    item.add({28001, 28001, 1664, 1666, 600.00});
    item.add({28002, 28001, 1665, 1666, 800.00});

    // Two settlements of the contract's loose title cancelled, and one of a receivable.
    Linhas cancelamento(
        conn, "KORVA_FIN__HISTORICO_CANCELAMENTO_LIQUIDA",
        {"ID_HISTORICO_CANCELAMENTO_LIQUIDA", "TIPO", "ID_DOCUMENTO", "DATA_CRIACAO", "USUARIO", "DATA", "VALOR"});
    cancelamento.add({28001, "P", 1652, dia(today - 6 + 0.6), "KORVA", dia(today - 7), 1250.00});
    cancelamento.add({28002, "P", 1652, dia(today - 2 + 0.45), "TESOURARIA", dia(today - 3), 1250.00});
    cancelamento.add({28003, "R", 1652, dia(today - 1 + 0.5), "KORVA", dia(today - 1), 99.00});
}

}  // namespace hostdb::schema
