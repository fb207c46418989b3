#pragma once
// The printed payment history of a title: the title's company, number, supplier, due date and
// value under the logo, one line per history row, the summary ("Original", "Atualizado", the
// national and foreign "Liquidado" and "Em Aberto", the lines arranged as the screen shows its
// rows) and the print date and time in the footer.
#include <QImage>
#include <QString>
#include <optional>

#include "platform/db/dataset.h"
#include "platform/report/layout.h"
#include "platform/report/report.h"
#include "platform/text/variant.h"
#include "titulo_historico_regras.h"

namespace payables::historico {

struct CabecalhoHistorico {
    QString empresa, numeroTitulo, fornecedor;
    text::Variant vencimento, valor;
    QImage logo;  // none: the area stays empty
};

struct ResumoHistorico {
    text::Variant original, atualizado, liquidadoNacional, liquidadoEstrangeira, emAberto;
    ResumoRelatorio linhas;
};

// The lines of the summary's three amount lines, at these tops within the summary band.
double topoLinhaResumo(int posicao);

// The layout over rows with the payment history's columns.
report::Report Relatorio(const CabecalhoHistorico& cabecalho, const ResumoHistorico& resumo);
// Laid out over the history's rows.
report::Document Prepara(db::Dataset& baixas, const CabecalhoHistorico& cabecalho, const ResumoHistorico& resumo);

}  // namespace payables::historico
