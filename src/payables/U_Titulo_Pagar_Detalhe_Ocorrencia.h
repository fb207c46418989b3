#pragma once
// The entry screen of one occurrence recorded against a title. The title detail screen creates it
// once, owned by the application object, and hands it its occurrence rows (DS_HistoricoOcorrencia)
// and the title; the rows' defaults and checks are the detail screen's.
#include <functional>
#include <string>

#include "forms/C_DetailGrid2.h"
#include "ocorrencia_regras.h"
#include "platform/ui/dbcontrols.h"

class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2 {
public:
    explicit TF_Titulo_Pagar_Detalhe_Ocorrencia(QObject* owner);
    ~TF_Titulo_Pagar_Detalhe_Ocorrencia() override;

    ui::DBDateEdit* DBDateEdit1;  // DATA
    ui::DBEdit* DBEdit1;          // ID_OCORRENCIA_PAGAR
    ui::SpeedButton* b_ocorrencia;
    ui::DBEdit* DBEdit2;           // DESCRICAO_OCORRENCIA
    ui::Edit* AdrockMaskEdit1;     // the complement, copied into the row's COMPLEMENTO
    ui::DBMemo* DBMemo1;           // OBSERVACAO

    // Binds the controls to the occurrence rows; `titulo` is the title they belong to.
    void Liga(ui::DataSource* ocorrencias, std::function<db::Query*()> titulo);

    // The type's TIPO_COMPLEMENTO as the last exit of the code read it.
    const std::string& TipoComplemento() const { return tipoComplemento_; }

    void FormShow(QObject* sender) override;
    void B_NovoClick(QObject* sender) override;
    void b_ocorrenciaClick(QObject* sender);
    void DBEdit1Exit(QObject* sender);
    void DBEdit1KeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void AdrockMaskEdit1Change(QObject* sender);

private:
    db::Query* linhas() const;
    void aplica(const payables::ocorrencia::Complemento& c);
    std::function<db::Query*()> titulo_;
    ui::DataSource* fonte_ = nullptr;
    std::string tipoComplemento_;
};

extern TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Titulo_Pagar_Detalhe_Ocorrencia;
