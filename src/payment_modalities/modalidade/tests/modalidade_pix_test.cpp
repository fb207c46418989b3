// The PIX key controls of the four bank pages, bound by name on a screen that places them as the
// pages will: typing and pasting within the key type's rules, a type change that keeps or (Itaú,
// by the user) empties the key, the exit check, and the Banrisul account editors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>

#include "U_KORVA.h"
#include "payment_modalities/modalidade/modalidade_pix.h"
#include "platform/db/dataset.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/scripted.h"
#include "platform/ui/widgets.h"

namespace {

using modalidade::LigaChavesPix;

const QStringList kTipos{QStringLiteral("Telefone"), QStringLiteral("E-mail"), QStringLiteral("CPF/CNPJ"),
                         QStringLiteral("Chave Aleatória")};

// The four pages' key controls (memos on Itaú and Bradesco, edits on Sofisa and Banrisul), the
// Banrisul account editors and bank search.
struct TelaPix {
    ui::Form form{nullptr, "TF_Pix"};
    QVBoxLayout* layout = new QVBoxLayout(&form);
    ui::RadioGroup* tipoItau = escolha("cxTipoChave", kTipos);
    ui::Memo* chaveItau = add(new ui::Memo(&form, "memoChave"));
    ui::RadioGroup* tipoBradesco = escolha("cxDBRG_tipo_chave_pix", kTipos);
    ui::Memo* chaveBradesco = add(new ui::Memo(&form, "DBM_chave_pix"));
    ui::RadioGroup* tipoSofisa = escolha("ckb_Sofisa_tipo_chave_pix", kTipos);
    ui::Edit* chaveSofisa = add(new ui::Edit(&form, "edt_Sofisa_chave_pix"));
    ui::RadioGroup* tipoBanrisul =
        escolha("ckb_Banrisul_tipo_chave_pix", kTipos + QStringList{QStringLiteral("Dados Bancários")});
    ui::Edit* chaveBanrisul = add(new ui::Edit(&form, "edt_Banrisul_chave_pix"));
    ui::SpeedButton* bancoBanrisul = add(new ui::SpeedButton(&form, "btnBanrisulBancoFornecedor", "..."));
    std::vector<ui::DBEdit*> conta;
    int saidasDaPagina = 0;

    TelaPix() {
        for (const char* nome : modalidade::kContaBanrisul) conta.push_back(add(new ui::DBEdit(&form, nome)));
        // A handler the page gave the key editor stays, after the check.
        chaveSofisa->OnExit = [this](QObject*) { ++saidasDaPagina; };
        EXPECT_EQ(LigaChavesPix(&form), 4);
        EXPECT_EQ(LigaChavesPix(&form), 0);  // bound once
        form.resize(420, 1200);
        form.Show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    template <class W>
    W* add(W* w) {
        layout->addWidget(w);
        return w;
    }
    ui::RadioGroup* escolha(const char* nome, const QStringList& itens) {
        auto* r = add(new ui::RadioGroup(&form, nome));
        r->setItems(itens);
        return r;
    }
    // The user picks an item.
    void escolhe(ui::RadioGroup* r, int item) {
        QWidget* b = r->button(item);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));  // on its indicator
        EXPECT_EQ(r->itemIndex(), item) << r->objectName().toStdString();
    }
    void digita(QWidget* w, const QString& teclas) {
        ui::SetFocus(w);
        QTest::keyClick(w, Qt::Key_End);
        for (QChar c : teclas) QTest::keyClick(w, c.toLatin1());
    }
    void cola(QWidget* w, const QString& texto) {
        if (QApplication::focusWidget() != w) ui::SetFocus(w);
        QApplication::clipboard()->setText(texto);
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    }
    static void limpa(QWidget* w) {
        if (auto* e = dynamic_cast<ui::Edit*>(w)) e->setTextSilently({});
        else static_cast<ui::Memo*>(w)->setTextSilently({});
    }
    static QString texto(QWidget* w) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        return static_cast<QPlainTextEdit*>(w)->toPlainText();
    }
};

class ChavesPix : public ::testing::Test {
protected:
    // The application first: it installs a message service of its own when it is made.
    bool app_ = (ui::testkit::ensureApp(), true);
    ui::testkit::ScriptedMessages mensagens;
};

