#pragma once
// "Titulo Pagar Detalhe Anexos Nota Entrada": the attachments of an incoming invoice and of its
// titles; a click on a file name opens the attachment's copy. Created for one modal showing; the
// caller sets the invoice (the parameter SEQUENCIAL_NOTA_ENTRADA) first.
#include "forms/C_Form.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"

class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public TF_Single_Form {
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QObject* owner);

    db::Query Q_NotaEntradaAnexos;
    ui::DataSource* DS_NotaEntradaAnexos;
    ui::DBGrid* cxGridAnexos;

    void FormShow(QObject* sender) override;
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(QObject* sender);
};
