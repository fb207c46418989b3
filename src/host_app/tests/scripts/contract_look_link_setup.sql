# The demo's ACC 300000010 (company 1) alone on 07/01/2020; its company takes invoices of other companies, so the editor shows "Empresa da Invoice" for invoice 7 of company 2.
UPDATE KORVA_FIN.CONTRATO_CAMBIO SET DATA_CONTRATO = TO_DATE('07/01/2020', 'DD/MM/YYYY') WHERE NUMERO_CONTRATO = '300000010'
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_INVOICE_OUTRA_EMPRESA = 1 WHERE CODIGO_EMPRESA = 1
