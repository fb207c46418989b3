#pragma once
// The payment-modality screen: edits one modality row of a payable title, the current row of the
// title's Q_Titulo_Modalidade (linhas_modalidade.h), which is its MainTable. The rows create it
// (through the factory InstalaModalidadesPagamento registers) and free it. Its header holds the
// paying bank; its page control one page per paying bank, of which the showing and the bank's
// exit show the row's. The per-bank routines are members here; those whose bodies are empty are
// filled by the bank pages' own units.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "U_KORVA.h"
#include "forms/C_DetailGrid2.h"
#include "linhas_modalidade.h"
#include "payment_modalities/modalidade/paginas/modalidade_paginas.h"
#include "payment_modalities/modalidade/paginas/pagina_banrisul.h"
#include "payment_modalities/modalidade/paginas/pagina_bradesco.h"
#include "payment_modalities/modalidade/paginas/pagina_bradesco_cnab240.h"
#include "payment_modalities/modalidade/paginas/pagina_brasil.h"
#include "payment_modalities/modalidade/paginas/pagina_citibank.h"
#include "payment_modalities/modalidade/paginas/pagina_hsbc.h"
#include "payment_modalities/modalidade/paginas/pagina_itau.h"
#include "payment_modalities/modalidade/paginas/pagina_real.h"
#include "payment_modalities/modalidade/paginas/pagina_safra.h"
#include "payment_modalities/modalidade/paginas/pagina_santander.h"
#include "payment_modalities/modalidade/paginas/pagina_sicoob.h"
#include "payment_modalities/modalidade/paginas/pagina_sofisa.h"
#include "payment_modalities/modalidade/paginas/pagina_unibanco.h"
#include "payment_modalities/regras/leitor_regras.h"
#include "payment_modalities/regras/listas_modalidade.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"
#include "tela_modalidade.h"

class QSerialPort;
class QLineEdit;
namespace modalidade {
struct EntradaLeiaute;
class PlanoLeiaute;
class Lampada;
struct PaginaBoleto;
struct PaginaTributos;
class Linha;
struct Resposta;
}  // namespace modalidade
namespace boleto {
enum class Tipo;
}

class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2, public modalidade::TelaModalidade {
public:
    TF_Titulo_Pagar_Detalhe_Modalidade(QObject* owner, modalidade::LinhasModalidade& linhas);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    void FormCreate() override;

    // The title's rows, which own this screen.
    modalidade::LinhasModalidade& Linhas;

    // --- header -------------------------------------------------------------------------------
    ui::Panel* Panel_Cabecalho;
    ui::DBEdit* DBEdit2;            // CODIGO_BANCO_MODALIDADE
    ui::SpeedButton* SpeedButton6;  // "Pesquisa Banco"
    ui::SpeedButton* SpeedButton7;  // "Cadastrar Bancos"
    ui::DBText* DBText2;            // BANCO_MODALIDADE

    // --- toolbar ------------------------------------------------------------------------------
    ui::SpeedButton* B_AtualizaCadForn;
    ui::SpeedButton* B_Leitor;

    // --- bank pages ---------------------------------------------------------------------------
    ui::PageControl* PageControl1;
    modalidade::PaginaBradesco* TabBradesco;
    modalidade::PaginaHSBC* TabHSBC;
    modalidade::PaginaBrasil* TabBrasil;
    modalidade::PaginaReal* TabReal;
    modalidade::PaginaUnibanco* TabUnibanco;
    modalidade::PaginaCitibank* TabCitibank;
    modalidade::PaginaItau* TabItau;
    modalidade::PaginaSantander* TabSantander;
    modalidade::PaginaBradescoCNAB240* TabBradescoCNAB240;
    modalidade::PaginaSicoob* TbSSicoob;
    modalidade::PaginaSofisa* tabSofisa;
    modalidade::PaginaBanrisul* tabBanrisul;
    modalidade::PaginaSafra* tabSafra;

