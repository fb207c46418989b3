// The boleto pages of the payment-modality screen: the split of a code by the field positions of
// the row's barcode type, the boleto-field grid and what goes back from it, the bank's default
// type, and the code fields' exit and Enter, all from the page table.
#include "modalidade_boleto.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>
#include <map>

#include "U_KORVA.h"
#include "U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/regras/boleto_regras.h"
#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace modalidade {

namespace {

constexpr const char* kDuplicata[] = {"30", "31"};
constexpr const char* kTerceiro[] = {"31"};
constexpr const char* kItau[] = {"13", "19", "28", "30", "31"};
constexpr const char* kSantander[] = {"11", "30", "31"};
constexpr const char* kBradesco[] = {"19", "30", "31"};
constexpr const char* kCitibank[] = {"081"};
constexpr const char* kSafra[] = {"CAB", "COB"};

constexpr auto kEditor = GuardaF3::EditorHabilitado;
constexpr auto kHabilitado = GuardaF3::BotaoHabilitado;
constexpr auto kVisivel = GuardaF3::BotaoVisivel;

// clang-format off
const PaginaBoleto kPaginas[] = {
    {1, -1, "TabBrasil", "TabDupBancariaBB", "edtCodBarBB", "rgTipoLayoutBB", "lblCodBarBB", "dbeCampoBoletoBB",
     kDuplicata, "", false,
     "btnApagaCodBarBB", "dbtTipoCodBarBB", "psqTipoCodBarBB", "lblTipoCodBarBB", "dbtCodBancoFornBB", kEditor, false, true},
    {33, -1, "TabSantander", "TabDupBancariaSantander", "edtCodBarSantander", "rgTipoLayoutSantander",
     "lblCodBarSantander",
     "dbeCampoBoletoSantander", kSantander, "", false,
     "SpeedButton23", "dbtTipoCodBarSantander", "psqTipoCodBarSantander", "lblTipoCodBarSantander",
     "dbtCodBancoFornSantander", kHabilitado, false, false},
    {41, -1, "tabBanrisul", "tabBanrisulTT", "edtBanrisulCodBarraTT", "rgpBanrisulTipoLayout", "lblBanrisulCodBarras",
     "edtBanrisulCampoCodBarraTT", kDuplicata, "edtBanrisulBancoFornecedorTT", false,
     "btnBanrisulCodBarraLimpa", "edtBanrisulTipoCodBarraTT", "btnBanrisulTipoCodigoBarra", "LblTipoCodigoBarraBanrisul",
     "edtBanrisulBancoFornecedorTT", kVisivel, true, false},
    {237, 0, "TabBradesco", "TabSheet_terceiro", "ed_Codigo_Barra", "rg_Linha_Barra", "lb_Linha_Barra",
     "dbeCampoBoletoBrd", kTerceiro,
     "", false,
     "SpeedButton1", "dbtTipoCodBar", "psqTipoCodBar", "lblTipoCodBar", "edBanco", kHabilitado, false, false},
    {237, 1, "TabBradescoCNAB240", "TabDupBancariaBradesco", "edtCodBarBradesco", "rgTipoLayoutBradesco", "Label230",
     "DBEdit157",
     kBradesco, "", false,
     "SpeedButton26", "dbtTipoCodBarBradesco", "psqTipoCodBarbradesco", "lblTipoCodBarBradesco",
     "dbtCodBancoFornBradesco", kHabilitado, false, false},
    {341, -1, "TabItau", "TabDupBancariaItau", "edtCodBarItau", "rgTipoLayoutItau", "lblCodBarItau",
     "dbeCampoBoletoItau", kItau, "",
     false,
     "SpeedButton22", "dbtTipoCodBarItau", "psqTipoCodBarItau", "lblTipoCodBarItau", "dbtCodBancoFornItau",
     kHabilitado, false, false},
    {356, -1, "TabReal", "TabDupBancariaReal", "edtCodBarReal", "rgTipoLayoutReal", "lblCodBarReal",
     "dbeCampoBoletoReal", kDuplicata,
     "", false,
     "SpeedButton16", "dbtTipoCodBarReal", "psqTipoCodBarReal", "lblTipoCodBarReal", "dbtCodBancoFornReal",
     kHabilitado, false, false},
    {399, -1, "TabHSBC", "TabSheet2", "edtCodBarHSBC", "rgTipoLayoutHSBC", "Label20", "dbeCampoBoletoHSBC",
     kTerceiro, "", false,
     "SpeedButton12", "dbtTipoCodBarHSBC", "psqTipoCodBarHSBC", "lblTipoCodBarHSBC", "DBEdit13", kHabilitado, false,
     false},
    {409, -1, "TabUnibanco", "TabDupBancariaUnb", "edtCodBarUnb", "rgTipoLayoutUnb", "lblCodBarUnb",
     "dbeCampoBoletoUnb", kDuplicata,
     "", false,
     "SpeedButton18", "dbtTipoCodBarUnb", "psqTipoCodBarUnb", "lblTipoCodBarUnb", "dbtCodBancoFornUnb", kHabilitado,
     false, false},
    {422, -1, "tabSafra", "tabSafraTitulo", "edtSafraCodBarraTT", "rgpSafraTipoLayout", "lblSafraCodBarras",
     "edtSafraCampoCodBarraTT",
     kSafra, "edtSafraBancoFornecedorTT", false,
     "btnSafraCodBarraLimpa", "edtSafraTipoCodBarraTT", "btnSafraTipoCodigoBarra", "LblTipoCodigoBarraSafra",
     "edtSafraBancoFornecedorTT", kVisivel, true, false},
    {637, -1, "tabSofisa", "tabSofisaTT", "edtSofisaCodBarraTT", "rgpSofisaTipoLayout", "lblSofisaCodBarras",
     "edtSofisaCampoCodBarraTT",
     kDuplicata, "edtSofisaBancoFornecedorTT", false,
     "btnSofisaCodBarraLimpa", "edtSofisaTipoCodBarraTT", "btnSofisaTipoCodigoBarra", "LblTipoCodigoBarraSofisa",
     "edtSofisaBancoFornecedorTT", kVisivel, true, false},
    {745, -1, "TabCitibank", "TabDupBancariaCtb", "edtCodBarCtb", "rgTipoLayoutCtb", "lblCodBarCtb",
     "dbeCampoBoletouCtb", kCitibank,
     "", true,
     "SpeedButton20", "dbtTipoCodBarCtb", "psqTipoCodBarCtb", "lblTipoCodBarCtb", "dbtCodBancoFornCtb", kHabilitado,
     false, false},
    // The Sicoob type field has no F3.
    {756, -1, "TbSSicoob", "TbSDupBancariaSicoob", "EdtCodBarraSicoob", "RdGTipoLayoutSicoob", "Label296",
     "DBEdit184",
     kDuplicata, "DBEdtCodBancoFornSicoob", false,
     "SpBCodigoBarraSicoob", "DBEdTipoCodBarSicoob", "SpBTipoCodigoBarraSicoob", "LblTipoCodigoBarraSicoob",
     "DBEdtCodBancoFornSicoob", std::nullopt, true, false},
};
// clang-format on

// Refuses what the user types or pastes beyond the limit; text that code puts in is taken whole.
// The user's input is told apart by the events that carry it, which pass through here.
class LimiteDigitacao : public QValidator {
public:
    LimiteDigitacao(QLineEdit& campo, int maximo) : QValidator(&campo), maximo_(maximo), anterior_(campo.text()) {
        campo.installEventFilter(this);
        connect(&campo, &QLineEdit::textChanged, this, [this](const QString& t) { anterior_ = t; });
        campo.setValidator(this);
    }

