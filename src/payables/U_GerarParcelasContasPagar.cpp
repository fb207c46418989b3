#include "U_GerarParcelasContasPagar.h"

#include <QGridLayout>
#include <QRegularExpressionValidator>
#include <optional>
#include <vector>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar_Detalhe.h"
#include "forms/C_Grid5Comum.h"
#include "forms/C_PesquisaGlobal2.h"
#include "parcela_regras.h"
#include "platform/db/transaction.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"
#include "platform/ui/glyphs.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

TF_GerarParcelasContasPagar* F_GerarParcelasContasPagar = nullptr;

namespace {

namespace parcela = payables::parcela;
using ui::grid_table::Kind;

// The stored source row: what the split, the duplicate check and the last value read.
const char* const kOrigemSql =
    "SELECT /*PRG #6123*/ NUMERO_TITULO, VALOR, ORIGEM, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
    "SEQUENCIAL_ESPECIE_TITULO, CODIGO_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
const char* const kRestoNotaSql =
    "SELECT /*PRG#6123*/ N.VALOR_TOTAL, (SELECT NVL(SUM(T.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR T "
    "WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) SOMA "
    "FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA";
const char* const kDuplicadoSql =
    "SELECT /*PRG#6123*/ COUNT(1) QTDE FROM KORVA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = :NUMERO_TITULO "
    "AND CODIGO_EMPRESA = :CODIGO_EMPRESA AND SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO "
    "AND CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR";

// The copy of the source row. A forecast takes the panel's emission date and local company.
std::string insereParcelaSql(bool previsao) {
    return std::string(R"(INSERT /*PRG#6123*/ INTO KORVA_FIN.TITULO_PAGAR
  (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, ORIGEM,
   CODIGO_USUARIO, USUARIO_CRIACAO, DATA_EMISSAO, CODIGO_EMPRESA_LOCAL,
   CODIGO_EMPENHO, CODIGO_FORNECEDOR, MULTA, MORA_DIARIA, DESCONTO, TIPO_DESCONTO, DATA_DESCONTO,
   SEQUENCIAL_ESPECIE_TITULO, ABATIMENTO, DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO,
   CODIGO_OBJETO_CUSTO, CODIGO_BANCO, DESCONTO_DIARIO, SEQUENCIAL_NOTA_ENTRADA, JUROS_MULTA, JUROS_MORA,
   ID_CONTRATO, VALOR_JUROS, OBSERVACAO, MODALIDADE_PAGAMENTO, CAMPO_LIVRE, CODIGO_AGENCIA_FORNECEDOR,
   DIGITO_AGENCIA_FORNECEDOR, CODIGO_BANCO_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR,
   TIPO_DOCUMENTO, FINALIDADE_DOC, TIPO_CONTA, INSTRUCAO, CARTEIRA, FATOR_VENCIMENTO, DIGITO_CODIGO_BARRA,
   NOSSO_NUMERO)
SELECT :NOVA_CHAVE, :NUMERO_TITULO, :DATA_VENCIMENTO, :DATA_VENCIMENTO, :VALOR, :ORIGEM, UID, USER, )") +
           (previsao ? ":DATA_EMISSAO, :CODIGO_EMPRESA_LOCAL," : "T.DATA_EMISSAO, T.CODIGO_EMPRESA_LOCAL,") +
           R"(
       T.CODIGO_EMPENHO, T.CODIGO_FORNECEDOR, T.MULTA, T.MORA_DIARIA, T.DESCONTO, T.TIPO_DESCONTO,
       T.DATA_DESCONTO, T.SEQUENCIAL_ESPECIE_TITULO, T.ABATIMENTO, T.DESPESAS, T.CODIGO_EMPRESA, T.CODIGO_INDICE,
       T.NUMERO_TITULO_BANCO, T.CODIGO_OBJETO_CUSTO, T.CODIGO_BANCO, T.DESCONTO_DIARIO, T.SEQUENCIAL_NOTA_ENTRADA,
       T.JUROS_MULTA, T.JUROS_MORA, T.ID_CONTRATO, T.VALOR_JUROS, T.OBSERVACAO, T.MODALIDADE_PAGAMENTO,
       T.CAMPO_LIVRE, T.CODIGO_AGENCIA_FORNECEDOR, T.DIGITO_AGENCIA_FORNECEDOR, T.CODIGO_BANCO_FORNECEDOR,
       T.CONTA_CORRENTE_FORNECEDOR, T.DIGITO_CONTA_FORNECEDOR, T.TIPO_DOCUMENTO, T.FINALIDADE_DOC, T.TIPO_CONTA,
       T.INSTRUCAO, T.CARTEIRA, T.FATOR_VENCIMENTO, T.DIGITO_CODIGO_BARRA, T.NOSSO_NUMERO
  FROM KORVA_FIN.TITULO_PAGAR T
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE_ORIGEM)";
}

