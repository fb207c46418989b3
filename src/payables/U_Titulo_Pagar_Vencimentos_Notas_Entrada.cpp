/*
 * Lists the payable titles tied to one entry invoice in a read-only grid, with the value, open
 * amount and settled amount of each. The constructor wires query, data source and grid but opens
 * nothing; FormShow does that at each showing. Opening passes through the before-open handler,
 * which supplies the invoice key from pb_Sequencial_Nota_Entrada, and then the after-open one,
 * which formats the amounts. The caller therefore has to set the key before showing the form.
 */
#include "U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"

#include <QVBoxLayout>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "platform/text/format.h"

namespace {

// The titles the invoice names itself (those not among its due dates) and those of its due dates.
const char* const kVencimentosSql = R"(SELECT /* PRG #7927 */
       DECODE(T.ORIGEM, 'M', 'Notas de Entradas', 'T', 'Contatos', 'A', 'Adiantamentos', 'D', 'Outras Despesas',
              'P', 'Previsões', 'C', 'Acadêmico', 'O', 'Conversão', 'L', 'Folha de Pagamento') ORIGEM,
       T.SEQUENCIAL_TITULO_PAGAR CHAVE, E.CODIGO_ESPECIE, E.DESCRICAO DESCRICAO_ESPECIE, T.NUMERO_TITULO,
       T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR,
       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_ABERTO,
       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDADO
  FROM KORVA_FIN.TITULO_PAGAR T, KORVA_FIN.ESPECIE_TITULO E
 WHERE E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
   AND T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V
                    WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
UNION
SELECT DECODE(T.ORIGEM, 'M', 'Notas de Entradas', 'T', 'Contatos', 'A', 'Adiantamentos', 'D', 'Outras Despesas',
              'P', 'Previsões', 'C', 'Acadêmico', 'O', 'Conversão', 'L', 'Folha de Pagamento') ORIGEM,
       T.SEQUENCIAL_TITULO_PAGAR CHAVE, E.CODIGO_ESPECIE, E.DESCRICAO DESCRICAO_ESPECIE, T.NUMERO_TITULO,
       T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR,
       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_ABERTO,
       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDADO
  FROM KORVA_FIN.TITULO_PAGAR T, KORVA_FIN.ESPECIE_TITULO E, KORVA_MAT.VENCIMENTOS_NOTA V
 WHERE E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
   AND V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
   AND V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
 ORDER BY DATA_EMISSAO, DATA_VENCIMENTO)";

}  // namespace

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QObject* owner)
    : TF_Single_Form5(owner, "TF_Titulo_Pagar_Vencimentos_Notas_Entrada") {
    setObjectName("F_Titulo_Pagar_Vencimentos_Notas_Entrada");
    setWindowTitle(QStringLiteral("Vencimentos da Nota de Entrada"));
    resize(860, 320);
    ToolBar1->addButton(B_Sair);
    Q_VencimentosNotaEntrada.setDatabase(DataBase());
    Q_VencimentosNotaEntrada.setName("Q_VencimentosNotaEntrada");
    // The two halves do not overlap: a title with any VENCIMENTOS_NOTA row is left to the second.
    // A title that names invoice 10 but is a due date of invoice 20 is listed for 20 and not for
    // 10. UNION also merges identical rows, so a title linked twice to the same invoice appears
    // once.
    Q_VencimentosNotaEntrada.setSql(kVencimentosSql);
    // Both handlers have to be in place before the first open, or the query would run without its
    // invoice key.
    Q_VencimentosNotaEntrada.events.beforeOpen = [this](db::Dataset& d) { Q_VencimentosNotaEntradaBeforeOpen(d); };
    Q_VencimentosNotaEntrada.events.afterOpen = [this](db::Dataset& d) { Q_VencimentosNotaEntradaAfterOpen(d); };
    DS_VencimentosNotaEntrada = new ui::DataSource(this, "DS_VencimentosNotaEntrada", &Q_VencimentosNotaEntrada);
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    cxGridVencimentos = new ui::DBGrid(clientArea(), "cxGridVencimentos", "TcxGrid");
    cxGridVencimentos->setDataSource(DS_VencimentosNotaEntrada);
    std::vector<ui::GridColumn> colunas;
    // Each pair is a field and its caption. A field must match a column name of kVencimentosSql,
    // whose halves have to keep the same columns in the same order for the UNION.
    for (auto [campo, titulo] :
         std::initializer_list<std::pair<const char*, const char*>>{{"ORIGEM", "Origem"},
                                                                    {"CHAVE", "Chave"},
                                                                    {"CODIGO_ESPECIE", "Espécie"},
                                                                    {"NUMERO_TITULO", "Número Título"},
                                                                    {"DATA_EMISSAO", "Emissão"},
                                                                    {"DATA_VENCIMENTO", "Vencimento"},
                                                                    {"VALOR", "Valor"},
                                                                    {"VALOR_ABERTO", "Aberto"},
                                                                    {"VALOR_LIQUIDADO", "Liquidado"}}) {
        ui::GridColumn c;
        c.field = campo;
        c.caption = QString::fromUtf8(titulo);
        c.readOnly = true;
        colunas.push_back(c);
    }
    cxGridVencimentos->setColumns(std::move(colunas));
    cxGridVencimentos->SetReadOnly(true);
    layout->addWidget(cxGridVencimentos, 1);
}

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::~TF_Titulo_Pagar_Vencimentos_Notas_Entrada() {
    // The handlers capture this. Dropping them first keeps an event raised while the query is
    // being destroyed from calling into a form already partly gone.
    Q_VencimentosNotaEntrada.events = {};
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow(QObject* sender) {
    TF_Single_Form5::FormShow(sender);
    // Closed first so that a second showing fetches again with the key set by then, instead of
    // keeping the rows of the earlier invoice.
    Q_VencimentosNotaEntrada.close();
    Q_VencimentosNotaEntrada.open();
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::Q_VencimentosNotaEntradaBeforeOpen(db::Dataset&) {
    // Read at each open, so a new key has no effect on rows already listed. The parameter appears
    // in both halves of the query, and both need the same invoice.
    Q_VencimentosNotaEntrada.paramByName("SEQUENCIAL_NOTA_ENTRADA").setAsInteger(pb_Sequencial_Nota_Entrada);
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::Q_VencimentosNotaEntradaAfterOpen(db::Dataset& d) {
    // Done at each open, on the fields of the dataset just opened. The format changes only how the
    // amounts are shown, with grouped thousands and two decimals: 1234.5 appears as 1,234.50,
    // using the separators in force.
    for (const char* c : {"VALOR", "VALOR_ABERTO", "VALOR_LIQUIDADO"}) d.fieldByName(c).setDisplayFormat(",0.00");
}
