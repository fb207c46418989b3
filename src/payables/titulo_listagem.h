#pragma once
// The printed listing of the title list: the four state boxes as ticked, the company, its logo,
// one line per title, the totals and a footer with the print date, the page of the page count and
// the user.
#include <QImage>
#include <QString>

#include "platform/db/dataset.h"
#include "platform/report/layout.h"
#include "platform/report/report.h"
#include "platform/text/variant.h"

namespace payables::listagem {

struct Cabecalho {
    bool abertos = false, liquidados = false, vencidos = false, pagfor = false;
    QString empresa;  // the chosen company's text
    QImage logo;      // none: the area stays empty
    QString usuario;
    text::DateTime emissao;  // the print date and time
};

// The layout over rows with the title query's columns; the totals are those given.
report::Report Relatorio(const Cabecalho& cabecalho, double valor, double aberto, double atualizado, double pago);
// Laid out over the dataset's rows, with the totals summed from them.
report::Document Prepara(db::Dataset& titulos, const Cabecalho& cabecalho);

}  // namespace payables::listagem
