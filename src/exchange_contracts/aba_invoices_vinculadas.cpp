/*
 * Shows the invoice links of one exchange contract with the contract's totals, and starts the
 * adding, altering and deleting of a link. monta has to run first, because it sets the query's
 * statement and creates the data source, captions and grid that the other methods use.
 * AbreValoresAplicados then fills the one query that feeds both the total boxes and the grid, with
 * the amounts computed in the SQL from stored links and from the contract's fields as edited. An
 * action saves the contract, drives a list screen and its editor made for that action, and ends by
 * reading the tab again; libera cuts the data source off before the screen goes.
 */
#include "aba_invoices_vinculadas.h"

#include <QGridLayout>
#include <QPointer>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_MovimentoContratoCambio.h"
#include "U_MovimentoContratoCambioDetalhe.h"
#include "barra_botoes.h"
#include "platform/text/format.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "vinculo_editor_regras.h"

namespace exchange_contracts {

// Per link: its invoice, order and nota; the invoiced value of the invoice's containers (their
// order's issued notas, else their products, each rounded) and the liquidated value, both in the
// national currency, through the link's rate when the contract is in a foreign one; the receipts'
// increases and discounts. The contract's totals count all its links. Receipts are summed per
// link, so a link paid in two parts is counted once.
const char* const AbaInvoicesVinculadas::kValoresAplicadosSql = R"(SELECT X.*,
       CASE WHEN X.UTILIZA_LIQ_INVOICE_CONTRATO = 0
            THEN ROUND(X.VALOR_ORIGINAL - X.VALOR_LIQUIDACAO_MOEDA, 2) * CASE WHEN :OPERACAO IN ('P', 'F') THEN -1 ELSE 1 END
            WHEN X.ACRESCIMO_LIQ > 0 THEN X.ACRESCIMO_LIQ
            WHEN X.DESCONTO_LIQ > 0 THEN -X.DESCONTO_LIQ
            ELSE 0 END VARIACAO_CAMBIO
  FROM (SELECT NVL(M.DATA_MOVIMENTO, TRUNC(M.DATA_CRIACAO)) DATA_MOVIMENTO, M.DATA_LIQUIDACAO,
               M.ID_MOVIMENTO_CONTRATO_CAMBIO, I.NUMERO_INVOICE, M.VALOR, M.ADIANTAMENTO,
               N.NUMERO_NOTA NOTA_SAIDA, OV.NUMERO_REFERENCIA_FRIGORIFICO ORDEM_VENDA,
               'NF: ' || N.NUMERO_NOTA || 'Serie: ' || N.SERIE DESC_NOTA_SAIDA,
               NVL((SELECT SUM(NVL((SELECT SUM(NS.VALOR_TOTAL) FROM KORVA_MAT.NOTA_SAIDA NS
                                     WHERE NS.SEQUENCIAL_PEDIDO = CT.SEQUENCIAL_PEDIDO AND NS.SITUACAO = 'I'),
                                   (SELECT SUM(ROUND(CASE WHEN CP.TIPO_UNIDADE = 'P' THEN CP.PESO_EXPEDIDO
                                                          ELSE NVL(CP.QUANTIDADE_EXPEDIDA, CP.QUANTIDADE_PEDIDA) END
                                                     * CP.VALOR_UNITARIO, 2))
                                      FROM KORVA_VEN.CONTAINER_PRODUTO CP WHERE CP.ID_CONTAINER = CT.ID_CONTAINER)))
                      FROM KORVA_VEN.CONTAINER CT WHERE CT.ID_INVOICE = M.ID_INVOICE), 0)
                 * CASE WHEN :MOEDA = CK.MOEDA_NACIONAL THEN 1 ELSE M.TAXA_CONVERSAO END VALOR_ORIGINAL,
               (SELECT SUM(T.VALOR) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T
                 WHERE T.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO) TOTAL_APLICADO,
               :VALOR - (SELECT SUM(T.VALOR) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T
                          WHERE T.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO) SALDO_APLICAR,
               CASE WHEN M.DATA_LIQUIDACAO IS NOT NULL THEN M.VALOR ELSE 0 END VALOR_LIQUIDACAO_MOV,
               NVL((SELECT SUM(T.VALOR) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T
                     WHERE T.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO
                       AND EXISTS (SELECT 1 FROM KORVA_FIN.RECEBIMENTO_FATURA R
                                    WHERE R.ID_MOVIMENTO_CONTRATO_CAMBIO = T.ID_MOVIMENTO_CONTRATO_CAMBIO)), 0)
                 VALOR_LIQUIDACAO,
               NVL((SELECT SUM(T.VALOR) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T
                     WHERE T.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO AND T.DATA_LIQUIDACAO IS NULL), 0) SALDO_LIQUIDAR,
               CASE WHEN :MOEDA = CK.MOEDA_NACIONAL
                    THEN (SELECT SUM(KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(R.ID_RECEBIMENTO_FATURA))
                            FROM KORVA_FIN.RECEBIMENTO_FATURA R
                           WHERE R.ID_MOVIMENTO_CONTRATO_CAMBIO = M.ID_MOVIMENTO_CONTRATO_CAMBIO)
                    ELSE M.VALOR * M.TAXA_CONVERSAO END VALOR_LIQUIDACAO_MOEDA,
               NVL(M.TAXA_CONVERSAO, 0) TAXA_CONVERSAO,
               (SELECT SUM(D.VALOR) FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO D
                 WHERE D.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO AND D.TIPO = 'D') VALOR_DESPESAS,
               NVL(PE.UTILIZA_LIQ_INVOICE_CONTRATO, 0) UTILIZA_LIQ_INVOICE_CONTRATO,
               NVL((SELECT SUM(NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0)) FROM KORVA_FIN.RECEBIMENTO_FATURA R
                     WHERE R.ID_MOVIMENTO_CONTRATO_CAMBIO = M.ID_MOVIMENTO_CONTRATO_CAMBIO), 0) ACRESCIMO_LIQ,
               NVL((SELECT SUM(NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0)) FROM KORVA_FIN.RECEBIMENTO_FATURA R
                     WHERE R.ID_MOVIMENTO_CONTRATO_CAMBIO = M.ID_MOVIMENTO_CONTRATO_CAMBIO), 0) DESCONTO_LIQ,
               (SELECT MIN(NVL(T.DATA_MOVIMENTO, TRUNC(T.DATA_CRIACAO))) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T
                 WHERE T.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO) MENOR_DATA_MOVIMENTO,
               (SELECT MAX(NVL(T.DATA_MOVIMENTO, TRUNC(T.DATA_CRIACAO))) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T
                 WHERE T.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO) MAIOR_DATA_MOVIMENTO
          FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M
          JOIN KORVA_FIN.CONTRATO_CAMBIO C ON C.ID_CONTRATO_CAMBIO = M.ID_CONTRATO_CAMBIO
          CROSS JOIN KORVA.CONFIG_KORVA CK
          JOIN KORVA_VEN.INVOICE I ON I.ID_INVOICE = M.ID_INVOICE
          JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA
          JOIN KORVA_VEN.PARAMETRO_EXPORTACAO PE ON PE.CODIGO_EMPRESA = C.CODIGO_EMPRESA
          LEFT JOIN KORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = M.SEQUENCIAL_NOTA_SAIDA
         WHERE M.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO) X
 ORDER BY X.DATA_MOVIMENTO, X.ID_MOVIMENTO_CONTRATO_CAMBIO)";

