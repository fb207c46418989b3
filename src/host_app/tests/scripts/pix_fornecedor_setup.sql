# Demo title PIX-2001 (Laticínios Campo Alegre, 900.00, a credit row and PIX rows) goes with
# contract 1.
UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 2001