    // --- data ---------------------------------------------------------------------------------
    db::Query Q_Grid;  // the boleto-field grid
    db::UpdateSql Upd_Grid;
    ui::DataSource* DS_Grid;
    db::Query Q_EmpresaLocal;
    db::Query Q_ModalidadePagFor;
    ui::DataSource* DS_ModalidadePagFor;
    db::Query Q_FinalidadeDocPagto;
    ui::DataSource* DS_FinalidadeDocPagto;
    db::Query Q_CompTipoServicoPagto;
    ui::DataSource* DS_CompTipoServicoPagto;
    db::Query Q_FinalidadeTedPagto;
    ui::DataSource* DS_FinalidadeTedPagto;

    // --- fields -------------------------------------------------------------------------------
    std::string SQL_TipoDocUnb;
    std::string SQL_FilialCitiBank;
    std::string SQL_Boleto;
    std::string V_ModalidadePagamento;
    std::string leiaute_pagfor;
    // The supplier bank whose default barcode type was last proposed; none for a row without one.
    std::optional<long long> NovoCodBanco;

    // --- the title detail's view of the screen ------------------------------------------------
    TF_DetailGrid2& Tela() override { return *this; }
    void SetaValorCampoBoleto() override { SetaValorCampoBoleto(true); }
    std::string LeiautePagfor() const override { return leiaute_pagfor; }
    void FocaColuna(const std::string& coluna) override;
    void FocaCampo(const std::string& nome) override;