// Only the reference is kept, so the TelaContrato passed in must outlive this object. The widget
// pointers stay null until monta runs.
AbaInvoicesVinculadas::AbaInvoicesVinculadas(const TelaContrato& tela) : tela_(tela) {}

AbaInvoicesVinculadas::~AbaInvoicesVinculadas() = default;

// Works from the data outwards: the query with its fields, the data source over it, the controls
// bound to that source, and last the buttons. In the layout, row 0 holds the captions, row 1 the
// total boxes, row 2 the button bar and row 3 the grid.
void AbaInvoicesVinculadas::monta(ui::TabSheet* tsInvoicesVinculadas) {
    using ui::grid_table::fill;
    using ui::grid_table::Kind;
    Q_ValoresAplicados.setName("Q_ValoresAplicados");
    Q_ValoresAplicados.setSql(kValoresAplicadosSql);
    // Declared, so that an empty tab keeps the amounts' class and format.
    for (const char* nome :
         {"VALOR", "TOTAL_APLICADO", "SALDO_APLICAR", "VALOR_LIQUIDACAO", "VALOR_LIQUIDACAO_MOV", "VALOR_DESPESAS",
          "VALOR_LIQUIDACAO_MOEDA", "VALOR_ORIGINAL", "VARIACAO_CAMBIO", "SALDO_LIQUIDAR"}) {
        db::FieldDef def(nome, db::FieldClass::Float);
        def.displayFormat = "##,###,##0.00";
        Q_ValoresAplicados.declareField(def);
    }
    // The rate keeps four decimals where the amounts keep two; with the amounts' format a rate of
    // 5.4321 would read as 5.43.
    db::FieldDef taxa("TAXA_CONVERSAO", db::FieldClass::Float);
    taxa.displayFormat = ",0.0000";
    Q_ValoresAplicados.declareField(taxa);
    // ManutencaoInvoicesVinculadas reads MENOR_DATA_MOVIMENTO and MAIOR_DATA_MOVIMENTO back as
    // dates to set the period of the link list.
    for (const char* data : {"DATA_MOVIMENTO", "DATA_LIQUIDACAO", "MENOR_DATA_MOVIMENTO", "MAIOR_DATA_MOVIMENTO"})
        Q_ValoresAplicados.declareField(data, db::FieldClass::DateTime);
    // The source is created for tela_.dono while the query is a member of this object, so the two
    // need not end together; libera detaches one from the other beforehand.
    DS_ValoresAplicados = new ui::DataSource(tela_.dono, "DS_ValoresAplicados", &Q_ValoresAplicados);

    auto* iv = new QGridLayout(tsInvoicesVinculadas);
    // The boxes read columns that the SQL repeats on each row, so moving through the grid does not
    // change them. A contract without links gives no row at all, and then there is no total or
    // balance to read either.
    fill(*iv, tsInvoicesVinculadas, DS_ValoresAplicados,
         {
             {Kind::Label, "lblTotalVinculado", "Total Vinculado", 0, 0, 1, lblTotalVinculado},
             {Kind::Label, "lblDespesasFinanceiras", "Despesas Financeiras", 0, 1, 1, lblDespesasFinanceiras},
             {Kind::Label, "lblSaldoVincular", "Saldo a Vincular", 0, 2, 1, lblSaldoVincular},
             {Kind::Label, "lblSaldoLiquidar", "Saldo a Liquidar", 0, 3, 1, lblSaldoLiquidar},
             {Kind::ShownNum, "edtTotalVinculado", "TOTAL_APLICADO", 1, 0, 1, edtTotalVinculado},
             {Kind::ShownNum, "edtDespesasFinanceiras", "VALOR_DESPESAS", 1, 1, 1, edtDespesasFinanceiras},
             {Kind::ShownNum, "edtSaldoVincular", "SALDO_APLICAR", 1, 2, 1, edtSaldoVincular},
             {Kind::ShownNum, "edtSaldoLiquidar", "SALDO_LIQUIDAR", 1, 3, 1, edtSaldoLiquidar},
         });
    BarraInvoicesVinculadas = new QGridLayout;
    // Spans five columns: 0 to 3 belong to the totals and 4 is the empty one that takes the spare
    // width.
    iv->addLayout(BarraInvoicesVinculadas, 2, 0, 1, 5);

    grdInvoicesVinculadas = new ui::DBGrid(tsInvoicesVinculadas, "grdInvoicesVinculadas");
    grdInvoicesVinculadas->setDataSource(DS_ValoresAplicados);
    // Built outside the list below because the tick and the read-only flag are set as members,
    // which the short brace form used for the other columns does not do.
    ui::GridColumn adiantamento{"ADIANTAMENTO", "Adiantamento"};
    adiantamento.checkBox = true;
    adiantamento.readOnly = true;
    grdInvoicesVinculadas->setColumns({
        {"DATA_MOVIMENTO", "Data Vinculação", 110},
        {"ORDEM_VENDA", "Ordem Venda"},
        {"NUMERO_INVOICE", "Invoice"},
        {"VALOR", "Valor", 110},
        adiantamento,
        {"DATA_LIQUIDACAO", "Data Liquidação", 110},
        {"VALOR_LIQUIDACAO_MOV", "Valor Liquidação ", 115},
        {"VALOR_ORIGINAL", "Valor Original Faturamento (R$)", 205},
        {"VALOR_LIQUIDACAO_MOEDA", "Valor Liquidação (R$)", 140},
        {"TAXA_CONVERSAO", "Cotação Liquidação", 130},
        {"VARIACAO_CAMBIO", "Variação Cambio", 115},
        {"NOTA_SAIDA", "Nota Fiscal"},
    });
    // Adds up the rows on show. The box edtTotalVinculado comes from a subquery over the
    // contract's links alone, so a link dropped by one of the main statement's inner joins would
    // lower this sum but not the box.
    grdInvoicesVinculadas->setFooterSum("VALOR", ",0.00");
    grdInvoicesVinculadas->SetReadOnly(true);
    iv->addWidget(grdInvoicesVinculadas, 3, 0, 1, 5);
    // The grid's row takes the spare height and the empty column 4 the spare width, which keeps
    // the totals together on the left.
    iv->setRowStretch(3, 1);
    iv->setColumnStretch(4, 1);
    // Has to come after BarraInvoicesVinculadas is created, since the buttons are placed in it.
    montaAcoes(tsInvoicesVinculadas);
}