    void defineMaximo(int maximo) { maximo_ = maximo; }

    State validate(QString& entrada, int& cursor) const override {
        if (!usuario_ || entrada.size() <= maximo_ || entrada.size() <= anterior_.size()) return Acceptable;
        if (anterior_.size() > maximo_) return Invalid;  // a long reading takes nothing more
        entrada.truncate(maximo_);
        cursor = std::min(cursor, maximo_);
        return Acceptable;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::ContextMenu:
        case QEvent::MouseButtonRelease: {
            if (usuario_) return false;
            usuario_ = true;
            ui::ScopeExit fim{[this] { usuario_ = false; }};
            o->event(e);
            return true;
        }
        default: return false;
        }
    }

private:
    int maximo_;
    QString anterior_;
    mutable bool usuario_ = false;
};

}  // namespace

std::span<const PaginaBoleto> PaginasBoleto() { return kPaginas; }

const PaginaBoleto* PaginaBoletoDoBanco(double banco, std::string_view leiautePagfor) {
    const int cnab240 = leiautePagfor == "CNAB 240" ? 1 : 0;
    for (const PaginaBoleto& p : kPaginas)
        if (p.banco == banco && (p.cnab240 < 0 || p.cnab240 == cnab240)) return &p;
    return nullptr;
}

