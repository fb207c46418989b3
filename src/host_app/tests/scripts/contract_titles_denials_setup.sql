# The demo's ACC of company 1 numbered 100036655 (contract 5) takes DESP-1 (31), and its date is fixed to 15/01/2020 so that one month's search lists it alone.
UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = 5 WHERE SEQUENCIAL_TITULO_PAGAR = 31
UPDATE KORVA_FIN.CONTRATO_CAMBIO SET DATA_CONTRATO = TO_DATE('15/01/2020', 'DD/MM/YYYY') WHERE ID_CONTRATO_CAMBIO = 5
# CONSULTA sees only the titles it created: DESP-1 is one of them, the contract's automatic title is not.
UPDATE KORVA_FIN.TITULO_PAGAR SET USUARIO_CRIACAO = 'CONSULTA' WHERE SEQUENCIAL_TITULO_PAGAR = 31
