# Today's dollar rate fixed, so that the rate the currency brings does not move with the day.
UPDATE KORVA_FIN.MOVIMENTO_INDICE SET VALOR = 5.168 WHERE CODIGO_INDICE = 2 AND DATA = TRUNC(SYSDATE)
