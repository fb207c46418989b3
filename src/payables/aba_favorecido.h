#pragma once
// The title detail's tab "Favorecido": the payee among the supplier's payee accounts, its
// document under the configured mask and its account. The decisions are favorecido_regras.h's.
#include <string>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"
#include "tela_titulo.h"

namespace payables {

class AbaFavorecido {
public:
    explicit AbaFavorecido(const TelaTitulo& tela);
    AbaFavorecido(const AbaFavorecido&) = delete;
    AbaFavorecido& operator=(const AbaFavorecido&) = delete;

    // The tab's cells on `aba`, bound to the title's data source `source`.
    void monta(ui::TabSheet* aba, ui::DataSource* source);

    ui::DBEdit* edtFavorecido = nullptr;  // CODIGO_FAVORECIDO, a supplier code
    ui::SpeedButton* btnFavorecido = nullptr;
    ui::DBEdit* edtCGCFavorecido = nullptr;  // CGC_FAVORECIDO under the configured mask
    ui::Label* lblCNPJ = nullptr;
    // The configured edit mask of a person type's document.
    db::Query Q_Aux;

    // The payee document's caption and mask for a person type ("J" or "F").
    void MostraDocumentoFavorecido(const std::string& tipoPessoa);
    void edtFavorecidoExit(QObject* sender);
    void btnFavorecidoClick(QObject* sender);
    void edtFavorecidoKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

private:
    const TelaTitulo& tela_;
};

}  // namespace payables
