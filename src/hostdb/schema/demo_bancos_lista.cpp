// Modality rows at Banrisul, Sofisa, Sicoob and Safra, the paying banks whose modality list comes
// from the host's views: four suppliers with their bank data (the Banrisul one with an e-mail PIX
// key, the Sofisa one with a phone key), each with a title of 2 000.00 whose rows pay in credit,
// collection, tax and PIX codes; the Safra title has a collection row with document type "NF".
// The titles are dated a hundred days back, out of the lists' default periods.
#include "hostdb/schema/demo_bancos_lista.h"

#include <string>

#include "hostdb/host_connection.h"
#include "hostdb/schema/demo_rows.h"

namespace hostdb::schema {

void loadBancosListaDemo(HostConnection& conn, double today) {
    using text::Variant;
    const Variant nulo;
    auto texto = [](const char* s) { return s ? Variant(s) : Variant(); };
    DemoRows entidade(conn, "KORVA_VEN__ENTIDADE", {"ID_ENTIDADE", "RAZAO_SOCIAL", "ATIVA"});
    DemoRows fornecedor(conn, "KORVA_MAT__FORNECEDOR",
                        {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "TIPO_PESSOA", "ID_ENTIDADE",
                         "SITUACAO", "CODIGO_BANCO", "CODIGO_AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE_FORNECEDOR",
                         "DIGITO_CONTA_CORRENTE", "TIPO_CHAVE", "CHAVE_PIX", "TIPO_CONTA"});
    struct Fornecedor {
        int codigo, entidade;
        const char* nome;
        const char* fantasia;
        const char* cnpj;
        int banco, agencia, conta;
        const char* tipoChave;
        const char* chave;
    };
    const Fornecedor fornecedores[] = {
        {7521, 36001, "Transportes Guaíba Ltda.", "Guaíba", "75210000000115", 41, 100, 3504112, "02",
         "pix@guaiba.com.br"},
        {7522, 36002, "Embalagens Sofisa Sul Ltda.", "Sul Embalagens", "75220000000104", 637, 1, 1203344, "04",
         "+5551999990001"},
        {7523, 36003, "Cooperativa Agro Coxilha", "Coxilha", "75230000000187", 756, 3008, 40556, nullptr, nullptr},
        {7524, 36004, "Frigorífico Campos Gerais S.A.", "Campos Gerais", "75240000000168", 422, 15, 9901234, nullptr,
         nullptr},
    };
    for (const Fornecedor& f : fornecedores) {
        entidade.add({f.entidade, f.nome, 1});
        fornecedor.add({f.codigo, f.nome, f.fantasia, f.cnpj, "J", f.entidade, "A", f.banco, f.agencia, "1", f.conta,
                        "7", texto(f.tipoChave), texto(f.chave), "1"});
    }
    // The titles, copied from the demo's first title.
    for (int i = 0; i < 4; ++i) {
        const std::string chave = std::to_string(1851 + i);
        CopiaPrimeiroTitulo(conn, 1851 + i, 7521 + i, today - 100, today + 20, 2000, "LST-" + chave);
    }
    DemoRows linha(conn, "KORVA_FIN__TITULO_PAGAR_MODALIDADE",
                   {"ID_TITULO_PAGAR_MODALIDADE",
                    "SEQUENCIAL_TITULO_PAGAR",
                    "VALOR",
                    "MODALIDADE_PAGAMENTO",
                    "DESCRICAO_MODALIDADE",
                    "CODIGO_BANCO_MODALIDADE",
                    "CODIGO_BANCO_FORNECEDOR",
                    "CODIGO_AGENCIA_FORNECEDOR",
                    "CONTA_CORRENTE_FORNECEDOR",
                    "DIGITO_CONTA_FORNECEDOR",
                    "TIPO_PESSOA_FAVORECIDO",
                    "CODIGO_COMPENSACAO",
                    "FINALIDADE_DOC",
                    "COMP_TIPO_SERVICO",
                    "FINALIDADE_TED",
                    "INDICATIVO_FORMA_PAGAMENTO",
                    "TIPO_DOCUMENTO",
                    "CODIGO_BARRA_BOLETO",
                    "DATA_VENCIMENTO_BOLETO",
                    "DATA_PAGAMENTO_BOLETO",
                    "VALOR_DOCUMENTO",
                    "CODIGO_RECEITA_TRIBUTO",
                    "NUMERO_REFERENCIA_TRIBUTO",
                    "TIPO_CONTRIBUINTE",
                    "ID_CONTRIBUINTE",
                    "NOME_CONTRIBUINTE",
                    "ID_PARAMETRO_PAGAMENTO_INSS",
                    "VALOR_RECEITA_BRUTA_ACUMULADA",
                    "TIPO_CHAVE",
                    "CHAVE_PIX",
                    "CODIGO_INDICE",
                    "PAGAMENTO_FGTS",
                    "VALOR_OUTRAS_ENTIDADES"});
    const Variant vence = text::DateTime{today + 20}, paga = text::DateTime{today + 18};
    const char* const empresa = "12345678000195";
    const char* const razao = "Frigorífico Korva S.A.";
    auto credito = [&](int id, int titulo, double valor, const char* codigo, const char* descricao, int banco,
                       int bancoFornecedor, const char* agencia, const char* conta, const char* compensacao,
                       const char* indicativo, const char* tipoDocumento) {
        linha.add({id,
                   titulo,
                   valor,
                   codigo,
                   descricao,
                   banco,
                   bancoFornecedor,
                   agencia,
                   conta,
                   "7",
                   "J",
                   texto(compensacao),
                   banco == 422 ? nulo : Variant("20"),
                   banco == 422 ? nulo : Variant("01"),
                   banco == 422 ? nulo : Variant("5"),
                   indicativo,
                   texto(tipoDocumento),
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   1,
                   0,
                   0});
    };
    auto cobranca = [&](int id, int titulo, double valor, const char* codigo, const char* descricao, int banco,
                        const char* barra, const char* tipoDocumento) {
        linha.add({id,
                   titulo,
                   valor,
                   codigo,
                   descricao,
                   banco,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   "J",
                   nulo,
                   banco == 422 ? nulo : Variant("3"),
                   nulo,
                   nulo,
                   banco == 422 ? Variant("01") : nulo,
                   texto(tipoDocumento),
                   barra,
                   vence,
                   paga,
                   valor,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   1,
                   0,
                   0});
    };
    auto tributo = [&](int id, int titulo, double valor, const char* codigo, const char* descricao, int banco,
                       const char* receita, const char* referencia, const Variant& inss, const Variant& receitaBruta) {
        linha.add({id,
                   titulo,
                   valor,
                   codigo,
                   descricao,
                   banco,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   "J",
                   nulo,
                   "3",
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   nulo,
                   texto(receita),
                   texto(referencia),
                   "2",
                   empresa,
                   razao,
                   inss,
                   receitaBruta,
                   nulo,
                   nulo,
                   1,
                   0,
                   0});
    };
    auto pix = [&](int id, int titulo, double valor, const char* descricao, int banco, const char* compensacao,
                   const char* tipoChave, const char* chave) {
        linha.add({id,   titulo, valor, "45", descricao, banco, nulo, nulo, nulo, nulo, "J",  texto(compensacao),
                   "20", nulo,   nulo,  nulo, nulo,      nulo,  nulo, nulo, nulo, nulo, nulo, nulo,
                   nulo, nulo,   nulo,  nulo, tipoChave, chave, 1,    0,    0});
    };
    // Banrisul
    credito(36001, 1851, 500, "03", "DOC - Documento de Crédito", 41, 41, "0100", "3504112", "700", "01", nullptr);
    cobranca(36002, 1851, 450, "31", "Pagamento de Títulos de Outros Bancos", 41,
             "04195985000000450000012345678901234567890123", nullptr);
    tributo(36003, 1851, 300, "16", "Tributo - DARF Normal", 41, "5952", "10020030040050", nulo, nulo);
    pix(36004, 1851, 250, "Transferências via PIX", 41, "009", "02", "pix@guaiba.com.br");
    // Sofisa
    credito(36011, 1852, 600, "41", "TED - Outra Titularidade", 637, 637, "0001", "1203344", "018", "01", nullptr);
    cobranca(36012, 1852, 450, "30", "Liquidação de Títulos do Próprio Banco", 637,
             "63797985000000450009876543210987654321000012", nullptr);
    tributo(36013, 1852, 200, "17", "Tributo - GPS (Guia da Previdência Social)", 637, nullptr, nullptr, 31001.0, nulo);
    pix(36014, 1852, 150, "Pix Transferência", 637, nullptr, "04", "+5551999990001");
    // Sicoob
    credito(36021, 1853, 700, "01", "Crédito em Conta Corrente", 756, 756, "3008", "40556", nullptr, "01", nullptr);
    cobranca(36022, 1853, 450, "31", "Pagamento de Títulos de Outros Bancos", 756,
             "75695985000000450001234500000101234567800019", nullptr);
    tributo(36023, 1853, 180, "18", "Tributo - DARF Simples", 756, "6106", nullptr, nulo, 120000.0);
    // Safra: a TED, an administrative cheque and a collection title paid against an invoice.
    credito(36031, 1854, 800, "TED", "TED - Transferência Eletrônica Disponível", 422, 1, "3344", "120055", "02", "01",
            "OUT");
    credito(36032, 1854, 300, "CHQ", "Cheque Administrativo", 422, 1, "3344", "120055", nullptr, "01", "OUT");
    cobranca(36033, 1854, 450, "COB", "Cobrança Banco Safra", 422, "42293985000000450005550001112223334445556667",
             "NF");
}

}  // namespace hostdb::schema
