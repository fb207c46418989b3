// A user's round through a small generation-5 list and detail screen made only for this test:
// new, alter, search with F3, delete and sort by a title, each checked in the database.
#include <gtest/gtest.h>

#include "forms/C_DetailGrid5.h"
#include "forms/C_EntryGrid5.h"
#include "forms/C_PesquisaGlobal5.h"
#include "grid5_fixture.h"
#include "platform/ui/testing/scripted.h"

#include <QTest>

namespace {

using ui::testkit::ErrorRecorder;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

class TF_FluxoDetalhe : public TF_DetailGrid5 {
public:
    explicit TF_FluxoDetalhe(QObject* owner) : TF_DetailGrid5(owner, "TF_FluxoDetalhe") {
        setObjectName("F_FluxoDetalhe");
        setWindowTitle("Banco");
    }
};

class TF_FluxoLista : public TF_EntryGrid5 {
public:
    explicit TF_FluxoLista(QObject* owner) : TF_EntryGrid5(owner, "TF_FluxoLista") {
        setObjectName("F_FluxoLista");
        setWindowTitle("Bancos");
        E_Codigo = new ui::Edit(this, "E_Codigo");
        ClientLayout->addWidget(E_Codigo);
        ui::bindSearchKey(*E_Codigo, *B_Localiza);
        MainTable.setSql("SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5\n/* Clausula WHERE */\n"
                         "/* Clausula ORDER BY */\nORDER BY CODIGO\n");
        UPD_MainTable.insertSql().setText(
            "INSERT INTO KORVA_FIN.TESTE_BASE5 (CODIGO, NOME, VALOR) VALUES (:CODIGO, :NOME, :VALOR)");
        UPD_MainTable.modifySql().setText(
            "UPDATE KORVA_FIN.TESTE_BASE5 SET NOME = :NOME, VALOR = :VALOR WHERE CODIGO = :OLD_CODIGO");
        UPD_MainTable.deleteSql().setText("DELETE FROM KORVA_FIN.TESTE_BASE5 WHERE CODIGO = :OLD_CODIGO");
        B_Novo->OnClick = [this](QObject*) { Detalhe->NovoRegistro(MainTable); };
    }
    void FormCreate() override {
        TF_EntryGrid5::FormCreate();
        Detalhe = ui::create<TF_FluxoDetalhe>(this);
    }
    void B_AlteraClick(QObject*) override { Detalhe->AlteraRegistro(MainTable); }
    void B_ExcluiClick(QObject*) override { Detalhe->ExcluiRegistro(MainTable, true, ui::mrNone); }
    void B_LocalizaClick(QObject* s) override {
        TF_EntryGrid5::B_LocalizaClick(s);
        const auto v = F_PesquisaGlobal5->Open("SELECT CODIGO \"Código\", NOME \"Nome\" FROM KORVA_FIN.TESTE_BASE5", 1,
                                               "Nome", pgWordSearch, 3, 2);
        if (!v.isNull()) MainTable.locate("CODIGO", v);
    }

    ui::Edit* E_Codigo;
    TF_FluxoDetalhe* Detalhe = nullptr;
};

TEST(Grid5Flow, NewAlterSearchDeleteAndSort) {
    grid5test::Base5Database data;
    ScriptedMessages boxes;
    ScriptedModal modal;
    ErrorRecorder errors;
    F_PesquisaGlobal5 = ui::create<TF_PesquisaGlobal5>(nullptr);
    auto* lista = ui::create<TF_FluxoLista>(nullptr);
    lista->Show();
    ui::testkit::processEvents();
    auto& q = lista->MainTable;
    ASSERT_EQ(q.recordCount(), 3);

    // New: the detail screen saves the row and closes.
    modal.then(
        [&](ui::Form&) {
            q.fieldByName("CODIGO").setAsInteger(4);
            q.fieldByName("NOME").setAsString("Quarto Banco");
            q.fieldByName("VALOR").setAsFloat(40.25);
            lista->Detalhe->B_Grava->Click();
        },
        "TF_FluxoDetalhe");
    lista->Novo1->Click();
    EXPECT_EQ(data.count("CODIGO = 4 AND NOME = 'Quarto Banco' AND VALOR = 40.25"), 1);
    EXPECT_EQ(q.recordCount(), 4);

    // Alter: closing with a change asks, and Yes saves.
    ASSERT_TRUE(q.locate("CODIGO", 2));
    modal.then(
        [&](ui::Form&) {
            q.fieldByName("NOME").setAsString("Paulista Câmbio");
            boxes.answer(ui::mrYes, "Dados alterados. Deseja gravar o registro?");
            lista->Detalhe->B_Sair->Click();
        },
        "TF_FluxoDetalhe");
    lista->B_Altera->Click();
    EXPECT_EQ(data.nome(2), "Paulista Câmbio");

    // Search with F3 in the code field: one row found closes the dialog, the list goes to it.
    modal.then(
        [&](ui::Form&) {
            auto* dlg = F_PesquisaGlobal5;
            EXPECT_EQ(dlg->ComboBox1->currentText(), "Nome");
            EXPECT_EQ(dlg->ComboBox2->currentText(), "Contendo");
            QTest::keyClicks(dlg->Word_Search, "norte");
            dlg->B_Localiza->Click();
        },
        "TF_PesquisaGlobal5");
    lista->activateWindow();  // the list is the active window again after the modal screens
    ui::testkit::processEvents();
    ui::SetFocus(lista->E_Codigo);
    QTest::keyClick(lista->E_Codigo, Qt::Key_F3);
    EXPECT_EQ(modal.shownCount(), 3);
    EXPECT_EQ(q.fieldByName("CODIGO").asInteger(), 3);

    // Delete: the question, then the row goes from the database and the list.
    boxes.answer(ui::mrYes, "Deseja excluir registro?");
    lista->Exclui1->Click();
    EXPECT_EQ(data.count("CODIGO = 3"), 0);
    EXPECT_EQ(q.recordCount(), 3);

    // Sort by a title.
    lista->CliqueTitulo(q, "NOME");
    std::vector<std::string> names;
    for (q.first(); !q.eof(); q.next()) names.push_back(q.fieldByName("NOME").asString());
    EXPECT_EQ(names, (std::vector<std::string>{"Banco Sul", "Paulista Câmbio", "Quarto Banco"}));

    EXPECT_TRUE(errors.errors().empty());
    lista->Close();
    ui::destroy(lista);
    ui::destroy(F_PesquisaGlobal5);
}

}  // namespace
