#include "hostdb/schema/demo_banks.h"

#include "hostdb/host_connection.h"

namespace hostdb::schema {

void loadBanksDemo(HostConnection& conn) {
    conn.executeNative(R"(
        -- What a bank new in the register starts with, for every bank; three of them with their
        -- own cheque layout and electronic-payment settings.
        UPDATE KORVA_FIN__BANCO SET BANCO_CORRESPONDENTE = 0, TIPO_NUMERACAO_BOLETO = 'B',
            NUMERO_DOCUMENTO_BOLETO = 'T', IMPRESSAO_OITAVOS = 0,
            COLUNA_VALOR_CHEQUE2 = 0, COLUNA_VALOR_CHEQUE3 = 0, COLUNA_EXTENSO1_CHEQUE2 = 0,
            COLUNA_EXTENSO1_CHEQUE3 = 0, COLUNA_EXTENSO2_CHEQUE2 = 0, COLUNA_EXTENSO2_CHEQUE3 = 0,
            COLUNA_NOMINAL_CHEQUE2 = 0, COLUNA_NOMINAL_CHEQUE3 = 0, COLUNA_DATA_CHEQUE2 = 0,
            COLUNA_DATA_CHEQUE3 = 0, COLUNA_ANO_CHEQUE2 = 0, COLUNA_ANO_CHEQUE3 = 0,
            LINHA_VALOR = 0, COLUNA_VALOR = 0, LINHA_EXTENSO1 = 0, COLUNA_EXTENSO1 = 0,
            LINHA_EXTENSO2 = 0, COLUNA_EXTENSO2 = 0, LINHA_NOMINAL = 0, COLUNA_NOMINAL = 0,
            LINHA_DATA = 0, COLUNA_DATA = 0, LINHA_ANO = 0, COLUNA_ANO = 0,
            QUANTIDADE_CHEQUES = 0, LARGURA = 0, QUANTIDADE_LINHAS = 0, ANO_QUANTIDADE_CASAS = 4,
            DESCRICAO_VENCIMENTO = 'BOM PARA ', LEIAUTE_PAGFOR = 'CNAB 240',
            NUMERO_INICIAL_REMESSA_PAGFOR = 1;
        UPDATE KORVA_FIN__BANCO SET HOME_PAGE = 'www.bb.com.br', CODIGO_ISPB = '00000000',
            REMESSA_PAGAMENTO_ELETRONICO = 'remessa_bb', RETORNO_PAGAMENTO_ELETRONICO = 'retorno_bb',
            VERSAO_LEIAUTE_ARQUIVO_PAGFOR = '084', DENSIDADE_GRAVACAO_PAGFOR = '01600',
            QUANTIDADE_CHEQUES = 1, QUANTIDADE_LINHAS = 24, LARGURA = 80, DIGITO_IMPRESSORA_CHEQUE = '1',
            LINHA_VALOR = 2, COLUNA_VALOR = 60, LINHA_EXTENSO1 = 5, COLUNA_EXTENSO1 = 12,
            LINHA_EXTENSO2 = 7, COLUNA_EXTENSO2 = 2, LINHA_NOMINAL = 9, COLUNA_NOMINAL = 6,
            LINHA_DATA = 11, COLUNA_DATA = 36, LINHA_ANO = 11, COLUNA_ANO = 70, ANO_QUANTIDADE_CASAS = 4,
            LINHA_VENCIMENTO = 14, COLUNA_VENCIMENTO = 4, TAXA = 12.5, CIDADE = 'Brasília'
         WHERE CODIGO_BANCO = 1;
        UPDATE KORVA_FIN__BANCO SET HOME_PAGE = 'www.bradesco.com.br', CODIGO_ISPB = '60746948',
            REMESSA_PAGAMENTO_ELETRONICO = 'remessa_pagfor', RETORNO_PAGAMENTO_ELETRONICO = 'retorno_pagfor',
            LEIAUTE_PAGFOR = 'CNAB 500', NUMERO_INICIAL_REMESSA_PAGFOR = 120,
            QUANTIDADE_CHEQUES = 3, QUANTIDADE_LINHAS = 22, LARGURA = 132,
            LINHA_VALOR = 1, COLUNA_VALOR = 55, COLUNA_VALOR_CHEQUE2 = 99, LINHA_EXTENSO1 = 4,
            COLUNA_EXTENSO1 = 10, LINHA_EXTENSO2 = 6, COLUNA_EXTENSO2 = 1, LINHA_NOMINAL = 8,
            COLUNA_NOMINAL = 5, LINHA_DATA = 10, COLUNA_DATA = 30, LINHA_ANO = 10, COLUNA_ANO = 58,
            ANO_QUANTIDADE_CASAS = 2, PROCEDURE_IMPRIME_BOLETO = 'KORVA_FIN.IMPRIME_BOLETO_237',
            CODIGO_EMPRESA_BANCO = '4471', NUMERO_BOLETO = 8812
         WHERE CODIGO_BANCO = 237;
        UPDATE KORVA_FIN__BANCO SET HOME_PAGE = 'www.itau.com.br', CODIGO_ISPB = '60701190',
            REMESSA_PAGAMENTO_ELETRONICO = 'remessa_sispag', RETORNO_PAGAMENTO_ELETRONICO = 'retorno_sispag',
            BANCO_CORRESPONDENTE = 1
         WHERE CODIGO_BANCO = 341;

        -- Boleto homologations: the first company's real account at bank 1 directly; its dollar
        -- account at bank 1 too, whose correspondent account is the company's account at bank 341,
        -- which so counts as homologated. Bank 237 has none.
        UPDATE KORVA_FIN__CONTA_CORRENTE SET SEQ_CONTA_CORRESPONDENTE = 121 WHERE SEQUENCIAL_CONTA_CORRENTE = 102;
        INSERT INTO KORVA_FIN__HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, SEQUENCIAL_CONTA_CORRENTE, DATA_HOMOLOGACAO)
        VALUES (1, 101, 45000), (2, 102, 45100);
        UPDATE KORVA_FIN__BANCO SET SEQUENCIAL_CONTA_CORRENTE = 101 WHERE CODIGO_BANCO = 1;
        UPDATE KORVA_FIN__BANCO SET SEQUENCIAL_CONTA_CORRENTE = 121 WHERE CODIGO_BANCO = 341;

        -- Statement texts mapped to the credit histories (101, 102) and debit histories (201 to 204).
        INSERT INTO KORVA_FIN__HISTORICO_CONCILIACAO_EXTRATO (ID_HISTOR_CONCILIACAO_EXTRATO, CODIGO_BANCO,
            HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB,
            FORMA_BUSCA_HIST_BANCARIO, ATUALIZA_EXTRATO)
        VALUES (1, 1, 'TARIFA BANCARIA', NULL, 201, 0, 1),
               (2, 1, 'CAMBIO EXPORTACAO', 102, NULL, 1, 1),
               (3, 1, 'IOF', NULL, 202, 0, 0),
               (4, 237, 'TED RECEBIDA', 101, NULL, 1, 1),
               (5, 237, 'JUROS ACC', NULL, 203, 1, 1);

        -- Products offered: bank 1 the first company's spot and ACC products, bank 237 one ACE.
        INSERT INTO KORVA_FIN__BANCO_PRODUTO_FINANCEIRO (ID_BANCO_PRODUTO_FINANCEIRO, ID_PRODUTO_FINANCEIRO,
            CODIGO_BANCO)
        VALUES (1, 1, 1), (2, 2, 1), (3, 7, 237);

        -- Barcode types of banks 237 and 1, the first of each bank its default, with the first
        -- fields of each (the others in demo_codbar.cpp).
        INSERT INTO KORVA_FIN__TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)
        VALUES (1, 237, 'BOLETO BRADESCO CARTEIRA 09', 1), (2, 237, 'BOLETO BRADESCO CARTEIRA 06', 0),
               (3, 1, 'BOLETO BB CONVENIO 7 POSICOES', 1);
        INSERT INTO KORVA_FIN__CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM,
            DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)
        VALUES (1, 1, NULL, 1, 'Banco', 'CODIGO_BANCO', 1, 3, 0),
               (2, 1, NULL, 2, 'Valor', 'VALOR_DOCUMENTO', 10, 10, 0),
               (3, 1, NULL, 1, 'Banco', 'CODIGO_BANCO', 1, 3, 1),
               (4, 2, NULL, 1, 'Banco', 'CODIGO_BANCO', 1, 3, 0);
    )");
}

}  // namespace hostdb::schema