TEST_F(ChavesPix, TypingFollowsTheKeyTypeOnEveryPage) {
    TelaPix t;
    for (auto [tipo, chave] : std::initializer_list<std::pair<ui::RadioGroup*, QWidget*>>{
             {t.tipoItau, t.chaveItau},
             {t.tipoBradesco, t.chaveBradesco},
             {t.tipoSofisa, t.chaveSofisa},
             {t.tipoBanrisul, t.chaveBanrisul}}) {
        SCOPED_TRACE(chave->objectName().toStdString());
        t.escolhe(tipo, 0);
        t.digita(chave, "+1 1999998888 77");  // plus and blanks dropped, the limit holds the rest
        EXPECT_EQ(TelaPix::texto(chave), "+5511999998888");
        t.escolhe(tipo, 2);
        t.digita(chave, ".");  // no punctuation in a CPF/CNPJ
        EXPECT_EQ(TelaPix::texto(chave), chave == t.chaveItau ? "" : "+5511999998888");
        TelaPix::limpa(chave);
        t.escolhe(tipo, 1);
        t.digita(chave, "ana@exemplo.com.br");
        // Back to a phone: the Itaú key goes with the user's change; elsewhere the key, past the
        // phone's limit, stays whole and takes nothing more.
        t.escolhe(tipo, 0);
        t.digita(chave, "1");
        EXPECT_EQ(TelaPix::texto(chave), chave == t.chaveItau ? "1" : "ANA@EXEMPLO.COM.BR");
    }
}

TEST_F(ChavesPix, PastesKeepWhatTypingLetsThroughAndTheLimit) {
    TelaPix t;
    struct Caso {
        int tipo;
        QString colado, chave;
    };
    for (const Caso& c : {Caso{0, "+5511999998888", "+5511999998888"}, Caso{0, "11 99999-8888", "11999998888"},
                          Caso{0, "fone +55 11 9999988887777", "55119999988887"},
                          Caso{2, "+123.456.789-09", "12345678909"},
                          Caso{2, "12.ABC.345/01DE-35", "12ABC34501DE35"}, Caso{1, "Ana@Exemplo.com", "Ana@Exemplo.com"}}) {
        SCOPED_TRACE(c.colado.toStdString());
        t.escolhe(t.tipoSofisa, c.tipo);
        TelaPix::limpa(t.chaveSofisa);
        t.cola(t.chaveSofisa, c.colado);
        EXPECT_EQ(t.chaveSofisa->text(), c.chave);
    }
    // A memo takes the same rule, pasted over its selection.
    t.escolhe(t.tipoBradesco, 0);
    t.cola(t.chaveBradesco, "(11) 98765-4321");
    EXPECT_EQ(t.chaveBradesco->toPlainText(), "11987654321");
    QTest::keyClick(t.chaveBradesco, Qt::Key_A, Qt::ControlModifier);
    t.cola(t.chaveBradesco, "+55 11 1234");
    EXPECT_EQ(t.chaveBradesco->toPlainText(), "+55111234");
}

TEST_F(ChavesPix, LeavingTheKeyChecksItAndStoresItInUpperCase) {
    TelaPix t;
    t.escolhe(t.tipoSofisa, 1);
    t.digita(t.chaveSofisa, "ana.exemplo.com");
    mensagens.answer(ui::mrOk, "O padrão do Tipo Chave E-mail está incorreto");
    QTest::keyClick(t.chaveSofisa, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), t.chaveSofisa);  // the focus stays
    EXPECT_EQ(t.saidasDaPagina, 0);
    ASSERT_EQ(mensagens.shown().size(), 1u);
    EXPECT_EQ(mensagens.shown()[0].type, ui::MsgType::Error);
    t.digita(t.chaveSofisa, "@Ex.BR");
    QTest::keyClick(t.chaveSofisa, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), t.chaveSofisa);
    EXPECT_EQ(t.chaveSofisa->text(), "ANA.EXEMPLO.COM@EX.BR");
    EXPECT_EQ(t.saidasDaPagina, 1);
    // A CPF/CNPJ of 12 digits is refused on the Banrisul page too.
    t.escolhe(t.tipoBanrisul, 2);
    t.digita(t.chaveBanrisul, "123456789012");
    mensagens.answer(ui::mrOk, "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!");
    QTest::keyClick(t.chaveBanrisul, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), t.chaveBanrisul);
}

TEST_F(ChavesPix, ItauKeyIsEmptiedOnlyByTheUsersChange) {
    TelaPix t;
    t.tipoItau->setItemIndexSilently(1);  // a stored row shown, or a layout's choice
    t.chaveItau->setTextSilently("financeiro@campoalegre.com.br");
    t.tipoItau->setItemIndexSilently(2);
    EXPECT_EQ(t.chaveItau->toPlainText(), "financeiro@campoalegre.com.br");
    t.escolhe(t.tipoItau, 3);
    EXPECT_EQ(t.chaveItau->toPlainText(), "");
}

