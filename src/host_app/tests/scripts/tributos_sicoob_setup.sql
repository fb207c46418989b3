# Demo title MOD-1752 (Cooperativa Vale Verde) goes with contract 1, emitted on 03/11/2025 for the
# tax's 287.34, with one row of bills and taxes with barcode paid by Sicoob.
#
# The tax, a city's property tax worked out by hand: product 8, segment 1 (city halls), value kind
# 8 (an amount in reais, check digits by modulo 11: weights 2..9 from the right, 11 less the
# remainder, 0 for remainders 0 and 1), general digit D, amount 00000028734, company 0365, free
# field 20251120 000123456 00000003 (due 20/11/2025, the property's registration, the instalment).
# The 43 digits other than D sum 399 = 36 * 11 + 3, so D = 8:
#   81880000002873403652025112000012345600000003
# Blocks: 81880000002 sums 127, remainder 6 -> 5; 87340365202 sums 189, remainder 2 -> 9;
# 51120000123 sums 59, remainder 4 -> 7; 45600000003 sums 49, remainder 5 -> 6:
#   818800000025 873403652029 511200001237 456000000036
# The flow's first try types D as 7.
UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = 1, USUARIO_CRIACAO = 'CONSULTA', DATA_EMISSAO = TO_DATE('03/11/2025', 'DD/MM/YYYY'), VALOR = 287.34 WHERE SEQUENCIAL_TITULO_PAGAR = 1752
INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO_MODALIDADE) VALUES (38701, 1752, 100, '11', 'Pagamento de Contas e Tributos com Código de Barras', 756)
