# Demo title MOD-1752 (Cooperativa Vale Verde, 500.00) goes with contract 1, with one boleto row
# paid by Sicoob, of a boleto of Sicoob itself (the bank's default type, wallet 1).
#
# The boleto, worked out by hand: bank 756, currency 9, due 20/01/2026 (factor 1332: the factor
# restarted at 1000 on 22/02/2025, 332 days before), R$ 500,00; free field 1 3069 01 0123456
# 00001502 001 (wallet, cooperative, modality, beneficiary, "nosso número" 0000150 with its digit
# 2, instalment). The digit of the "nosso número": 3069 0000123456 0000150 against 3197 repeated
# sums 251, remainder 9, 11 - 9 = 2.
# Barcode 756 9 D 1332 0000050000 1306901012345600001502001: its 43 digits other than D against
# 2..9 from the right sum 544 = 49 * 11 + 5, so D = 11 - 5 = 6:
#   75696133200000500001306901012345600001502001
# Typeable line, fields checked by modulo 10 (2, 1, 2, ... from the right, digits of each product
# summed): 756913069 sums 42 -> 8; 0101234560 sums 23 -> 7; 0001502001 sums 11 -> 9; then D, the
# factor and the value:
#   75691.30698 01012.345607 00015.020019 6 13320000050000
# The flow's wrong line changes position 14 from 1 to 7: the second field then sums 26 and its
# digit should be 4, not 7.
UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = 1, USUARIO_CRIACAO = 'CONSULTA' WHERE SEQUENCIAL_TITULO_PAGAR = 1752
INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO_MODALIDADE, CODIGO_BANCO_FORNECEDOR, ID_TIPO_CODBAR) VALUES (37501, 1752, 500, '30', 'Liquidação de Títulos do Próprio Banco', 756, 756, 33003)
