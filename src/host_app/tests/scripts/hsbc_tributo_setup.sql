# Demo title PAG-HSBC-2064 (Gráfica Monte Verde, no bank data, no modality row) goes with contract 1.
UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = 1, USUARIO_CRIACAO = 'CONSULTA' WHERE SEQUENCIAL_TITULO_PAGAR = 2064
