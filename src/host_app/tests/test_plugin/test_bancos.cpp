// A library for korva-host's scripts over the bank register: the real library's DBSync and
// LibExit around a stand-in for the top of the payment-modality screen, whose "Cadastrar Bancos"
// button (SpeedButton7) opens the register through the routine the modality screen calls. The
// label below it tells whether the register is still kept once the button's work is done.
#include <QVBoxLayout>
#include <cstdint>

#include "payment_modalities/banco/U_Banco.h"
#include "payment_modalities/banco/cadastro_bancos.h"
#include "platform/ui/form.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets.h"
#include "test_library.h"

namespace {

class TF_TesteModalidade : public ui::Form {
public:
    explicit TF_TesteModalidade(QObject* owner) : ui::Form(owner, "TF_TesteModalidade") {
        setObjectName("F_TesteModalidade");
        setWindowTitle("Modalidade de Pagamento");
        resize(360, 120);
        auto* layout = new QVBoxLayout(this);
        SpeedButton7 = new ui::SpeedButton(this, "SpeedButton7", "Bancos");
        SpeedButton7->setHint("Cadastrar Bancos");
        layout->addWidget(SpeedButton7);
        L_Registro = new ui::Label(this, "L_Registro", "F_Banco livre");
        layout->addWidget(L_Registro);
        B_Sair = new ui::Button(this, "B_Sair", "&Sair");
        layout->addWidget(B_Sair);
        SpeedButton7->OnClick = [this](QObject*) {
            ui::ScopeExit conta{[this] { L_Registro->setText(F_Banco ? "F_Banco mantido" : "F_Banco livre"); }};
            CadastrarBancos();
        };
        B_Sair->OnClick = [this](QObject*) { Close(); };
    }
    ui::SpeedButton* SpeedButton7;
    ui::Label* L_Registro;
    ui::Button* B_Sair;
};

}  // namespace

extern "C" {

void DBSync(std::uintptr_t, std::uintptr_t database, std::uintptr_t) { testlib::dbSync(database); }
void Ex_F_ContratoCambio(std::uintptr_t, std::uintptr_t modal) { testlib::show<TF_TesteModalidade>(modal); }
void LibExit() { testlib::libExit(); }
}