const char* const kQtdeCustoSql =
    "SELECT /*PRG#6123*/ COUNT(1) QTDE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
// The source's rows in key order: the last one absorbs the difference.
const char* const kCustoOrigemSql =
    "SELECT /*PRG#6123*/ ID_CUSTO_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR "
    "FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE ORDER BY ID_CUSTO_TITULO_PAGAR";
const char* const kInsereCustoSql =
    "INSERT /*PRG#6123*/ INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
    "CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR) VALUES "
    "(KORVA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, "
    ":SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, :ORIGEM, :ID_HISTORICO, :VALOR)";

const char* const kEmpresasLocaisSql =
    "SELECT /*PRG#6123*/ E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\" "
    "FROM KORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)";

constexpr const char* kFormatoValor = "##,###,##0.00";

QString q(const std::string& s) { return QString::fromStdString(s); }

ui::Edit* dateEdit(QWidget* parent, const char* name) {
    auto* e = new ui::Edit(parent, name, "TcxDateEdit");
    e->setEditMask("!99/99/9999;1;_");
    e->setFixedWidth(90);
    return e;
}

ui::Edit* inteiro(QWidget* parent, const char* name, int digitos, int largura) {
    auto* e = new ui::Edit(parent, name, "TEdit");
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digitos)), e));
    e->setFixedWidth(largura);
    return e;
}

// The date of a date edit: none when nothing was typed; a text that is no date raises the
// conversion error.
std::optional<double> dataDe(const ui::Edit* e) {
    const std::string t = e->text().toStdString();
    bool digitada = false;
    for (char c : t)
        if (c >= '0' && c <= '9') digitada = true;
    if (!digitada) return std::nullopt;
    return text::dateOf(text::strToDate(t)).days;
}

bool empresaPermitida(std::string_view codigo) {
    const std::int64_t c = text::strToInt(codigo);
    return !BuscaValor("KORVA.EMPRESAS_PERMITIDAS", "CODIGO_EMPRESA", "CODIGO_EMPRESA", c).isNull();
}

void mostra(const parcela::Recusa& r) {
    ui::MessageDlg(q(r.texto), r.caixa == parcela::Caixa::Erro ? ui::MsgType::Error : ui::MsgType::Warning,
                   ui::Buttons::Ok);
}

