# Demo title MOD-1752 (Cooperativa Vale Verde, 500.00, no modality row, created by CONSULTA) goes
# with contract 1.
UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = 1, USUARIO_CRIACAO = 'CONSULTA' WHERE SEQUENCIAL_TITULO_PAGAR = 1752
# Bradesco on its PagFor layout, whose page holds the row's amount.
UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 500' WHERE CODIGO_BANCO = 237
# A bank of the register without electronic payment.
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (104, 'Caixa Econômica Federal')
