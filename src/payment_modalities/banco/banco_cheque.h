#pragma once
// The dialog that edits where one part of the cheque prints (line and column on the bank's
// cheque form), straight on the bank row being edited: nothing is saved here, the bank detail
// saves or cancels the row. Each part's dialog is a configuration of this one (its class, form
// and caption, its two columns, and for the year its digits, for the due date its text).
#include "forms/C_Form.h"
#include "platform/db/dataset.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"

struct ChequeParte {
    enum class Extra { Nenhum, Ano, Vencimento };
    const char* classe;   // "TF_Detalhe_Banco_Cheque_Valores"
    const char* caption;  // "Detalhes do Valor..."
    const char* linha;    // "LINHA_VALOR"
    const char* coluna;   // "COLUNA_VALOR"
    Extra extra = Extra::Nenhum;
};

class TF_Detalhe_Banco_Cheque : public TF_Single_Form {
public:
    // banco: the data source of the bank row (the register's DS_Banco).
    TF_Detalhe_Banco_Cheque(QObject* owner, ui::DataSource* banco, const ChequeParte& parte);
    ~TF_Detalhe_Banco_Cheque() override;

    const ChequeParte Parte;
    ui::Label* Label1;
    ui::DBSpinEdit* AdrockDBSpinEdit1;  // "Linha"
    ui::Label* Label2;
    ui::DBSpinEdit* AdrockDBSpinEdit2;  // "Coluna"
    ui::Label* Label3 = nullptr;
    // The year's digits: a list over Q_Caracteres, the two rows 4 "4 - AAAA" and 2 "2 - AA".
    db::MemTable Q_Caracteres;
    ui::DataSource* DS_Caracteres = nullptr;
    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;  // ANO_QUANTIDADE_CASAS
    ui::DBEdit* DBEdit1 = nullptr;                      // DESCRICAO_VENCIMENTO

    void FormShow(QObject* sender) override;
    // The focused editor hands its value to the bank row first, then the dialog closes.
    void B_SairClick(QObject* sender) override;

private:
    void abreCaracteres();
};

// The spin edits' range (the cheque form's lines and columns).
inline constexpr int kChequeMinimo = 0;
inline constexpr int kChequeMaximo = 999;