db::Query& titulo() {
    if (!F_Titulo_Pagar_Detalhe || !F_Titulo_Pagar_Detalhe->MainTable)
        throw db::DatasetError("O título não está aberto");
    return *F_Titulo_Pagar_Detalhe->MainTable;
}

}  // namespace

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(QObject* owner)
    : TF_Single_Form(owner, "TF_GerarParcelasContasPagar") {
    setObjectName("F_GerarParcelasContasPagar");
    setWindowTitle(QStringLiteral("Gerar Parcelas Contas Pagar"));
    resize(420, 340);
    B_OK = new ui::SpeedButton(ToolBar1, "B_OK", QStringLiteral("&OK"));
    B_OK->setGlyph(ui::glyph(ui::Glyph::Ok), false);
    B_OK->setHint(QStringLiteral("Grava e fecha a tela"));
    ToolBar1->addButton(B_OK);
    ToolBar1->addButton(B_Sair);

    QWidget* area = clientArea();
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(8, 8, 8, 8);
    using ui::grid_table::fill;
    AdrockRadioGroup1 = new ui::RadioGroup(area, "AdrockRadioGroup1", QStringLiteral("Prazo"), "TAdrockRadioGroup");
    AdrockRadioGroup1->setItems(
        {QStringLiteral("Data Fixa"), QStringLiteral("Dia Fixo"), QStringLiteral("Projeção Dias")});
    cxRadioGroup1 = new ui::RadioGroup(area, "cxRadioGroup1", QStringLiteral("Origem"), "TcxRadioGroup");
    cxRadioGroup1->setItems({QStringLiteral("Manter  Origem"), QStringLiteral("Previsão")});
    // One edit of the mode at a time, beside the mode's choice.
    auto edicaoDoModo = Qt::AlignLeft | Qt::AlignTop;
    fill(*grade, area, nullptr,
         {
             {Kind::Label, "Label1", "Parcelas", 0, 0},
             {Kind::Own,
              "Edit1",
              "",
              0,
              1,
              1,
              Edit1,
              {},
              [](QWidget* p, const char* n) { return inteiro(p, n, 4, 60); }},
             {Kind::Label, "Label5", "Valor Parcela", 0, 2, 1, Label5},
             {Kind::Label, "Label7", "", 0, 3, 1, Label7},
             {Kind::Own, "cxDateEdit1", "", 1, 2, 2, cxDateEdit1, edicaoDoModo, dateEdit},
             {Kind::Own, "edtDiaFixo", "", 1, 2, 2, edtDiaFixo, edicaoDoModo,
              [](QWidget* p, const char* n) { return inteiro(p, n, 2, 40); }},
             {Kind::Own, "Edit2", "", 1, 2, 2, Edit2, edicaoDoModo,
              [](QWidget* p, const char* n) { return inteiro(p, n, 4, 60); }},
             {Kind::Label, "Label6", "", 2, 0, 1, Label6},
             {Kind::Label, "Label8", "", 2, 1, 1, Label8},
         });
    grade->addWidget(AdrockRadioGroup1, 1, 0, 1, 2);
    DBText1 = new ui::Label(area, "DBText1", {}, "TDBText");
    grade->addWidget(DBText1, 2, 2);
    grade->addWidget(cxRadioGroup1, 3, 0, 1, 5);

    Panel2 = new ui::Panel(area, "Panel2");
    auto* painel = new QGridLayout(Panel2);
    painel->setContentsMargins(0, 0, 0, 0);
    fill(*painel, Panel2, nullptr,
         {
             {Kind::Label, "Label3", "Local", 0, 0, 1, Label3},
             {Kind::Own,
              "EditEmpresaLocal",
              "",
              0,
              1,
              1,
              EditEmpresaLocal,
              {},
              [](QWidget* p, const char* n) { return inteiro(p, n, 4, 60); }},
             {Kind::Button, "B_Local", "", 0, 2, 1, B_Local},
             {Kind::Label, "Label4", "", 0, 3, 1, Label4},
             {Kind::Label, "Label9", "Emissão", 1, 0, 1, Label9},
             {Kind::Own, "cxDateEdit2", "", 1, 1, 1, cxDateEdit2, {}, dateEdit},
         });
    painel->setColumnStretch(3, 1);
    grade->addWidget(Panel2, 4, 0, 1, 5);
    grade->setColumnStretch(4, 1);
    grade->setRowStretch(5, 1);
    Edit2->setTextSilently(QStringLiteral("30"));
    AdrockRadioGroup1->setItemIndexSilently(2);

    Edit1->OnExit = [this](QObject* s) { Edit1Exit(s); };
    AdrockRadioGroup1->OnClick = [this](QObject* s) { AdrockRadioGroup1Click(s); };
    cxRadioGroup1->OnClick = [this](QObject* s) { cxRadioGroup1Click(s); };
    B_Local->OnClick = [this](QObject* s) { B_LocalClick(s); };
    EditEmpresaLocal->OnExit = [this](QObject* s) { EditEmpresaLocalExit(s); };
    EditEmpresaLocal->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) {
        EditEmpresaLocalKeyDown(s, k, m);
    };
    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
}

