#pragma once
// A payable title's payment-modality rows: Q_Titulo_Modalidade with its update statements and
// the title's totals, the new row's defaults and the checks before a row is posted. The title
// detail screen holds them and reaches them here; the modality screen edits their current row.
#include <cstdint>

#include "platform/db/query.h"
#include "platform/db/update_sql.h"

class QObject;
namespace ui {
class DataSource;
}

namespace modalidade {

class TelaModalidade;

// What the rows need of the title they belong to (the title detail screen).
class TituloDasLinhas {
public:
    virtual ~TituloDasLinhas() = default;
    // The title's row; null while the title screen has none.
    virtual db::Query* LinhaTitulo() const = 0;
    // The data source the title's fields bind to.
    virtual ui::DataSource* FonteTitulo() const = 0;
    // The title's SEQUENCIAL_TITULO_PAGAR (0 for a title not yet numbered).
    virtual std::int64_t ChaveTitulo() const = 0;
    // The rows opened: what the title makes of them (its wallet value, the payee's controls).
    virtual void LinhasAbertas(db::Dataset& linhas) = 0;
};

class LinhasModalidade {
public:
    // The data source is `dono`'s (the title detail's), where the grid of its tab finds it.
    LinhasModalidade(QObject* dono, TituloDasLinhas& titulo);
    ~LinhasModalidade();
    LinhasModalidade(const LinhasModalidade&) = delete;
    LinhasModalidade& operator=(const LinhasModalidade&) = delete;

    TituloDasLinhas& Titulo;
    db::Query Q_Titulo_Modalidade;
    ui::DataSource* DS_Titulo_Modalidade;
    db::Query Q_Total_Modalidade;
    db::UpdateSql Upd_Titulo_Modalidade;
    // The modality screen, made by the factory its module registered; null without one.
    TelaModalidade* F_Modalidade = nullptr;

    // The statements and handlers on the data module's database, then the modality screen.
    void Liga();
    // The modality screen freed.
    void Libera();
    // The rows and their totals read again for the title.
    void Reabre();
    // The current row (or a new one) on the modality screen; nothing without one.
    void Adiciona();
    void Altera();
    void Exclui();

    void Q_Titulo_ModalidadeAfterOpen(db::Dataset& ds);
    void Q_Titulo_ModalidadeAfterInsert(db::Dataset& ds);
    void Q_Titulo_ModalidadeBeforePost(db::Dataset& ds);

private:
    db::Query& titulo() const;
    void abreTotais();
};

}  // namespace modalidade
