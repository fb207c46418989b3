#pragma once
// The statements of the payment receipts. The selected titles are the keys the receipt put under
// key 0 of KORVA.CLAUSULA_IN; a title's supplier is its customer when it has one.
#include <string>

namespace payables::recibo {

// :CODIGO_EMPRESA: the paying firm with its formatted taxpayer numbers (Q_Empresa_Report).
extern const char* const kEmpresaReportSql;
// :CODIGO_EMPRESA: the paying firm as the receipt text names it (Q_Firma).
extern const char* const kFirmaSql;
// :data: one row per supplier, company and liquidation state (Q_Recibo).
std::string reciboSql();
// One row per selected title, for layout A (Q_Recibo_layoutA).
std::string reciboLayoutASql();
// :Data, :CODIGO_FORNECEDOR: the supplier's payments of paying types on the day (Q_HistoricoPagamento).
std::string historicoPagamentoSql();
// :codigo_fornecedor: one line per payment event of the supplier's titles (Q_FormaPagamento).
std::string formaPagamentoSql();
// :codigo_fornecedor: VALOR_PAGO, the net sum of the same events (Q_Pagamento).
std::string pagamentoSql();
// :SEQUENCIAL_TITULO_PAGAR: DATA, the latest payment of a paying type of one title.
extern const char* const kUltimoPagamentoSql;

}  // namespace payables::recibo