TF_GerarParcelasContasPagar::~TF_GerarParcelasContasPagar() {
    if (F_GerarParcelasContasPagar == this) F_GerarParcelasContasPagar = nullptr;
}

void TF_GerarParcelasContasPagar::Prepara(double valor, const QString& vencimentoOriginal) {
    Edit1->setTextSilently(QStringLiteral("1"));
    Label7->setText(q(text::formatFloat(kFormatoValor, valor)));
    cxDateEdit1->setTextSilently(vencimentoOriginal);
    for (QWidget* w : std::initializer_list<QWidget*>{Label5, Label8, Label6, DBText1}) w->hide();
    AdrockRadioGroup1->setItemIndexSilently(2);
    AdrockRadioGroup1Click(AdrockRadioGroup1);
}

// ------------------------------------------------------------------ showing and the choices

void TF_GerarParcelasContasPagar::FormShow(QObject* sender) {
    TF_Single_Form::FormShow(sender);
    double n = 0;
    if (text::tryStrToFloat(Edit1->text().toStdString(), n)) Edit1->setTextSilently(q(text::formatFloat("####", n)));
    v_new_sequencial = 0;
    cxRadioGroup1->setItemIndexSilently(0);
    Panel2->hide();
}

void TF_GerarParcelasContasPagar::Edit1Exit(QObject*) {
    if (Edit1->text().trimmed().isEmpty()) {
        ui::MessageDlg(q(parcela::kDigiteQuantidade), ui::MsgType::Error, ui::Buttons::Ok);
        db::silentAbort();
    }
    Label5->show();
}

