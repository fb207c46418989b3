#pragma once
// "Gerar Parcelas Contas Pagar": further titles created as copies of the title open in the detail
// screen, each with its own number, due date and value and a copy of the source's cost rows. The
// title detail screen creates it once, owned by the application object, prepares and shows it
// from its instalment button and reads v_new_sequencial afterwards. Each instalment is written
// with its cost rows in a transaction of its own, past the title dataset.
#include <cstdint>
#include <string>

#include "forms/C_Form.h"
#include "platform/ui/widgets.h"

class TF_GerarParcelasContasPagar : public TF_Single_Form {
public:
    explicit TF_GerarParcelasContasPagar(QObject* owner);
    ~TF_GerarParcelasContasPagar() override;

    // --- components -------------------------------------------------------------------------
    ui::SpeedButton* B_OK;
    ui::Label* Label1;                  // "Parcelas"
    ui::Edit* Edit1;                    // the count
    ui::RadioGroup* AdrockRadioGroup1;  // "Prazo": "Data Fixa", "Dia Fixo", "Projeção Dias"
    ui::Edit* cxDateEdit1;              // the base date
    ui::Edit* edtDiaFixo;               // the day of "Dia Fixo" (takes no part in the dates)
    ui::Edit* Edit2;                    // the days of "Projeção Dias"
    ui::Label* Label5;                  // "Valor Parcela"
    ui::Label* Label7;                  // the instalment's value
    // Part of the design; the detail screen hides them before every showing.
    ui::Label* Label6;
    ui::Label* Label8;
    ui::Label* DBText1;
    ui::RadioGroup* cxRadioGroup1;  // "Origem": "Manter  Origem", "Previsão"
    ui::Panel* Panel2;              // shown for "Previsão"
    ui::Label* Label3;              // "Local"
    ui::Edit* EditEmpresaLocal;
    ui::SpeedButton* B_Local;
    ui::Label* Label4;  // the local company's name
    ui::Label* Label9;  // "Emissão"
    ui::Edit* cxDateEdit2;

    // --- fields -------------------------------------------------------------------------------
    // The last instalment created and committed; 0 when none was.
    std::int64_t v_new_sequencial = 0;
    std::string v_numero_titulo;

    // What the detail screen sets before showing: the count 1, the title's value, its original
    // due date as shown, "Projeção Dias"; the captions that do not belong to this use hidden.
    void Prepara(double valor, const QString& vencimentoOriginal);

    // Copies the source's cost rows to the new title (which must have none), the last ones
    // absorbing the difference to `total`; inside the caller's transaction.
    void CopiaCustoParcela(double total, std::int64_t novo, std::int64_t origem);

    // --- handlers -----------------------------------------------------------------------------
    void FormShow(QObject* sender) override;
    void Edit1Exit(QObject* sender);
    void AdrockRadioGroup1Click(QObject* sender);
    void cxRadioGroup1Click(QObject* sender);
    void B_LocalClick(QObject* sender);
    void EditEmpresaLocalExit(QObject* sender);
    void EditEmpresaLocalKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void B_OKClick(QObject* sender);
};

extern TF_GerarParcelasContasPagar* F_GerarParcelasContasPagar;