    // --- operations ---------------------------------------------------------------------------
    void Grava() override;
    // Every bank page hidden, and no page's contents left on screen.
    void EscondePaginasBanco();
    // Shows exactly the pages for which `mostra` holds; the page control goes when none does.
    void MostraPaginasBanco(const std::function<bool(ui::TabSheet*)>& mostra);
    void MostraTabBanco();
    // The page of the row's paying bank laid out for its modality, then the payee and payer
    // defaults. Banco do Brasil, Santander, Itaú, Banco Real, Unibanco and Citibank follow the
    // layout plans (modalidade_leiaute.h); every other bank family has its own member below.
    void AjustaTelaModalidade();
    // The Bradesco PagFor page's layout plan (modalidade_pagfor.cpp).
    void AjustaTelaBradescoPagFor();
    void AjustaTelaBradescoCNAB240();
    // The four banks whose lists come from the database (modalidade_consultas_banco.cpp): the
    // page's plan put on it, then the clearing of a new row.
    void AjustaTelaBanrisul() { AjustaTelaDeLista(41); }
    void LimpaCamposBanrisul() { LimpaCamposDeLista(41); }
    void AjustaTelaSafra() { AjustaTelaDeLista(422); }
    void LimpaCamposSafra() { LimpaCamposDeLista(422); }
    void AjustaTelaSofisa() { AjustaTelaDeLista(637); }
    void LimpaCamposSofisa() { LimpaCamposDeLista(637); }
    void AjustaTelaSicoob() { AjustaTelaDeLista(756); }
    void LimpaCamposSicoob() { LimpaCamposDeLista(756); }
    void AjustaTelaDeLista(double banco);
    void LimpaCamposDeLista(int banco);
    // The payee and payer defaults that end every layout.
    void AjustaFavorecido();
    // The Banco do Brasil list's choice, only for a row of bank 1.
    void AjustaFormaLancamentoBB();
    // Which fields of the paying bank's tax page may be typed in: "B" the barcode, anything else
    // the four blocks (modalidade_tributos.cpp).
    void AjustaEdicaoCodBarra(const std::string& modo);
    // The paying bank's choice lists (modalidade_consultas_banco.cpp).
    void AbreConsultasBanco();
    void AbreLeitorCodBar();
    void DBEdit19Exit(QObject*) { SaidaBancoFornecedor("DBEdit19"); }
    // --- boleto code, split and grid (modalidade_boleto.cpp) ----------------------------------
    // The boleto-field grid's values the user changed into the row: all rows, or the current one.
    void SetaValorCampoBoleto(bool todos);
    // The paying bank's code field split into the row by its barcode type's positions.
    void SetarCodBarraBoleto();
    // The grid rebuilt for the row's barcode type and the page's layout choice.
    void MontaGridCamposBoleto();
    // The bank's default barcode type, 0 for none.
    double TipoCodBarPadrao(double banco);
    // The boleto page of the row's paying bank; nullptr for a bank without one.
    const modalidade::PaginaBoleto* PaginaBoletoDaLinha() const;
    QLineEdit* CampoCodigoBoleto(const modalidade::PaginaBoleto& p) const;
    int LeiauteBoleto(const modalidade::PaginaBoleto& p) const;
    // A column a field position or grid row may name, with its kind.
    std::optional<boleto::Tipo> TipoColunaBoleto(const std::string& nome) const;
    void CodigoBoletoExit(QObject* sender);
    // Enter splits the code. A key-down handler: it runs before the screen's Enter rule, which
    // then moves on (and the field's exit checks what was split).
    void CodigoBoletoKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    // The code field's label takes the caption of the layout chosen on its page.
    void RotulaCodigoBoleto(const modalidade::PaginaBoleto& p);
    // A boleto page's layout choice (not PagFor's): the label, then the grid rebuilt.
    void TipoLayoutBoletoClick(QObject* sender);
    // --- barcode types and clear buttons of the boleto pages (modalidade_boleto_tipo.cpp) -------
    // The search over the supplier bank's barcode types; a choice runs the type field's exit.
    void PesquisaTipoCodBar(const char* editorTipo);
    // Empties the page's code field and focuses it; the row is not touched.
    void ApagaCodigoBoletoClick(QObject* sender);
    // --- tax and utility pages (modalidade_tributos.cpp) ---------------------------------------
    // The tax page of the row's paying bank; nullptr for a bank without one.
    const modalidade::PaginaTributos* PaginaTributosDaLinha() const;
    void CodBarTributosExit(QObject* sender);
    void BlocoTributosExit(QObject* sender);
    void LimpaCodBarTributosClick(QObject* sender);
    void LimpaBlocosTributosClick(QObject* sender);
    void LeiauteTributosClick(QObject* sender);
    // The check of the row's PIX key when the Bradesco CNAB 240 key editor is left; the save
    // button and the supplier's PIX update run it too. A refusal shows its box and aborts silently.
    void DBM_chave_pixExit(QObject* sender);
    // The row's supplier account copied into the title's supplier (committed at once).
    void AtualizaContaFornecedor();
    void MostraLeiautePagForExibicao();
    // The HSBC page laid out for the row's modality when the screen is shown (its list lays it
    // out on a choice; AjustaTelaModalidade leaves it).
    void MostraLeiauteHSBCExibicao();

    // --- the Bradesco PagFor page (modalidade_pagfor.cpp) --------------------------------------
    // Binds its list, whose keys are ignored, and its code field's layout choice.
    void LigaPaginaBradesco();
    void DBComboBox1Change(QObject* sender);
    void DBComboBox1KeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void DBComboBox1KeyPress(QObject* sender, QChar& key);
    void rg_Linha_BarraClick(QObject* sender);

