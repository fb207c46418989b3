#pragma once
// The library's error form: every exception that no screen handles is shown here, with the text
// the database gives for the raw message; the raw message stays with the form so that the user
// can copy both for support. Accounting errors ("CTB_ONLINE") show the inconsistency list instead.

#include <QString>
#include <exception>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/widgets.h"

class QLabel;

class TF_Erro : public ui::Form {
public:
    explicit TF_Erro(QObject* owner);
    ~TF_Erro() override;

    // The raw message of the last error shown, as it was raised.
    std::string sMensagemTecnica;

    ui::Memo* Memo1 = nullptr;
    ui::SpeedButton* SpeedButton1 = nullptr;
    ui::PopupMenu* PopupMenu1 = nullptr;
    ui::MenuItem* Copiarinformaestcnicas1 = nullptr;
    ui::MenuItem* Fechar1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;

    // The library's handler of unhandled exceptions. Never throws.
    void Translate(QObject* sender, const std::exception& e);
    void Copiarinformaestcnicas1Click(QObject* sender);
    void SpeedButton1Click(QObject* sender);

    // The text the copy puts on the clipboard.
    static QString TextoTecnico(const QString& exibida, const QString& tecnica);

private:
    void mostra(const std::string& raw, const QString& shown);
    void ordinary(const std::string& raw);
    void accounting(const std::string& raw);
    bool showing_ = false;
    struct Pending {
        std::string raw;
        QString shown;
    };
    std::vector<Pending> pending_;
};

// The error form, made at load and released in LibExit.
extern TF_Erro* F_Erro;

// Shown when the accounting check failed and recorded no inconsistency.
inline constexpr const char* kContabilizacaoSemInconsistencias =
    "A verificação contábil falhou e nenhuma inconsistência foi registrada. A operação não foi concluída.";
