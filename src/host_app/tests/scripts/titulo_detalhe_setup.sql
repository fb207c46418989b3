# The head office may not change approved or visaed titles.
UPDATE KORVA_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = 0