// Detaches the source first, so that the bound controls no longer follow the query when it closes.
// DS_ValoresAplicados is used without a test: monta must have run.
void AbaInvoicesVinculadas::libera() {
    DS_ValoresAplicados->setDataset(nullptr);
    Q_ValoresAplicados.close();
}

// Closes, sets the four parameters from the contract row on screen and opens again, so unsaved
// edits of the contract count while the links are those stored. :VALOR serves the balance alone: a
// contract of 100,000.00 with links of 60,000.00 shows 40,000.00 left, and links beyond the
// contract's value give a negative balance.
void AbaInvoicesVinculadas::AbreValoresAplicados() {
    // monta leaves the query without a database, so it is attached at the first opening.
    if (!Q_ValoresAplicados.database()) Q_ValoresAplicados.setDatabase(DataBase());
    Q_ValoresAplicados.close();
    Q_ValoresAplicados.paramByName("ID_CONTRATO_CAMBIO").setValue(tela_.chave());
    Q_ValoresAplicados.paramByName("VALOR").setValue(tela_.campo("VALOR_TOTAL").value());
    // Decides the sign of VARIACAO_CAMBIO when UTILIZA_LIQ_INVOICE_CONTRATO is 0. An original
    // value of 1,000.00 liquidated at 1,050.00 gives -50.00, but +50.00 when the operation is P or
    // F.
    Q_ValoresAplicados.paramByName("OPERACAO").setValue(tela_.campo("OPERACAO").value());
    // Chooses the factor for VALOR_ORIGINAL: 1 when this is the national currency, otherwise the
    // link's rate. Invoiced goods of 10,000.00 at a rate of 5.2 become 52,000.00; a link with no
    // rate has no original value then.
    Q_ValoresAplicados.paramByName("MOEDA").setValue(tela_.campo("MOEDA").value());
    Q_ValoresAplicados.open();
}

