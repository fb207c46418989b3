#pragma once
// The payable-title dataset: Q_TituloPagar with its data source and update statements, the
// handlers of its events and the list-screen methods they use. The list screen owns one and
// shares it with the detail screen and the contract flows; the handlers reach those screens only
// through the two small interfaces below, so that none of them includes another.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "titulo_regras.h"

class QObject;

namespace ui {
class DataSource;
}

namespace payables {

// The statement of Q_TituloPagar as designed (every criteria block written active) and the
// update statements of UpdateSQL1.
extern const char* const kTituloPagarSql;
extern const char* const kTituloPagarInsertSql;
extern const char* const kTituloPagarModifySql;
extern const char* const kTituloPagarDeleteSql;

// What the handlers use of the title detail screen.
class DetalheTitulo {
public:
    virtual ~DetalheTitulo() = default;
    // DBDateEdit1, the emission date: enabled with the window colour, or disabled with the
    // button-face colour.
    virtual void HabilitaDBDateEdit1(bool habilita) = 0;
    // The control of a refusal (DBDateEdit4, DBEdit15) takes the focus when it can.
    virtual void FocaControle(const std::string& nome) = 0;
    // DBEdit20 read-only with the button-face colour, its search button b_Empresa disabled.
    virtual void BloqueiaDBEdit20() = 0;
    // RG_Origem as a whole, and its item of an origin code.
    virtual void HabilitaRG_Origem(bool habilita) = 0;
    virtual void HabilitaItemRG_Origem(const std::string& codigo, bool habilita) = 0;
    // The caption of lblOrdemVenda.
    virtual void lblOrdemVendaMostra(const std::string& texto) = 0;
    // The cost rows of the title (none: no rows).
    virtual const db::Dataset* Q_Custo_Titulo_Pagar() const = 0;
    virtual void GeraCustoTituloPagar() = 0;
    virtual void desabilita_origem_avulso() = 0;
    // The minimum due days of the title being saved: the refusal's text, none when it may be.
    virtual std::optional<std::string> PrazoMinimoAoGravar() = 0;
};

// What the handlers read of the title list.
class ListaTitulo {
public:
    virtual ~ListaTitulo() = default;
    // The search request; an empty text searches nothing.
    virtual regras::Pesquisa PedidoPesquisa() const = 0;
    // "O" until the list is shown, "T" afterwards.
    virtual std::string v_origem() const = 0;
    // The company of Q_Empresa's current row; 0 for "<Todas>" or no row.
    virtual std::int64_t EmpresaEscolhida() const = 0;
};

// A dataset's current row as the title's rules see it.
class LinhaDoDataset : public regras::Linha {
public:
    explicit LinhaDoDataset(db::Dataset& ds) : ds_(ds) {}
    text::Variant valor(std::string_view campo) const override;
    text::Variant valorLido(std::string_view campo) const override;
    void atribui(std::string_view campo, const text::Variant& v) override;
    bool inserindo() const override;

private:
    db::Dataset& ds_;
};

// Shows a refusal's box and sends the focus where it says (through the detail screen, if any).
void mostraRecusa(const regras::Recusa& r, DetalheTitulo* detalhe);

class TituloPagarDados {
public:
    // The query runs on `database` ("Data_Base" of the data module when null).
    explicit TituloPagarDados(db::Database* database = nullptr);
    ~TituloPagarDados();
    TituloPagarDados(const TituloPagarDados&) = delete;
    TituloPagarDados& operator=(const TituloPagarDados&) = delete;

    db::Query Q_TituloPagar;
    db::UpdateSql UpdateSQL1;
    std::unique_ptr<ui::DataSource> DS_TituloPagar;
    // The query text as designed; every search starts from it.
    const std::string sql_titulo_pagar;

    // Not owned; either may be absent (a hidden flow without a detail screen yet, tests).
    void setDetalhe(DetalheTitulo* detalhe) { detalhe_ = detalhe; }
    void setLista(ListaTitulo* lista) { lista_ = lista; }
    DetalheTitulo* detalhe() const { return detalhe_; }

    // Closes the query and sets its text back to sql_titulo_pagar.
    void RestauraSql();

    // --- handlers -----------------------------------------------------------------------------
    void Q_TituloPagarBeforeOpen(db::Dataset& ds);
    void Q_TituloPagarAfterOpen(db::Dataset& ds);
    void Q_TituloPagarAfterInsert(db::Dataset& ds);
    void Q_TituloPagarAfterEdit(db::Dataset& ds);
    void Q_TituloPagarBeforePost(db::Dataset& ds);
    void Q_TituloPagarAfterPost(db::Dataset& ds);
    void Q_TituloPagarBeforeDelete(db::Dataset& ds);
    void Q_TituloPagarAfterScroll(db::Dataset& ds);

    // --- the list-screen methods the handlers use ---------------------------------------------
    bool habilitarDataEmissao(db::Dataset& ds);
    // VALOR_N of "p$dias_emissao_titulo_avulso" (KORVA_FIS.PARAMETRO_CONTABIL); 0 without it.
    int DiasEmissaoTituloAvulso();
    bool ValidaDataEmissaoAvulso(db::Dataset& ds);
    void AjustaTipoDesconto();
    // The user sees only the titles the user created: no employee row, or VISUALIZAR_TITULO_PAGAR 0.
    bool RestringeTitulosDoUsuario();
    // The search operator into the lines of the block (the list's operator).
    void AplicaOperadorPesquisa(const std::string& bloco);

private:
    void regrasOrigem(db::Dataset& ds);
    DetalheTitulo* detalhe_ = nullptr;
    ListaTitulo* lista_ = nullptr;
};

}  // namespace payables
