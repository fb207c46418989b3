# Demo title LST-1853 (Cooperativa Agro Coxilha, 2 000.00, with modality rows) goes with contract 1.
UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 1853