void TF_GerarParcelasContasPagar::AdrockRadioGroup1Click(QObject*) {
    const int modo = AdrockRadioGroup1->itemIndex();
    cxDateEdit1->setVisible(modo == 0);
    edtDiaFixo->setVisible(modo == 1);
    Edit2->setVisible(modo == 2);
    if (modo == 0 && F_Titulo_Pagar_Detalhe) cxDateEdit1->setTextSilently(F_Titulo_Pagar_Detalhe->DBDateEdit2->text());
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click(QObject*) {
    const bool previsao = cxRadioGroup1->itemIndex() == 1;
    const bool aparece = previsao && Panel2->isHidden();
    Panel2->setVisible(previsao);
    if (!aparece) return;
    const db::Query& t = titulo();
    EditEmpresaLocal->setTextSilently(q(text::toText(t.fieldByName("CODIGO_EMPRESA_LOCAL").value())));
    const db::Field* razao = t.findField("RAZAO_SOCIAL_LOCAL");
    Label4->setText(razao ? q(razao->asString()) : QString());
    const db::Field& emissao = t.fieldByName("DATA_EMISSAO");
    cxDateEdit2->setTextSilently(emissao.isNull() ? QString() : q(text::dateToStr(emissao.asDateTime())));
}

// ------------------------------------------------------------------ the local company

void TF_GerarParcelasContasPagar::B_LocalClick(QObject*) {
    ui::SetFocus(EditEmpresaLocal);
    const text::Variant escolhida = PesquisaGlobal2().Open(kEmpresasLocaisSql, 1, pgWordSearch, 1, 2);
    if (escolhida.isNull()) return;
    EditEmpresaLocal->setTextSilently(q(text::toText(escolhida)));
    EditEmpresaLocalExit(EditEmpresaLocal);
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit(QObject*) {
    const std::string codigo(text::trim(EditEmpresaLocal->text().toStdString()));
    if (codigo.empty()) {
        Label4->clear();
        return;
    }
    // The instalments are written past the title's checks: a company the user may not use stops here.
    if (!empresaPermitida(codigo)) {
        ui::MessageDlg(q(parcela::kLocalNaoPermitido), ui::MsgType::Error, ui::Buttons::Ok);
        db::silentAbort();
    }
    Label4->setText(
        q(text::toText(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", text::strToInt(codigo)))));
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalKeyDown(QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == ui::VK_F3) B_LocalClick(B_Local);
}

// ------------------------------------------------------------------ the generation

void TF_GerarParcelasContasPagar::B_OKClick(QObject*) {
    TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
    db::Query& t = titulo();
    const std::int64_t n = parcela::quantidade(Edit1->text().toStdString());
    if (auto r = parcela::recusaAntesDaPergunta(n, grid5::readDenials(*DataBase()).noInsert)) {
        mostra(*r);
        if (r->foco == "Edit1") ui::SetFocus(Edit1);
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Confirma a criação das parcelas?"), ui::MsgType::Confirmation,
                       ui::Buttons::YesNo) != ui::mrYes) {
        ui::SetFocus(Edit1);
        return;
    }
    if (detalhe->AtivaOuDesativa && t.fieldByName("DATA_BAIXA").isNull() && t.inEditMode()) detalhe->Grava();

    parcela::Dados dados;
    dados.base = dataDe(cxDateEdit1);
    dados.previsao = cxRadioGroup1->itemIndex() == 1;
    if (dados.previsao) {
        dados.empresaLocal = EditEmpresaLocal->text().toStdString();
        dados.emissao = dataDe(cxDateEdit2);
    }
    if (auto r = parcela::recusaDosDados(dados, empresaPermitida)) {
        mostra(*r);
        return;
    }
    // No mode chosen counts as the one the screen opens with.
    const int modo = AdrockRadioGroup1->itemIndex();
    const auto prazo = modo < 0 ? parcela::Prazo::ProjecaoDias : static_cast<parcela::Prazo>(modo);
    const std::int64_t dias = prazo == parcela::Prazo::ProjecaoDias ? text::strToInt(Edit2->text().toStdString()) : 0;
    const std::vector<double> vencimentos = parcela::vencimentos(prazo, *dados.base, n, dias);
    if (!detalhe->Verifica_Rateio()) return;

    const text::Variant chaveOrigem = t.fieldByName("SEQUENCIAL_TITULO_PAGAR").value();
    const auto origem = AbreConsulta(kOrigemSql, {{"CHAVE", chaveOrigem}});
    if (origem->isEmpty()) return;
    const parcela::Numero numero = parcela::divide(origem->fieldByName("NUMERO_TITULO").asString());
    const std::string origemParcela = dados.previsao ? "P" : origem->fieldByName("ORIGEM").asString();
    const text::Variant nota = origem->fieldByName("SEQUENCIAL_NOTA_ENTRADA").value();
    std::int64_t contador = parcela::primeiroContador(numero);

    for (std::int64_t i = 1; i <= n; ++i, ++contador) {
        double valor = origem->fieldByName("VALOR").asFloat();
        if (i == n && origemParcela != "P" && !nota.isNull()) {
            const auto resto = AbreConsulta(kRestoNotaSql, {{"SEQUENCIAL_NOTA_ENTRADA", nota}});
            if (!resto->isEmpty() && !resto->fieldByName("VALOR_TOTAL").isNull()) {
                const double ultima = parcela::valorUltima(valor, resto->fieldByName("VALOR_TOTAL").asFloat(),
                                                           resto->fieldByName("SOMA").asFloat());
                if (ultima != valor) {
                    valor = ultima;
                    Label7->setText(q(text::formatFloat(kFormatoValor, valor)));
                }
            }
        }
        v_numero_titulo = parcela::numeroParcela(numero, contador);

        // The duplicate check, the title and its cost rows in one transaction: a failure leaves
        // none of them, and the instalments before stay.
        std::int64_t novo = 0;
        {
            db::TransactionGuard transacao(*DataBase());
            const auto duplicado = AbreConsulta(
                kDuplicadoSql, {{"NUMERO_TITULO", text::Variant(v_numero_titulo)},
                                {"CODIGO_EMPRESA", origem->fieldByName("CODIGO_EMPRESA").value()},
                                {"SEQUENCIAL_ESPECIE_TITULO", origem->fieldByName("SEQUENCIAL_ESPECIE_TITULO").value()},
                                {"CODIGO_FORNECEDOR", origem->fieldByName("CODIGO_FORNECEDOR").value()}});
            if (duplicado->fieldByName("QTDE").asFloat() == 0) {
                novo = ProximoValorSequencia("KORVA_FIN.SQ_TITULO_PAGAR");
                db::Query insere(DataBase());
                insere.setSql(insereParcelaSql(dados.previsao));
                insere.paramByName("NOVA_CHAVE").setAsInteger(novo);
                insere.paramByName("NUMERO_TITULO").setAsString(v_numero_titulo);
                insere.paramByName("DATA_VENCIMENTO").setAsDateTime(text::DateTime{vencimentos[i - 1]});
                insere.paramByName("VALOR").setAsFloat(valor);
                insere.paramByName("ORIGEM").setAsString(origemParcela);
                if (dados.previsao) {
                    insere.paramByName("DATA_EMISSAO").setAsDateTime(text::DateTime{*dados.emissao});
                    insere.paramByName("CODIGO_EMPRESA_LOCAL").setAsInteger(text::strToInt(dados.empresaLocal));
                }
                insere.paramByName("CHAVE_ORIGEM").setValue(chaveOrigem);
                insere.execSql();
                CopiaCustoParcela(valor, novo, static_cast<std::int64_t>(text::toFloat(chaveOrigem)));
                transacao.commit();
            }
        }
        if (novo == 0) {
            ui::MessageDlg(QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo número, "
                                          "fornecedor, espécie e empresa!"),
                           ui::MsgType::Warning, ui::Buttons::Ok);
            return;
        }
        v_new_sequencial = novo;
    }
    ui::MessageDlg(QStringLiteral("Parcelas geradas com sucesso !"), ui::MsgType::Information, ui::Buttons::Ok);
    ui::SetFocus(Edit1);
}

void TF_GerarParcelasContasPagar::CopiaCustoParcela(double total, std::int64_t novo, std::int64_t origem) {
    if (AbreConsulta(kQtdeCustoSql, {{"CHAVE", text::Variant(novo)}})->fieldByName("QTDE").asFloat() > 0) return;
    const auto linhas = AbreConsulta(kCustoOrigemSql, {{"CHAVE", text::Variant(origem)}});
    std::vector<double> valores;
    for (int r = 0; r < linhas->rowCount(); ++r)
        valores.push_back(linhas->fieldByName("VALOR").valueAt(r).isNull()
                              ? 0
                              : text::toFloat(linhas->fieldByName("VALOR").valueAt(r)));
    const std::vector<std::optional<double>> copia = parcela::copiaCusto(valores, total);
    db::Query insere(DataBase());
    insere.setSql(kInsereCustoSql);
    for (int r = 0; r < linhas->rowCount(); ++r) {
        if (!copia[static_cast<std::size_t>(r)]) continue;
        insere.paramByName("SEQUENCIAL_TITULO_PAGAR").setAsInteger(novo);
        for (const char* c : {"CODIGO_OBJETO_CUSTO", "CODIGO_EMPENHO", "ORIGEM", "ID_HISTORICO"})
            insere.paramByName(c).setValue(linhas->fieldByName(c).valueAt(r));
        insere.paramByName("VALOR").setAsFloat(*copia[static_cast<std::size_t>(r)]);
        insere.execSql();
    }
}