// Puts the plain captions back before adding the symbol, so that calling it again after a change
// of currency does not pile up two symbols. With the symbol US$ the first caption reads "Total
// Vinculado (US$)".
void AbaInvoicesVinculadas::atribuirCifraMoeda() {
    // The two arrays are matched by position and the loop runs to 4, so a new caption has to be
    // added to both and to the limit.
    ui::Label* rotulos[] = {lblTotalVinculado, lblDespesasFinanceiras, lblSaldoVincular, lblSaldoLiquidar};
    const char* textos[] = {"Total Vinculado", "Despesas Financeiras", "Saldo a Vincular", "Saldo a Liquidar"};
    for (int i = 0; i < 4; ++i) rotulos[i]->setText(QString::fromUtf8(textos[i]));
    // This is a copy of the columns; the changed title reaches the grid only through setColumns at
    // the end.
    auto colunas = grdInvoicesVinculadas->columns();
    for (auto& c : colunas)
        if (c.field == "VALOR") c.caption = "Valor";
    // Without a currency code above zero there is no symbol to look up and the plain captions
    // stay.
    if (tela_.campo("MOEDA").asFloat() > 0) {
        const QString cifra = QString::fromStdString(
            text::toText(BuscaValor("KORVA_FIN.INDICE", "CIFRA", "CODIGO_INDICE", tela_.campo("MOEDA").value())));
        for (ui::Label* r : rotulos) r->setText(r->text() + " (" + cifra + ")");
        if (!cifra.isEmpty())
            for (auto& c : colunas)
                if (c.field == "VALOR") c.caption += " (" + cifra + ")";
    }
    grdInvoicesVinculadas->setColumns(std::move(colunas));
}

