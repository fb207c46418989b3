#pragma once
// What a title's modality rows need of the payment-modality screen. The rows (linhas_modalidade.h)
// are linked by the title detail screen; the screen itself is registered as a factory when the
// library loads, and the rows create their one modality screen through it. Without a factory (a
// program that links no modality screen) the title has no modality screen: its rows still open,
// check and delete, and the add and modify buttons only save the title and reopen.
#include <functional>
#include <string>

class TF_DetailGrid2;

namespace modalidade {

class LinhasModalidade;

class TelaModalidade {
public:
    virtual ~TelaModalidade() = default;
    // The screen itself, with the base's NovoRegistro, AlteraRegistro and ExcluiRegistro.
    virtual TF_DetailGrid2& Tela() = 0;
    // The boleto-field grid's values written into the current modality row.
    virtual void SetaValorCampoBoleto() = 0;
    // The paying bank's electronic-payment layout as the screen holds it.
    virtual std::string LeiautePagfor() const = 0;
    // The focus to the editor of the row's column on the page shown (nothing when it shows none).
    virtual void FocaColuna(const std::string& coluna) = 0;
    // Focuses the screen's control of that name when it is on the page shown; otherwise the
    // control of the same column on the page shown, when there is one.
    virtual void FocaCampo(const std::string& nome) = 0;
};

// Creates the modality screen of a title's rows. The screen is owned by the application, as the
// title detail's other child screens are (a child of the title detail would answer the title
// detail's searches for its own controls by name), and the rows free it.
using FabricaTelaModalidade = std::function<TelaModalidade*(LinhasModalidade& linhas)>;
void RegistraTelaModalidade(FabricaTelaModalidade fabrica);
const FabricaTelaModalidade& FabricaModalidade();

}  // namespace modalidade