void LimitaDigitacao(QLineEdit& campo, int maximo) {
    if (auto* limite = dynamic_cast<LimiteDigitacao*>(const_cast<QValidator*>(campo.validator())))
        limite->defineMaximo(maximo);
    else new LimiteDigitacao(campo, maximo);
}

}  // namespace modalidade

namespace {

const char* const kPosicoesSql = R"(SELECT /*PRG #6018 */ C.*, MAX(C.POSICAO + C.TAMANHO - 1) OVER () posicao_maxima
  FROM korva_fin.V_Config_Boleto C
 WHERE C.ID_TIPO_CODBAR = :ID_TIPO_CODBAR
   AND C.TIPO = :TIPO
 ORDER BY C.ORDEM, C.SEQUENCIAL_CONFIG_BOLETO)";

const char* const kParesSql = R"(SELECT /*PRG #6018 */ DESCRICAO, NOME_CAMPO, MIN(ORDEM) ORDEM
  FROM korva_fin.V_Config_Boleto
 WHERE NVL(ID_TIPO_CODBAR, 0) = :ID_TIPO_CODBAR
   AND TIPO = :TIPO
 GROUP BY DESCRICAO, NOME_CAMPO)";

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// A component of the screen by its name, of that class; nullptr when there is none.
template <class T>
T* componente(const QObject* em, const char* nome) {
    return dynamic_cast<T*>(em->findChild<QWidget*>(QString::fromLatin1(nome)));
}

// The row's type as a number, an empty one as 0.
double tipoCodBar(const db::Query& r) {
    const db::Field& f = r.fieldByName("ID_TIPO_CODBAR");
    return f.isNull() ? 0.0 : f.asFloat();
}

long long inteiro(const db::Field& f) {
    if (f.isNull()) return 0;
    const double v = f.asFloat();
    if (!(v > -1e15 && v < 1e15)) return v > 0 ? 1000000000000000LL : -1000000000000000LL;
    return static_cast<long long>(v);
}

// Replaces each quoted placeholder of the template with a parameter of that row.
std::string copiaModelo(std::string modelo, int linha) {
    for (const char* nome : {"DESCRICAO_CAMPO", "VALOR_CAMPO", "NOME_CAMPO"}) {
        const std::string marca = std::string("'/*") + nome + "*/'";
        const std::string::size_type p = modelo.find(marca);
        if (p != std::string::npos) modelo.replace(p, marca.size(), ":" + std::string(nome) + std::to_string(linha));
    }
    return modelo;
}

}  // namespace

const modalidade::PaginaBoleto* TF_Titulo_Pagar_Detalhe_Modalidade::PaginaBoletoDaLinha() const {
    const db::Query* r = MainTable;
    const db::Field* f = r && r->active() ? r->findField("CODIGO_BANCO_MODALIDADE") : nullptr;
    if (!f || f->isNull()) return nullptr;
    double banco = 0;
    try {
        banco = f->asFloat();
    } catch (const std::exception&) {
        return nullptr;
    }
    return modalidade::PaginaBoletoDoBanco(banco, leiaute_pagfor);
}

QLineEdit* TF_Titulo_Pagar_Detalhe_Modalidade::CampoCodigoBoleto(const modalidade::PaginaBoleto& p) const {
    return componente<QLineEdit>(this, p.codigo);
}

int TF_Titulo_Pagar_Detalhe_Modalidade::LeiauteBoleto(const modalidade::PaginaBoleto& p) const {
    const auto* rg = componente<ui::RadioGroup>(this, p.leiaute);
    return rg ? rg->itemIndex() : boleto::kCodigoBarra;
}

