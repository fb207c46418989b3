#include "U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"

#include <QVBoxLayout>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "anexo_copia.h"
#include "anexo_link.h"
#include "platform/text/format.h"

namespace {

// The invoice's own attachments; those of its titles when it has no due dates, a title paid
// through a cattle settlement left to the last branch; those of its due dates' titles; those of
// the titles paying a cattle settlement of the invoice. UNION lists each attachment once.
const char* const kAnexosSql = R"(SELECT /*PRG #4044*/ 'N' TIPO, 'Nota Entrada' ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO,
       A.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO
  FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS A
 WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
UNION
SELECT 'T' TIPO, 'Título' || ' - ' || T.NUMERO_TITULO ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO,
       A.ID_TITULO_PAGAR_ANEXOS ID_ANEXO
  FROM KORVA_FIN.TITULO_PAGAR_ANEXOS A, KORVA_FIN.TITULO_PAGAR T
 WHERE T.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR
   AND T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V
                    WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)
   AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO F
                    WHERE F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
UNION
SELECT 'T' TIPO, 'Título' || ' - ' || T.NUMERO_TITULO ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO,
       A.ID_TITULO_PAGAR_ANEXOS ID_ANEXO
  FROM KORVA_FIN.TITULO_PAGAR_ANEXOS A, KORVA_FIN.TITULO_PAGAR T, KORVA_MAT.VENCIMENTOS_NOTA V
 WHERE T.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR
   AND V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
   AND V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
UNION
SELECT 'T' TIPO, 'Título' || ' - ' || T.NUMERO_TITULO ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO,
       A.ID_TITULO_PAGAR_ANEXOS ID_ANEXO
  FROM KORVA_FIN.TITULO_PAGAR_ANEXOS A, KORVA_FIN.TITULO_PAGAR T, KORVA_PEC.ACERTO AC,
       KORVA_PEC.ACERTO_FORMA_PAGAMENTO F, KORVA_PEC.ACERTO_NOTA_FISCAL N
 WHERE T.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR
   AND F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
   AND F.ID_ACERTO = AC.ID_ACERTO
   AND N.ID_ACERTO = AC.ID_ACERTO
   AND N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)";

}  // namespace

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QObject* owner)
    : TF_Single_Form(owner, "TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada") {
    setObjectName("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada");
    setWindowTitle(QStringLiteral("Titulo Pagar Detalhe Anexos Nota Entrada"));
    resize(720, 300);
    ToolBar1->addButton(B_Sair);
    Q_NotaEntradaAnexos.setDatabase(DataBase());
    Q_NotaEntradaAnexos.setName("Q_NotaEntradaAnexos");
    Q_NotaEntradaAnexos.setSql(kAnexosSql);
    DS_NotaEntradaAnexos = new ui::DataSource(this, "DS_NotaEntradaAnexos", &Q_NotaEntradaAnexos);
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    cxGridAnexos = new ui::DBGrid(clientArea(), "cxGridAnexos", "TcxGrid");
    cxGridAnexos->setDataSource(DS_NotaEntradaAnexos);
    std::vector<ui::GridColumn> colunas(3);
    colunas[0].field = "ORIGEM";
    colunas[0].caption = QStringLiteral("Origem");
    colunas[1].field = "DESCRICAO";
    colunas[1].caption = QStringLiteral("Descrição");
    colunas[2].field = "NOME_ARQUIVO";
    colunas[2].caption = QStringLiteral("Arquivo");
    for (ui::GridColumn& c : colunas) c.readOnly = true;
    cxGridAnexos->setColumns(std::move(colunas));
    cxGridAnexos->SetReadOnly(true);
    payables::ligaColunaArquivo(cxGridAnexos, "NOME_ARQUIVO",
                                [this] { cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(cxGridAnexos); });
    layout->addWidget(cxGridAnexos, 1);
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::FormShow(QObject* sender) {
    TF_Single_Form::FormShow(sender);
    // The rows of the invoice the caller set.
    Q_NotaEntradaAnexos.close();
    Q_NotaEntradaAnexos.open();
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(QObject*) {
    if (!Q_NotaEntradaAnexos.active() || Q_NotaEntradaAnexos.isEmpty()) return;
    const bool nota = Q_NotaEntradaAnexos.fieldByName("TIPO").asString() == "N";
    payables::abreAnexoGravado(nota ? payables::OrigemAnexo::NotaEntrada : payables::OrigemAnexo::Titulo,
                               Q_NotaEntradaAnexos.fieldByName("ID_ANEXO").value());
}