TEST_F(ChavesPix, BanrisulBankDataMakesTheAccountEditable) {
    TelaPix t;
    t.escolhe(t.tipoBanrisul, 4);  // "Dados Bancários"
    for (ui::DBEdit* e : t.conta) EXPECT_FALSE(e->ReadOnly()) << e->objectName().toStdString();
    EXPECT_TRUE(t.bancoBanrisul->isEnabled());
    t.escolhe(t.tipoBanrisul, 2);  // "CPF/CNPJ"
    for (ui::DBEdit* e : t.conta) {
        EXPECT_TRUE(e->ReadOnly()) << e->objectName().toStdString();
        EXPECT_EQ(e->Color(), ui::clMenu);
    }
    EXPECT_FALSE(t.bancoBanrisul->isEnabled());
    // A disabled choice leaves the account to the user, whatever it shows.
    t.tipoBanrisul->SetEnabled(false);
    modalidade::ModoContaBanrisul(&t.form);
    EXPECT_FALSE(t.conta[0]->ReadOnly());
    EXPECT_TRUE(t.bancoBanrisul->isEnabled());
}

// The Bradesco CNAB 240 and Sofisa controls bound to one modality row, as on the screen: what is
// typed and checked reaches the row's CHAVE_PIX, and a stored key longer than the new type's
// limit stays whole in the row.
TEST_F(ChavesPix, BoundToTheRowTheKeyReachesItsField) {
    db::MemTable linha;
    linha.declareField("TIPO_CHAVE", db::FieldClass::String, 2);
    linha.declareField("CHAVE_PIX", db::FieldClass::String, 77);
    linha.open();
    linha.append();
    linha.fieldByName("TIPO_CHAVE").setAsString("02");
    linha.fieldByName("CHAVE_PIX").setAsString("financeiro@campoalegre.com.br");
    linha.post();
    ui::Form form{nullptr, "TF_PixLinha"};
    auto* layout = new QVBoxLayout(&form);
    auto* fonte = new ui::DataSource(&form, "DS_Titulo_Modalidade", &linha);
    auto* tipo = new ui::DBRadioGroup(&form, "cxDBRG_tipo_chave_pix");
    tipo->setItems(kTipos);
    tipo->setValues({"01", "02", "03", "04"});
    tipo->bind(fonte, "TIPO_CHAVE");
    auto* chave = new ui::DBMemo(&form, "DBM_chave_pix");
    chave->bind(fonte, "CHAVE_PIX");
    auto* tipoSofisa = new ui::DBRadioGroup(&form, "ckb_Sofisa_tipo_chave_pix");
    tipoSofisa->setItems(kTipos);
    tipoSofisa->setValues({"01", "02", "03", "04"});
    tipoSofisa->bind(fonte, "TIPO_CHAVE");
    auto* chaveSofisa = new ui::DBEdit(&form, "edt_Sofisa_chave_pix");
    chaveSofisa->bind(fonte, "CHAVE_PIX");
    for (QWidget* w : std::initializer_list<QWidget*>{tipo, chave, tipoSofisa, chaveSofisa}) layout->addWidget(w);
    EXPECT_EQ(LigaChavesPix(&form), 2);
    form.resize(420, 600);
    form.Show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(tipo->itemIndex(), 1);  // the stored row shown

    // A phone: the key stays whole in the row and on both pages, and takes nothing more.
    QWidget* telefone = tipo->button(0);
    QTest::mouseClick(telefone, Qt::LeftButton, {}, QPoint(8, telefone->height() / 2));
    EXPECT_EQ(linha.fieldByName("TIPO_CHAVE").asString(), "01");
    ui::SetFocus(chaveSofisa);
    QTest::keyClick(chaveSofisa, Qt::Key_End);
    QTest::keyClick(chaveSofisa, '1');
    EXPECT_EQ(chaveSofisa->text(), "financeiro@campoalegre.com.br");
    // Left, it is stored in upper case, as any key but a refused one.
    QTest::keyClick(chaveSofisa, Qt::Key_Tab);
    EXPECT_EQ(linha.fieldByName("CHAVE_PIX").asString(), "FINANCEIRO@CAMPOALEGRE.COM.BR");

    // Typed anew digit by digit: "+55" at the second keystroke; the exit hands it to the row.
    ui::SetFocus(chave);
    QTest::keyClick(chave, Qt::Key_A, Qt::ControlModifier);  // over the whole key
    QTest::keyClicks(chave, "11987654321");
    QTest::keyClick(chave, Qt::Key_Tab);
    EXPECT_EQ(linha.fieldByName("CHAVE_PIX").asString(), "+5511987654321");
    EXPECT_EQ(chaveSofisa->text(), "+5511987654321");

    // An e-mail typed in mixed case is stored in upper case.
    QWidget* email = tipoSofisa->button(1);
    QTest::mouseClick(email, Qt::LeftButton, {}, QPoint(8, email->height() / 2));
    ui::SetFocus(chaveSofisa);
    chaveSofisa->selectAll();
    QTest::keyClicks(chaveSofisa, "Contas@Campo.com");
    QTest::keyClick(chaveSofisa, Qt::Key_Tab);
    EXPECT_EQ(linha.fieldByName("CHAVE_PIX").asString(), "CONTAS@CAMPO.COM");
    EXPECT_EQ(chave->toPlainText(), "CONTAS@CAMPO.COM");
}

}  // namespace
