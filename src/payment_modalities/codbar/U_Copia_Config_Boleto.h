#pragma once
// Copies a barcode type of a bank, with its field rows, to another bank (or to the same one):
// the caller gives the source bank and type and the captions that show them; the user types or
// searches the destination bank. OK closes the dialog, then copies when the destination is a
// bank of the register.
#include "forms/C_Filter.h"
#include "platform/db/query.h"
#include "platform/ui/widgets.h"

class TF_Copia_Config_Boleto : public TFilter {
public:
    explicit TF_Copia_Config_Boleto(QObject* owner);
    ~TF_Copia_Config_Boleto() override;

    double codigoBancoOrigem = 0;
    double idTipoCodBarOrigem = 0;

    ui::Label* Label1;  // "Banco Origem"
    ui::Label* L_BancoOrigem;
    ui::Label* Label2;  // "Tipo CodBar"
    ui::Label* L_TipoCodBarOrigem;
    ui::Label* Label3;   // "Banco Destino"
    ui::Edit* edtBanco;  // a whole number
    ui::SpeedButton* b_banco;
    ui::Label* L_NomeBanco;
    db::Query Q_ExecCopia;

    void b_bancoClick(QObject* sender);
    void edtBancoExit(QObject* sender);
    void B_OKClick(QObject* sender) override;

private:
    double destino() const;
};
