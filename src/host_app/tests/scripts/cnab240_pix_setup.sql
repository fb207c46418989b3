# Demo title PAG-BRD-2063 (Cerâmica Rio Pardo, a phone PIX key in its register, no modality row) goes
# with contract 1.
UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = 1, USUARIO_CRIACAO = 'CONSULTA' WHERE SEQUENCIAL_TITULO_PAGAR = 2063