// ------------------------------------------------------------------ invoice links: the actions

void AbaInvoicesVinculadas::montaAcoes(ui::TabSheet* tsInvoicesVinculadas) {
    using ui::Glyph;
    using ui::grid_table::fill;
    // No data source is passed, as the buttons are bound to no field.
    fill(*BarraInvoicesVinculadas, tsInvoicesVinculadas, nullptr,
         {
             barra::figura("btnInserirValoresAplicados", Glyph::New, "Inclui Movimento de Contratos de Câmbio", 0, 0,
                           btnInserirValoresAplicados),
             barra::figura("btnAlterarValoresAplicados", Glyph::Edit, "Altera Movimento de Contratos de Câmbio", 0, 1,
                           btnAlterarValoresAplicados),
             barra::figura("btnExcluirValoresAplicados", Glyph::Delete, "Exclui Movimento de Contratos de Câmbio", 0, 2,
                           btnExcluirValoresAplicados),
         });
    BarraInvoicesVinculadas->setColumnStretch(3, 1);
    // The numbers 0, 1 and 2 are positions in kAcoes and cases of the switch in
    // ManutencaoInvoicesVinculadas; the three places have to change together.
    btnInserirValoresAplicados->OnClick = [this](QObject*) { ManutencaoInvoicesVinculadas(0); };
    btnAlterarValoresAplicados->OnClick = [this](QObject*) { ManutencaoInvoicesVinculadas(1); };
    btnExcluirValoresAplicados->OnClick = [this](QObject*) { ManutencaoInvoicesVinculadas(2); };
}

