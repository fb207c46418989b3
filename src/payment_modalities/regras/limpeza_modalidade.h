#pragma once
// The clearing of a new modality row at the four paying banks whose modality list comes from the
// database (Banrisul 41, Safra 422, Sofisa 637, Sicoob 756): the columns the chosen code does not
// use, the defaults it needs and what the screen must do besides (the clearing-house group, the
// barcode entry and labels, the boleto-field grid, the PIX key-type click). One table says it per
// bank and code; one interpreter reads it. Also Safra's letter codes with the choices its groups
// take, and the change of the four view-driven lists. No screen, no database: the row is reached
// through LinhaEstado, the supplier register through a callback.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listas_modalidade.h"
#include "modalidade_regras.h"

namespace modalidade {

// A code is in a list such as "01, 03, 05" when it is one of the list's codes, exactly: "0",
// "C" or "045" are in none of the lists, and an empty code is in no list.
bool CodigoEm(std::string_view codigo, std::string_view lista);

// The row with the state of its dataset (an inactive dataset counts as only shown).
class LinhaEstado : public Linha {
public:
    virtual EstadoLinha estado() const = 0;
    bool inserindo() const { return estado() == EstadoLinha::Insercao; }
    bool emEdicao() const { return estado() == EstadoLinha::Edicao || estado() == EstadoLinha::Insercao; }
};

// A row held in a map, with a state of its own (the tests, and rows built in code).
class LinhaMapaEstado : public LinhaEstado {
public:
    LinhaMapaEstado(EstadoLinha e, LinhaMapa m = {}) : mapa(std::move(m)), estado_(e) {}
    text::Variant valor(const std::string& coluna) const override { return mapa.valor(coluna); }
    void define(const std::string& coluna, const text::Variant& v) override { mapa.define(coluna, v); }
    EstadoLinha estado() const override { return estado_; }
    void defineEstado(EstadoLinha e) { estado_ = e; }
    LinhaMapa mapa;

private:
    EstadoLinha estado_;
};

// The column sets the clearing names.
enum class Conjunto { Boleto, Tributo, Inss, Transferencia, Conta, Pix };
const std::vector<std::string>& Colunas(Conjunto c);

// Reads a column of the current title's supplier in KORVA_MAT.Fornecedor (null when it has none).
using ColunaFornecedor = std::function<text::Variant(const std::string& coluna)>;

struct ContextoLimpeza {
    // Banrisul: the selected index of the PIX key-type group ckb_Banrisul_tipo_chave_pix (-1 none;
    // its fifth item, 4, is "05", bank data).
    int indiceTipoChavePix = -1;
    ColunaFornecedor fornecedor;
};

// What the screen does after a clearing, besides the row's columns the clearing wrote itself.
struct Limpeza {
    bool agiu = false;  // the row was being inserted; nothing else is set when it was not
    // The bank's clearing-house group enabled or disabled; nullopt leaves it as it is.
    std::optional<bool> grupoCamaraHabilitado;
    bool limpaEntradaCodigo = false;  // the collection page's barcode entry emptied
    bool limpaRotulosCodBar = false;  // its supplier-bank name and barcode-type labels emptied
    bool fechaGrid = false;           // Q_Grid closed
    bool clicaTipoChavePix = false;   // the click handler of ckb_Banrisul_tipo_chave_pix runs
    bool operator==(const Limpeza&) const = default;
};

// The clearing of the paying bank (41, 422, 637 or 756) for the row's MODALIDADE_PAGAMENTO. It acts
// only while the row is being inserted, and for no other bank. lembrada is the screen's V_ModalidadePagamento: the code
// the clearing last ran for ("" after a bank page is shown); it decides the barcode reset, and the
// codes that are remembered are stored in it.
Limpeza LimpaCampos(int banco, LinhaEstado& linha, std::string& lembrada, const ContextoLimpeza& ctx = {});

// The Banrisul PIX steps of a new row with code "45": the clearing house "009"; the account and
// the key cleared unless the key type is bank data ("05", index 4); the QR code, the typeable
// line and the boleto dates cleared; an empty key and key type taken from the supplier. The key-
// type group's click handler runs afterwards.
void PassosPixBanrisul(Linha& linha, int indiceTipoChave, const ColunaFornecedor& fornecedor);

// ------------------------------------------------------------------ Safra

// Safra's letter codes: credit in account, DOC, TED and administrative cheque; collection titles.
inline constexpr std::string_view kSafraCredito = "CC, DOC, TED, CHQ";
inline constexpr std::string_view kSafraCobranca = "CAB, COB";

// The values of Safra's groups: the clearing house ("DOC", "TED", "CC"), the document type and
// the occurrence ("Inclusão" to "Desbloqueio").
const std::vector<std::string>& CamarasSafra();
const std::vector<std::string>& TiposDocumentoSafra();
const std::vector<std::string>& OcorrenciasSafra();

// What Safra's page sets for a code. On the credit sub-page the document type and the occurrence
// are set at every layout, whatever the row holds (the bank's file expects them); on the
// collection sub-page only when the group has no selection.
struct EscolhasSafra {
    enum class SubPagina { Nenhuma, Credito, Cobranca } subPagina = SubPagina::Nenhuma;
    bool camaraVisivel = false;
    int camara = -1;                           // the item of rgpSafraCamaraCompensacao, -1 untouched
    std::optional<std::string> tipoDocumento;  // TIPO_DOCUMENTO through the page's group
    std::optional<std::string> ocorrencia;     // INDICATIVO_FORMA_PAGAMENTO through the page's group
    bool operator==(const EscolhasSafra&) const = default;
};
EscolhasSafra EscolhasGruposSafra(std::string_view codigo, const Linha& linha);

// ------------------------------------------------------------------ the view-driven lists

// The change of the Banrisul, Safra, Sofisa and Sicoob modality lists (cmbBanrisulModalidadeChange,
// cmbSafraModalidadeChange, cmbSofisaModalidadeChange, DBLkC_ModalidadeSicoobChange): the lookup
// has written the code; the description it shows goes into DESCRICAO_MODALIDADE while the row is
// being edited or inserted. The screen then lays the bank page out anew.
void EscolheModalidadeDaLista(LinhaEstado& linha, const text::Variant& descricaoMostrada);

}  // namespace modalidade
