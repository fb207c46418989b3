# Demo title MOD-1752 (Cooperativa Vale Verde, 500.00, no modality row, created by CONSULTA) goes
# with contract 1.
UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = 1, USUARIO_CRIACAO = 'CONSULTA' WHERE SEQUENCIAL_TITULO_PAGAR = 1752
# Bradesco on its CNAB 240 layout, whose boleto page takes readings.
UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO = 237
# The reader of workstation LEITOR01 (the flow's ClientName) at company 1; korva-host's
# --reader-pty puts its pseudo-terminal in place of COM9.
INSERT INTO KORVA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR) VALUES (1, 'LEITOR01', 'COM9', 19200, 8, 1, 'Nenhum', 'Nenhum')