// Goes in a fixed order: refuse what cannot be done, save the contract, narrow a new link list to
// the wanted row, open its table and hand that to the editor. `acao` indexes kAcoes without a
// range test, so callers must pass 0, 1 or 2.
void AbaInvoicesVinculadas::ManutencaoInvoicesVinculadas(int acao) {
    if (!tela_.aberto()) return;
    if (!Q_ValoresAplicados.database()) Q_ValoresAplicados.setDatabase(DataBase());
    const bool temAtual = Q_ValoresAplicados.active() && !Q_ValoresAplicados.isEmpty();
    // Alter and delete work on the tab's current link: without one there is nothing to do.
    if (acao != 0 && !temAtual) return;
    // A link that has a liquidation date is not deleted. The refusal stands before gravaAntes, so
    // the contract is not saved for a deletion that will not take place.
    if (acao == 2 && !Q_ValoresAplicados.fieldByName("DATA_LIQUIDACAO").isNull()) {
        ui::MessageDlg(QString::fromUtf8(exchange_contracts::vinculo::kJaLiquidado), ui::MsgType::Error,
                       ui::Buttons::Ok);
        return;
    }
    // A user who may not write the contract writes no link either, and the contract is not saved.
    if (tela_.salvarBloqueado()) return;
    static constexpr regras::AcaoFilha kAcoes[] = {regras::AcaoFilha::IncluiInvoice, regras::AcaoFilha::AlteraInvoice,
                                                   regras::AcaoFilha::ExcluiInvoice};
    // Saved before the list exists, so that the list and the editor work on a stored contract. If
    // this throws, no list has been made and the reread below is not yet armed.
    tela_.gravaAntes(kAcoes[acao]);

    // A QPointer turns null when the form is deleted by someone else, and the clean-up below tests
    // it before destroying the form.
    QPointer<TF_MovimentoContratoCambio> lista = ui::create<TF_MovimentoContratoCambio>(tela_.dono);
    // Released and the tab read again however the action ends.
    const ui::ScopeExit fim{[this, lista] {
        // Destroying the list and rereading the tab are guarded apart, so that trouble in the
        // first does not keep the second from running.
        ui::guard([&] {
            if (lista) ui::destroy(lista.data());
        });
        ui::guard([this] { AbreValoresAplicados(); });
    }};
    const text::Variant contrato = tela_.chave();
    // Asks the screen for the key at each call, whereas `contrato` above holds the key as it is at
    // this moment.
    lista->ContratoAtual = [this] { return tela_.chave(); };
    lista->Restringe("X.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO", "ID_CONTRATO_CAMBIO", contrato);
    // The companies are opened before EscolheEmpresa picks the contract's one among them.
    lista->AbreEmpresas();
    lista->OperacaoContrato = tela_.campo("OPERACAO").asString();
    lista->EscolheEmpresa(tela_.campo("CODIGO_EMPRESA").asInteger());
    // An add may arrive here with the query still closed, and the choice of period below depends
    // on its rows.
    if (!Q_ValoresAplicados.active()) AbreValoresAplicados();
    if (Q_ValoresAplicados.active() && !Q_ValoresAplicados.isEmpty()) {
        // The period runs from the earliest to the latest movement date among the contract's
        // links, without the time of day. Links of 3 and 20 March give 3 to 20 March whichever of
        // them is current.
        const text::DateTime menor = text::dateOf(Q_ValoresAplicados.fieldByName("MENOR_DATA_MOVIMENTO").asDateTime());
        const text::DateTime maior = text::dateOf(Q_ValoresAplicados.fieldByName("MAIOR_DATA_MOVIMENTO").asDateTime());
        lista->DefinePeriodo(menor, maior);
        // Narrows the list to the tab's current link, so that the row the editor alters or deletes
        // is the one chosen in the grid.
        lista->Restringe("X.ID_MOVIMENTO_CONTRATO_CAMBIO = :ID_MOVIMENTO_CONTRATO_CAMBIO",
                         "ID_MOVIMENTO_CONTRATO_CAMBIO",
                         Q_ValoresAplicados.fieldByName("ID_MOVIMENTO_CONTRATO_CAMBIO").value());
        lista->DefineParametros(0, menor, maior);
    } else {
        // With no link to take dates from, the period is the 30 days up to today by the server's
        // clock: on 31 March it starts on 1 March.
        const text::DateTime hoje = text::dateOf(DataHoraServidor());
        const text::DateTime inicio{hoje.days - 30};
        lista->DefinePeriodo(inicio, hoje);
        lista->DefineParametros(tela_.campo("CODIGO_EMPRESA").asInteger(), inicio, hoje);
    }
    // Opened only after the restrictions, period and parameters are set, because they decide which
    // rows it reads.
    lista->MainTable.open();
    TF_MovimentoContratoCambioDetalhe& editor = *lista->F_MovimentoContratoCambioDetalhe;
    switch (acao) {
    case 0: editor.NovoRegistro(lista->MainTable); break;
    case 1:
        // The qualified name calls TF_EntryGrid5's own handler directly, without virtual dispatch;
        // the editor is then started explicitly on the next line. The delete below does the same.
        lista->TF_EntryGrid5::B_AlteraClick(lista->B_Altera);
        editor.AlteraRegistro(lista->MainTable);
        break;
    default:
        lista->TF_EntryGrid5::B_ExcluiClick(lista->B_Exclui);
        editor.ExcluiRegistro(lista->MainTable, true, ui::mrNone);
        break;
    }
}

}  // namespace exchange_contracts
