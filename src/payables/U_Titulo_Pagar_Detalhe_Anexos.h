#pragma once
// The entry screen of one document attached to a title. The title detail screen creates it once,
// owned by the application object, and hands it its attachment rows (DS_TituloPagarAnexos); the
// rows' defaults, checks and the file's own write are the detail screen's.
#include <QString>

#include "forms/C_DetailGrid5.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/file_dialogs.h"

class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid5 {
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos(QObject* owner);
    ~TF_Titulo_Pagar_Detalhe_Anexos() override;

    ui::DBEdit* edtArquivo;  // NOME_ARQUIVO, read-only
    ui::SpeedButton* B_Anexo;
    ui::DBMemo* DBMemo1;  // DESCRICAO
    ui::OpenDialog* OpenDialogAnexo;

    // The full path of the file chosen for the current row; empty when none.
    QString arquivoAnexado;

    void Liga(ui::DataSource* anexos);

    // The base's save; the chosen file is forgotten once the save went through.
    void Grava() override;

    void FormShow(QObject* sender) override;
    void B_NovoClick(QObject* sender) override;
    void B_AnexoClick(QObject* sender);
    void edtArquivoKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

private:
    ui::DataSource* fonte_ = nullptr;
};

extern TF_Titulo_Pagar_Detalhe_Anexos* F_Titulo_Pagar_Detalhe_Anexos;