    // --- supplier banks of the pages (modalidade_bancos_fornecedor.cpp) ------------------------
    // Binds the pages' supplier-bank editors and their search buttons, found by name.
    void LigaBancosFornecedor();
    void PesquisaBancoFornecedor(const std::string& editor);
    void SaidaBancoFornecedor(const std::string& editor);
    void edBancoExit(QObject*) { SaidaBancoFornecedor("edBanco"); }
    void edtBanrisulBancoFornecedorExit(QObject*) { SaidaBancoFornecedor("edtBanrisulBancoFornecedor"); }
    void edtBanrisulBancoFornecedorTTExit(QObject*) { SaidaBancoFornecedor("edtBanrisulBancoFornecedorTT"); }
    void edtSafraBancoFornecedorExit(QObject*) { SaidaBancoFornecedor("edtSafraBancoFornecedor"); }
    void edtSafraBancoFornecedorTTExit(QObject*) { SaidaBancoFornecedor("edtSafraBancoFornecedorTT"); }
    void edtSofisaBancoFornecedorExit(QObject*) { SaidaBancoFornecedor("edtSofisaBancoFornecedor"); }
    void edtSofisaBancoFornecedorTTExit(QObject*) { SaidaBancoFornecedor("edtSofisaBancoFornecedorTT"); }
    void DBEdtCodBancoFornSicoobExit(QObject*) { SaidaBancoFornecedor("DBEdtCodBancoFornSicoob"); }
    void DBEdit156Exit(QObject*) { SaidaBancoFornecedor("DBEdit156"); }
    void DBEdit6Exit(QObject*) { SaidaBancoFornecedor("DBEdit6"); }
    void DBEdit13Exit(QObject*) { SaidaBancoFornecedor("DBEdit13"); }

    // --- lookup fields and small choices of the pages (modalidade_campos.cpp) -----------------
    // Binds the INSS, GPS, branch and payee fields, the register buttons, the DOC/TED choices and
    // the FGTS boxes, found by name.
    void LigaCamposConsulta();
    // Runs a rule on the row and does what it answers (box, focus, silent cancel).
    void NaLinha(const std::function<modalidade::Resposta(modalidade::Linha&)>& regra);
    void Responde(const modalidade::Resposta& r);
    // The search dialog over `sql`: the chosen value with the row in edit, or null.
    text::Variant Pesquisa(const char* campo, const std::string& sql, int coluna, bool palavra,
                           const Vinculos& vinculos = {});
    void CodigoPagamentoInssExit(bool quieto);
    void PesquisaCodigoPagamentoInss(const char* campo);
    void PesquisaListaConstante(const char* campo, const std::string& sql, int coluna, const char* destino);
    void dbeFilialCitiBankExit(QObject* sender);
    void AdrockRadioGroup2Click(QObject* sender);
    // The Banrisul clearing house, also bound to the Safra group: it always works on the Banrisul
    // group. A refused "PIX" takes the click back.
    void rgpBanrisulCamaraCompensacaoClick(QObject* sender);
    // The barcode-type editor's exit: its description into the label and the grid rebuilt
    // (modalidade_boleto_tipo.cpp).
    // Without a supplier bank it cancels; only the user's own leaving of the type field is told
    // so, not the supplier-bank exits and layouts that run it from code.
    void SaidaTipoCodBar(const char* editorTipo, bool avisaSemBanco = false);

    // --- handlers -----------------------------------------------------------------------------
    void FormShow(QObject* sender) override;
    void B_GravaClick(QObject* sender) override;
    void PageControl1Change(QObject* sender);
    void Q_GridBeforeInsert(db::Dataset& ds);
    void Q_GridBeforeScroll(db::Dataset& ds);
    void Q_GridAfterScroll(db::Dataset& ds);
    void TabBrasilShow(QObject* sender);
    void TabRealShow(QObject* sender);
    void TabCreditoCCBBShow(QObject* sender);
    void DBEdit2Exit(QObject* sender);
    void SpeedButton6Click(QObject* sender);
    void SpeedButton7Click(QObject* sender);
    void B_AtualizaCadFornClick(QObject* sender);
    // The Banrisul key type's click, which the Banrisul layout also runs at its end.
    void ckb_Banrisul_tipo_chave_pixClick(QObject* sender);
    void dbFormaLancamentoChange(QObject* sender);
    void dbFormaLancamentoRealChange(QObject* sender);
    void dbFormaLancamentoUnbChange(QObject* sender);
    void dbFormaLancamentoCtbChange(QObject* sender);
    void dbFormaLancamentoItauChange(QObject* sender);
    void dbFormaLancamentoSantanderChange(QObject* sender);
    // --- the Bradesco CNAB 240 and HSBC lists (modalidade_cnab240_hsbc.cpp) --------------------
    void DBCBFormaLancamentoBradescoChange(QObject* sender);
    void DBComboBox2Change(QObject* sender);
    // The HSBC list takes no key: it changes by the mouse only.
    void DBComboBox2KeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void DBComboBox2KeyPress(QObject* sender, QChar& key);
    void cmbBanrisulModalidadeChange(QObject* sender);
    void cmbSafraModalidadeChange(QObject* sender);
    void cmbSofisaModalidadeChange(QObject* sender);
    void DBLkC_ModalidadeSicoobChange(QObject* sender);

