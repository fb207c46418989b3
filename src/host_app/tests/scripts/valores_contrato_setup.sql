# The demo's ACE "100021993" (company 1) dated 10/03/2020, so that one day's search lists it alone.
UPDATE KORVA_FIN.CONTRATO_CAMBIO SET DATA_CONTRATO = TO_DATE('10/03/2020', 'DD/MM/YYYY') WHERE NUMERO_CONTRATO = '100021993'
# A title of 1.000,00 with a discount of 50,00 linked to it.
UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = 3, DESCONTO = 50, MULTA = 12.5, DATA_DESCONTO = TO_DATE('20/03/2030', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_PAGAR = 1751
# Its automatic title at a value of its own: the demo derives it from the day the database is made.
UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = 965960 WHERE SEQUENCIAL_TITULO_PAGAR = 3
