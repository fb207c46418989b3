#pragma once
// "Vencimentos da Nota de Entrada": the payable titles of one incoming invoice, read-only.
// Created for one modal showing; the caller sets the invoice first.
#include "forms/C_Form5.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"

class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public TF_Single_Form5 {
public:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QObject* owner);
    ~TF_Titulo_Pagar_Vencimentos_Notas_Entrada() override;

    db::Query Q_VencimentosNotaEntrada;
    ui::DataSource* DS_VencimentosNotaEntrada;
    ui::DBGrid* cxGridVencimentos;

    // The incoming invoice (SEQUENCIAL_NOTA_ENTRADA).
    std::int64_t pb_Sequencial_Nota_Entrada = 0;

    void FormShow(QObject* sender) override;
    void Q_VencimentosNotaEntradaBeforeOpen(db::Dataset& ds);
    void Q_VencimentosNotaEntradaAfterOpen(db::Dataset& ds);
};