    // --- the barcode reader (modalidade_leitor.cpp) --------------------------------------------
    QSerialPort* ComPortLeitor = nullptr;
    modalidade::PacotesLeitor ComDataPacketLeitor;
    modalidade::ConfiguracaoLeitor ConfiguracaoLeitor;  // the port's, until the next opening
    db::Query Q_ParametroPerifericos;
    // ComLed1 ... ComLed14, ComLedSicoob, ComLedCtoSicoob, each with its label beside it.
    std::vector<modalidade::Lampada*> LampadasLeitor;
    void ComDataPacketLeitorPacket(QObject* sender, const std::string& pacote);
    void B_LeitorClick(QObject* sender);
    // The change handler of every lamp: its own label says whether the reader is on.
    void ComLedChange(QObject* sender);

private:
    // The row's key checked and put into upper case (written back while the row is edited).
    std::string VerificaChavePix();
    // One statement on the title's supplier row, committed at once: none changed is a failure.
    void AtualizaFornecedor(const char* sql, db::Params& valores);
    // A modality list's entry chosen (the combo's index) run on the row; the boxes and sub-pages
    // it asks for shown. Nothing without a row in edit.
    void EscolheDaLista(double banco, const ui::ComboBox& lista);
    std::optional<modalidade::ResultadoEscolha> EscolheDaLista(const modalidade::ListaModalidade& l,
                                                               modalidade::PaginaBanco* pagina,
                                                               const ui::ComboBox& lista);
    // A layout plan put on the page: its controls, then the row's values (while it is edited), the
    // exits and handlers it names, the boleto grid, the tax page's barcode entry and the Banrisul
    // key-type click.
    void AplicaPlano(modalidade::PaginaBanco& pagina, const modalidade::PlanoLeiaute& plano);
    void LigaListasBradescoCNAB240EHSBC();
    // The row's layout inputs for the Bradesco PagFor plans.
    modalidade::EntradaLeiaute EntradaPagFor() const;
    modalidade::PaginaBanco* PaginaDoBanco(double banco) const;
    void CriaLeitorCodBar();
    void AbrePortaLeitor();
    void FechaPortaLeitor();
    db::Query& titulo() const;
    db::Query& linha() const;
    const modalidade::PaginaBoleto* PaginaDoCampo(QObject* campo) const;
    void LigaPaginasBoleto();
    void LigaTiposCodBar();
    void LigaPaginasTributos();
    // The barcode field's exit with its text: parsed, then written into the row (nothing when
    // refused). Shared by the barcode field and the fourth block.
    void LeCodBarTributos(const modalidade::PaginaTributos& p, const std::string& texto);
    // A refused entry leaves its column as it was when the field was entered; the text typed stays
    // in the field, for the user to mend.
    void DevolveTributos(const char* coluna, QObject* campo);
    // The column of the tax field last entered and what it held then.
    std::optional<std::pair<std::string, text::Variant>> antesTributos_;
    std::vector<std::string> mostradosGrade_;  // what each grid row showed when built
    bool escrevendoGrade_ = false;
    // The paying bank the pages were last laid out for; none before a showing and after a bank
    // refused.
    std::optional<text::Variant> bancoDaPagina_;
};

extern TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade;

// Registers the screen's factory with the title detail screen; the library's load step calls it.
void InstalaModalidadesPagamento();
