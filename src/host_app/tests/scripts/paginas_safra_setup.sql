# Demo title LST-1854 (Frigorífico Campos Gerais, 2 000.00, with modality rows) goes with contract 1.
UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 1854