std::optional<boleto::Tipo> TF_Titulo_Pagar_Detalhe_Modalidade::TipoColunaBoleto(const std::string& nome) const {
    if (!MainTable || !boleto::ColunaAdmitida(nome)) return std::nullopt;
    const db::Field* f = MainTable->findField(nome);
    if (!f || f->isCalculated()) return std::nullopt;
    switch (f->fieldClass()) {
    case db::FieldClass::String:
    case db::FieldClass::Memo: return boleto::Tipo::Texto;
    case db::FieldClass::Float: return boleto::Tipo::Numero;
    case db::FieldClass::Integer: return boleto::Tipo::Inteiro;
    case db::FieldClass::Date:
    case db::FieldClass::DateTime: return boleto::Tipo::Data;
    default: return std::nullopt;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto() {
    // Nothing without a boleto page for the row's bank or without a code ("!" is none).
    const modalidade::PaginaBoleto* pagina = PaginaBoletoDaLinha();
    if (!pagina) return;
    QLineEdit* campo = CampoCodigoBoleto(*pagina);
    const std::string codigo = campo ? campo->text().toStdString() : std::string();
    if (codigo.empty() || codigo == "!") return;
    db::Query& r = linha();
    // The grid follows in every case, also after a message or an error.
    bool montada = false;
    auto monta = [&] {
        montada = true;
        MontaGridCamposBoleto();
    };
    try {
        // The positions of the barcode type's fields in a code of the page's layout.
        auto q = AbreConsulta(kPosicoesSql, {{"ID_TIPO_CODBAR", text::Variant(tipoCodBar(r))},
                                             {"TIPO", text::Variant(double(LeiauteBoleto(*pagina)))}});
        // The code split by them; a type without positions splits nothing.
        if (!q->isEmpty()) {
            std::vector<boleto::Posicao> posicoes;
            const long long maxima = inteiro(q->fieldByName("POSICAO_MAXIMA"));
            for (q->first(); !q->eof(); q->next())
                posicoes.push_back({q->fieldByName("NOME_CAMPO").value().toString(), inteiro(q->fieldByName("POSICAO")),
                                    inteiro(q->fieldByName("TAMANHO"))});
            q.reset();
            const boleto::Divisao d =
                boleto::Divide(codigo, posicoes, maxima, [this](const std::string& n) { return TipoColunaBoleto(n); });
            using R = boleto::Divisao::Resultado;
            // A code too short for the positions: told, the grid rebuilt, nothing written.
            if (d.resultado == R::Curto) {
                ui::MessageDlg(QString::fromStdString(d.mensagem), ui::MsgType::Error, ui::Buttons::Ok);
                monta();
                db::silentAbort();
            }
            if (d.resultado == R::Erro) throw db::DatasetError(d.mensagem);
            // The fields written into the row, all converted already; a column that refuses its value puts the others
            // back.
            if (d.resultado == R::Escreve) {
                if (!r.inEditMode()) r.edit();
                std::vector<std::pair<db::Field*, text::Variant>> antes;
                try {
                    for (const boleto::Escrita& e : d.escritas) {
                        db::Field& f = r.fieldByName(e.coluna);
                        antes.emplace_back(&f, f.value());
                        f.setValue(e.valor);
                    }
                } catch (...) {
                    for (auto it = antes.rbegin(); it != antes.rend(); ++it)
                        ui::guard([&] { it->first->setValue(it->second); });
                    throw;
                }
            }
        }
    } catch (...) {
        if (!montada) ui::guard([&] { MontaGridCamposBoleto(); });
        throw;
    }
    monta();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaGridCamposBoleto() {
    // Nothing without a boleto page for the row's bank or without a barcode type.
    const modalidade::PaginaBoleto* pagina = PaginaBoletoDaLinha();
    if (!pagina) return;
    db::Query& r = linha();
    if (r.fieldByName("ID_TIPO_CODBAR").value().toString().empty()) return;
    // A value typed into the grid and not yet taken goes into the row before the grid is rebuilt.
    SetaValorCampoBoleto(false);
    // The type's fields with their descriptions for the page's layout, in their order.
    auto q = AbreConsulta(kParesSql, {{"ID_TIPO_CODBAR", text::Variant(tipoCodBar(r))},
                                      {"TIPO", text::Variant(double(LeiauteBoleto(*pagina)))}});
    std::vector<boleto::Par> pares;
    for (q->first(); !q->eof(); q->next())
        pares.push_back({q->fieldByName("DESCRICAO").value().toString(),
                         q->fieldByName("NOME_CAMPO").value().toString(), inteiro(q->fieldByName("ORDEM"))});
    q.reset();
    // The grid's rows: each field's description and the row's value of its column.
    Q_Grid.close();
    const std::vector<boleto::LinhaGrade> linhas = boleto::LinhasGrade(
        pares, [this](const std::string& n) { return TipoColunaBoleto(n); },
        [&r](const std::string& n) { return r.fieldByName(n).value(); });
    mostradosGrade_.clear();
    if (linhas.empty()) return;
    // One SELECT per grid row, joined; every value bound.
    std::string sql;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        if (i) sql += " UNION ALL ";
        sql += copiaModelo(SQL_Boleto, static_cast<int>(i));
    }
    Q_Grid.setSql(sql);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const std::string n = std::to_string(i);
        Q_Grid.paramByName("DESCRICAO_CAMPO" + n).setAsString(linhas[i].descricao);
        Q_Grid.paramByName("VALOR_CAMPO" + n).setAsString(linhas[i].valor);
        Q_Grid.paramByName("NOME_CAMPO" + n).setAsString(linhas[i].nomeCampo);
        mostradosGrade_.push_back(linhas[i].valor);
    }
    Q_Grid.open();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todos) {
    if (escrevendoGrade_ || !MainTable || !MainTable->inEditMode() || !Q_Grid.active() || Q_Grid.isEmpty()) return;
    escrevendoGrade_ = true;
    ui::ScopeExit fim{[this] { escrevendoGrade_ = false; }};
    db::Query& r = *MainTable;
    // Only what the user changed since the grid was built goes back.
    auto toma = [&] {
        const int i = Q_Grid.currentRow();
        if (i < 0 || i >= static_cast<int>(mostradosGrade_.size())) return;
        const std::string nome = Q_Grid.fieldByName("NOME_CAMPO").value().toString();
        if (nome.empty() || !TipoColunaBoleto(nome)) return;
        const std::optional<std::string> volta =
            boleto::TextoDeVolta(mostradosGrade_[i], Q_Grid.fieldByName("VALOR_CAMPO").value().toString());
        if (!volta) return;
        r.fieldByName(nome).setAsString(*volta);
        // What the row now holds is what the grid shows: it goes back no more unless changed again.
        mostradosGrade_[i] = Q_Grid.fieldByName("VALOR_CAMPO").value().toString();
    };
    if (!todos) {
        toma();
        return;
    }
    for (Q_Grid.first(); !Q_Grid.eof(); Q_Grid.next()) toma();
}

double TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarPadrao(double banco) {
    const text::Variant v = BuscaValor("KORVA_FIN.TIPO_CODBAR", "ID_TIPO_CODBAR", "CODIGO_BANCO", text::Variant(banco),
                                       "CODIGO_BARRA_PADRAO = 1");
    return v.isNull() ? 0.0 : text::toFloat(v);
}

// ------------------------------------------------------------------ the code fields

const modalidade::PaginaBoleto* TF_Titulo_Pagar_Detalhe_Modalidade::PaginaDoCampo(QObject* campo) const {
    if (!campo) return nullptr;
    for (const modalidade::PaginaBoleto& p : modalidade::PaginasBoleto())
        if (campo->objectName() == QLatin1String(p.codigo)) return &p;
    return nullptr;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBoletoExit(QObject* sender) {
    const modalidade::PaginaBoleto* p = PaginaDoCampo(sender);
    auto* campo = dynamic_cast<QLineEdit*>(sender);
    if (!p || !campo) return;
    const std::string texto = campo->text().toStdString();
    // A code typed without the supplier's bank is refused, the focus on the bank.
    if (*p->bancoFornecedor) {
        auto* banco = componente<QLineEdit>(this, p->bancoFornecedor);
        if (banco && banco->text().trimmed().isEmpty() && !campo->text().trimmed().isEmpty()) {
            ui::MessageBox(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"), kAdvertencia,
                           ui::MsgType::Warning, ui::Buttons::Ok);
            if (ui::CanFocus(banco)) ui::SetFocus(banco);
            db::silentAbort();
        }
    }
    // A code the page refuses for the modality and layout is told, the focus kept in the field.
    db::Query& r = linha();
    const int leiaute = LeiauteBoleto(*p);
    const std::string modalidade = r.fieldByName("MODALIDADE_PAGAMENTO").value().toString();
    if (const auto recusa = boleto::VerificaCodigo(p->gatilhos, modalidade, leiaute, texto)) {
        ui::MessageDlg(QString::fromStdString(*recusa), ui::MsgType::Error, ui::Buttons::Ok);
        if (ui::CanFocus(campo)) ui::SetFocus(campo);
        db::silentAbort();
    }
    // Santander stores the barcode of the code typed, a typed line converted.
    if (p->banco == 33 && boleto::Dispara(p->gatilhos, modalidade) && !texto.empty()) {
        if (!r.inEditMode()) r.edit();
        r.fieldByName("CODIGO_BARRA_BOLETO")
            .setAsString(leiaute != boleto::kCodigoBarra ? boleto::LinhaDigitavelParaCodigoBarra(texto) : texto);
    }
    // A typed line is split at once, as Enter would.
    if (leiaute == boleto::kLinhaDigitavel) {
        int enter = ui::VK_RETURN;
        CodigoBoletoKeyDown(sender, enter, Qt::NoModifier);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBoletoKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers) {
    if (key != ui::VK_RETURN) return;
    const modalidade::PaginaBoleto* p = PaginaDoCampo(sender);
    auto* campo = dynamic_cast<QLineEdit*>(sender);
    if (!p || !campo) return;
    const QString texto = p->apara ? campo->text().trimmed() : campo->text();
    if (texto.isEmpty() || texto == QStringLiteral("!")) return;
    SetarCodBarraBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaPaginasBoleto() {
    for (const modalidade::PaginaBoleto& p : modalidade::PaginasBoleto()) {
        auto* pagina = componente<modalidade::PaginaBanco>(this, p.pagina);
        if (!pagina) continue;
        if (auto* campo = componente<ui::Edit>(pagina, p.codigo)) {
            modalidade::LimitaDigitacao(*campo, 47);
            campo->OnExit = [this](QObject* s) { CodigoBoletoExit(s); };
            campo->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { CodigoBoletoKeyDown(s, k, m); };
        }
        // The grid: the configured columns with their captions, and the value of the current one.
        ui::TabSheet* aba = pagina->aba(QString::fromLatin1(p.subpagina));
        auto* valor = componente<ui::DBEdit>(this, p.campoGrade);
        if (!valor && aba) {
            auto* grade = new ui::DBGrid(aba, QString::fromLatin1(p.campoGrade) + QStringLiteral("Grade"));
            grade->setDataSource(DS_Grid);
            grade->setColumns({{"DESCRICAO_CAMPO", QStringLiteral("Campo"), 180, Qt::AlignRight | Qt::AlignVCenter},
                               {"VALOR_CAMPO", QStringLiteral("Valor"), 240}});
            grade->SetReadOnly(true);
            valor = new ui::DBEdit(aba, QString::fromLatin1(p.campoGrade));
            valor->bind(DS_Grid, "VALOR_CAMPO");
            // Side by side, the grid taking only the room the sub-page has left: the page keeps its size.
            grade->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
            valor->setSizePolicy(valor->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
            auto* linha = new QHBoxLayout;
            linha->addWidget(grade, 1);
            linha->addWidget(valor, 0, Qt::AlignTop);
            if (auto* l = qobject_cast<QVBoxLayout*>(aba->layout())) {
                const int fim = std::max(0, l->count() - 1);  // before the sub-page's stretch
                l->insertLayout(fim, linha, 1);
                // The room left goes to the grid, not shared with the closing stretch.
                if (l->itemAt(l->count() - 1)->spacerItem()) l->setStretch(l->count() - 1, 0);
            } else {
                delete linha;
            }
        }
        if (valor) valor->OnExit = [this](QObject*) { SetaValorCampoBoleto(false); };
    }
}
