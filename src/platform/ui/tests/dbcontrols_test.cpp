/*
 * Drives data-bound controls with simulated keys and clicks and compares what they show with what
 * the row holds. Two fixtures each supply an in-memory table, a form and a data source; the tests
 * bind controls to fields, show the form in an active window and type. Typed text waits in the
 * control until the control is left or the row is posted, and a move to another row loads the
 * controls again. Controls made with a parent are freed by it, which is why they are not deleted
 * here. Other tests build their own tables for odd values, for destruction order and for formats
 * set after opening.
 */
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/scripted.h"

namespace {

using namespace ui;
using db::FieldClass;

// A title row: name, amount, due date, kind, bank and a flag.
struct Titles {
    db::MemTable table;
    db::MemTable banks;
    Titles() {
        table.declareField("NOME", FieldClass::String, 30);
        db::FieldDef valor("VALOR", FieldClass::Float);
        // With this format 1234.5 is shown as 1.234,50: the pattern's comma and point stand for
        // grouping and decimals, and the text uses the local signs.
        valor.displayFormat = "##,###,##0.00";
        table.declareField(valor);
        table.declareField("VENCIMENTO", FieldClass::Date);
        table.declareField("TIPO", FieldClass::String, 1);
        table.declareField("CODIGO_BANCO", FieldClass::Float);
        table.declareField("ATIVO", FieldClass::String, 1);
        table.declareField("OBS", FieldClass::Memo);
        table.open();
        // VENCIMENTO, ATIVO and OBS are not set, so both rows start with them null.
        add("Ana", 1234.5, "A", 1);
        add("Bruno", 10, "P", 237);
        // Appending left the table on Bruno; the tests expect to start on Ana.
        table.first();
        banks.declareField("CODIGO", FieldClass::Float);
        banks.declareField("NOME", FieldClass::String, 40);
        banks.open();
        for (auto [code, name] : {std::pair{1, "Banco do Brasil"}, {237, "Bradesco"}, {341, "Itaú"}}) {
            banks.append();
            banks.fieldByName("CODIGO").setAsInteger(code);
            banks.fieldByName("NOME").setAsString(name);
            banks.post();
        }
    }
    // The table stays on the new row after the post, so bound controls show it at once;
    // ChoicesWriteTheirValues uses this for its last checks.
    void add(const char* nome, double valor, const char* tipo, int banco) {
        table.append();
        table.fieldByName("NOME").setAsString(nome);
        table.fieldByName("VALOR").setAsFloat(valor);
        table.fieldByName("TIPO").setAsString(tipo);
        table.fieldByName("CODIGO_BANCO").setAsInteger(banco);
        table.post();
    }
    db::Field& f(const char* n) { return table.fieldByName(n); }
};

class DataAware : public ::testing::Test {
protected:
    bool app_ = (testkit::ensureApp(), true);  // before the members that are widgets
    void showActive() {
        // Only a form narrower than 400 is resized, so a test that asked for 400x600 keeps its
        // height.
        if (form.width() < 400) form.resize(400, 300);
        form.Show();
        QApplication::setActiveWindow(&form);
        // The focus checks that follow need an active window, so this waits until the form is one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Declared before the form, so it is destroyed after it: the data source and the controls
    // never outlive the table they point to.
    Titles t;
    Form form{nullptr};
    DataSource* ds = new DataSource(&form, "DS_Titulo", &t.table);
};

// Replaces the whole text through key events, as a user would, so the control's own key handling
// takes part; setText would go round it. With an empty `text` the old content stays, merely
// selected, which is why tests that clear a control press Delete.
void retype(QWidget* w, const char* text) {
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
}

// A character outside the basic plane as a keyboard sends it: one key, its two UTF-16 halves.
const QString kShip = QString::fromUtf8("\xF0\x9F\x9A\xA2");  // U+1F6A2
// keyClicks sends one event for each UTF-16 unit and would split the pair, so the event is built
// with both halves as its text.
void typeShip(QWidget* w) { QTest::sendKeyEvent(QTest::Click, w, Qt::Key(0x1F6A2), kShip, Qt::NoModifier); }

TEST_F(DataAware, TypedTextReachesTheFieldOnPostWithoutLeavingTheControl) {
    auto* nome = new DBEdit(&form, "DBEdit_Nome");
    nome->bind(ds, "NOME");
    auto* other = new DBEdit(&form, "DBEdit_Tipo");
    other->bind(ds, "TIPO");
    showActive();
    EXPECT_EQ(nome->text().toStdString(), "Ana");
    SetFocus(nome);
    retype(nome, "Beatriz");
    EXPECT_EQ(t.table.state(), db::DatasetState::Edit) << "typing puts the row into edit";
    // The row is already in edit, but the field still has its old value: the typed text is only in
    // the control so far.
    EXPECT_EQ(t.f("NOME").asString(), "Ana");
    // The post collects the pending text from the control itself, without a change of focus.
    t.table.post();
    EXPECT_EQ(t.f("NOME").asString(), "Beatriz");
    EXPECT_EQ(QApplication::focusWidget(), nome);
    EXPECT_EQ(t.table.state(), db::DatasetState::Browse);
}

// A name longer than its edit reads from its first letter where nobody types into it.
TEST_F(DataAware, AnEditNotTypedIntoShowsTheBeginningOfALongText) {
    auto* nome = new DBEdit(&form, "DBEdit_Nome");
    nome->bind(ds, "NOME");
    // Forty pixels are far too few for the text set below, so the cursor's place decides which
    // part can be seen.
    nome->setGeometry(10, 10, 40, 22);
    auto* other = new DBEdit(&form, "DBEdit_Tipo");
    other->bind(ds, "TIPO");
    other->setGeometry(10, 40, 40, 22);
    showActive();
    SetFocus(other);
    t.table.edit();
    // The change comes from code while the focus is elsewhere, so the edit reloads by itself.
    t.f("NOME").setAsString("Liquidação de câmbio exportado");
    t.table.post();
    EXPECT_EQ(nome->text().toStdString(), "Liquidação de câmbio exportado");
    // A line edit scrolls to keep its cursor in view, and setting a text normally leaves the
    // cursor at the end; position 0 is what shows the first letters.
    EXPECT_EQ(nome->cursorPosition(), 0);
}

TEST_F(DataAware, ACharacterOutsideTheBasicPlaneIsTypedLikeAnyOther) {
    auto* nome = new DBEdit(&form, "DBEdit_Nome");
    nome->bind(ds, "NOME");
    auto* obs = new DBMemo(&form, "DBMemo_Obs");
    obs->bind(ds, "OBS");
    showActive();
    // The single-line edit and the memo go through the same steps. Each pass ends with a post, so
    // the second one starts in browse as well and its first key has to open the edit again.
    for (QWidget* w : {static_cast<QWidget*>(nome), static_cast<QWidget*>(obs)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        SetFocus(w);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        typeShip(w);
        EXPECT_EQ(t.table.state(), db::DatasetState::Edit) << "the first key puts the row into edit";
        QTest::keyClicks(w, " navio");
        t.table.post();
    }
    EXPECT_EQ(QString::fromStdString(t.f("NOME").asString()), kShip + " navio");
    EXPECT_EQ(QString::fromStdString(t.f("OBS").asString()), kShip + " navio");
}

TEST_F(DataAware, LeavingWritesTheTextAndARefusedValueKeepsTheFocus) {
    auto* nome = new DBEdit(&form, "DBEdit_Nome");
    nome->bind(ds, "NOME");
    auto* other = new DBEdit(&form, "DBEdit_Tipo");
    other->bind(ds, "TIPO");
    QWidget::setTabOrder(nome, other);
    // The validator tells the user itself and then aborts silently, so exactly one box is
    // expected. It runs on each write to the field, including the accepted "Carla", for which it
    // shows nothing.
    t.f("NOME").onValidate = [](db::Field& f) {
        if (f.asString().empty()) {
            MessageDlg("Informe o nome!", MsgType::Warning, Buttons::Ok);
            db::silentAbort();
        }
    };
    showActive();
    SetFocus(nome);
    retype(nome, "Carla");
    QTest::keyClick(nome, Qt::Key_Tab);
    EXPECT_EQ(t.f("NOME").asString(), "Carla");
    EXPECT_EQ(QApplication::focusWidget(), other);
    // Leaving a control writes its field but does not post the row.
    EXPECT_EQ(t.table.state(), db::DatasetState::Edit);

    SetFocus(nome);
    QTest::keyClick(nome, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(nome, Qt::Key_Delete);
    // Installed only now: a box during the accepted change above would meet the strict service and
    // fail the test.
    testkit::ScriptedMessages boxes;
    boxes.answer(mrOk, "Informe o nome!");
    QTest::keyClick(nome, Qt::Key_Tab);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), nome);
    // The refused empty text never replaced the last accepted value.
    EXPECT_EQ(t.f("NOME").asString(), "Carla");
}

TEST_F(DataAware, TheEditFollowsTheRowAndShowsTheDisplayFormOutsideTheFocus) {
    auto* valor = new DBNumEdit(&form, "DBEdit_Valor");
    valor->bind(ds, "VALOR");
    auto* nome = new DBEdit(&form, "DBEdit_Nome");
    nome->bind(ds, "NOME");
    showActive();
    SetFocus(nome);
    // Without the focus the edit uses the display format; with it, the bare number for typing. So
    // 1234.5 reads 1.234,50 here and 1234,5 below.
    EXPECT_EQ(valor->text().toStdString(), "1.234,50");
    SetFocus(valor);
    EXPECT_EQ(valor->text().toStdString(), "1234,5");
    retype(valor, "99,9");
    SetFocus(nome);
    EXPECT_DOUBLE_EQ(t.f("VALOR").asFloat(), 99.9);
    // The typed 99,9 became 99.9 in the field on leaving and is shown again in the display format.
    EXPECT_EQ(valor->text().toStdString(), "99,90");
    t.table.post();
    t.table.next();
    EXPECT_EQ(nome->text().toStdString(), "Bruno");
    EXPECT_EQ(valor->text().toStdString(), "10,00");
}

// A list sets its number field's mask after every search, from the first row's company, and
// clears it when that company has none: the edit must not keep typing into the old mask.
TEST_F(DataAware, AnEditFollowsItsFieldsMaskAndADateEditKeepsItsOwn) {
    auto* nome = new DBEdit(&form, "DBEdit_Nome");
    nome->bind(ds, "NOME");
    auto* vencimento = new DBDateEdit(&form, "DBEdit_Vencimento");
    vencimento->bind(ds, "VENCIMENTO");
    showActive();
    // The date edit brings a mask of its own; the loop checks that a field's mask never replaces
    // it.
    const QString dateMask = vencimento->editMask();
    ASSERT_FALSE(dateMask.isEmpty());

    // Setting and clearing alternate, so a leftover from the previous mask would be noticed after
    // each of the two masks.
    for (const char* mask : {"999/99;0", "", "AA-99;0", ""}) {
        t.f("NOME").setEditMask(mask);
        t.f("VENCIMENTO").setEditMask(mask);
        // Moving away and back makes the controls load the row again before the masks are
        // compared.
        t.table.next();
        t.table.first();
        EXPECT_EQ(nome->editMask().toStdString(), mask) << "field mask '" << mask << "'";
        EXPECT_EQ(vencimento->editMask(), dateMask) << "field mask '" << mask << "'";
    }
}

TEST_F(DataAware, AControlTakesNoTypingWhenTheFieldCannotChange) {
    auto* nome = new DBEdit(&form, "DBEdit_Nome");
    nome->bind(ds, "NOME");
    showActive();
    SetFocus(nome);
    struct Case {
        const char* name;
        std::function<void()> setup, undo;
    };
    // Each case undoes its own obstacle, so the next one meets only the obstacle it names.
    const Case cases[] = {
        {"read-only field", [&] { t.f("NOME").setReadOnly(true); }, [&] { t.f("NOME").setReadOnly(false); }},
        {"no auto-edit", [&] { ds->AutoEdit = false; }, [&] { ds->AutoEdit = true; }},
        {"closed dataset", [&] { t.table.close(); }, [&] { t.table.open(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        // Ordinary keys and the two-unit character are both tried, and neither may change the text
        // or open the row for editing.
        QTest::keyClicks(nome, "xyz");
        typeShip(nome);
        EXPECT_FALSE(nome->text().contains("xyz"));
        EXPECT_FALSE(nome->text().contains(kShip));
        EXPECT_FALSE(t.table.inEditMode());
        c.undo();
    }
}

TEST_F(DataAware, ChoicesWriteTheirValues) {
    auto* memo = new DBMemo(&form, "DBMemo_Obs", "TcxDBMemo");
    memo->bind(ds, "OBS");
    auto* data = new DBDateEdit(&form, "DBDateEdit_Venc");
    data->bind(ds, "VENCIMENTO");
    auto* tipo = new DBRadioGroup(&form, "rgTipo", "Tipo");
    tipo->setItems({"Adiantamento", "Pagamento"});
    // The items are what the user reads, the values what the column stores: the second button
    // writes P.
    tipo->setValues({"A", "P"});
    tipo->bind(ds, "TIPO");
    auto* banco = new DBLookupComboBox(&form, "cbBanco");
    DataSource banks(&form, "DS_Banco", &t.banks);
    // The list is looked up by CODIGO and shows NOME; choosing a bank writes its code to
    // CODIGO_BANCO.
    banco->setList(&banks, "CODIGO", "NOME");
    banco->bind(ds, "CODIGO_BANCO");
    auto* ativo = new DBCheckBox(&form, "chkAtivo", "Ativo");
    ativo->ValueChecked = "S";
    ativo->ValueUnchecked = "N";
    ativo->bind(ds, "ATIVO");
    auto* combo = new DBComboBox(&form, "cbNome");
    combo->addItems({"Ana", "Bruno", "Carla"});
    combo->bind(ds, "NOME");
    // Already 400 wide, so showActive leaves the 600 of height that six stacked controls need.
    form.resize(400, 600);
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* w : std::initializer_list<QWidget*>{memo, data, tipo, banco, ativo, combo}) layout->addWidget(w);
    showActive();

    EXPECT_EQ(tipo->itemIndex(), 0);
    EXPECT_EQ(banco->currentText().toStdString(), "Banco do Brasil");
    // ATIVO is still null here, which is neither S nor N and shows as unticked.
    EXPECT_FALSE(ativo->isChecked());
    EXPECT_EQ(combo->currentText().toStdString(), "Ana");

    const QPoint indicator(6, 10);  // on the round button itself
    QTest::mouseClick(tipo->button(1), Qt::LeftButton, {}, indicator);
    EXPECT_EQ(t.f("TIPO").asString(), "P");
    banco->setFocus();
    QTest::keyClick(banco, Qt::Key_Down);
    // One step down from Banco do Brasil (1) is Bradesco (237), in the order the banks were
    // appended.
    EXPECT_DOUBLE_EQ(t.f("CODIGO_BANCO").asFloat(), 237);
    QTest::mouseClick(ativo, Qt::LeftButton, {}, indicator);
    EXPECT_EQ(t.f("ATIVO").asString(), "S");

    SetFocus(memo);
    QTest::keyClicks(memo, "linha 1");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "linha 2");
    SetFocus(data);
    EXPECT_EQ(t.f("OBS").asString(), "linha 1\nlinha 2");
    // Home puts the cursor at the mask's first position, so the eight digits fill day, month and
    // year in turn: 15012027 becomes 15/01/2027.
    QTest::keyClick(data, Qt::Key_Home);
    QTest::keyClicks(data, "15012027");
    SetFocus(combo);
    EXPECT_EQ(t.f("VENCIMENTO").asString(), "15/01/2027");
    // Daniel is not among the items: the combo takes free text, and the post collects it while the
    // combo still has the focus.
    QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(combo->lineEdit(), "Daniel");
    t.table.post();
    EXPECT_EQ(t.f("NOME").asString(), "Daniel");

    // The next row shows its own values; a row without a bank shows no choice.
    t.add("Eva", 1, "X", 999);
    // X matches no radio value and 999 is no bank's code, so both show no choice instead of
    // keeping the previous row's.
    EXPECT_EQ(tipo->itemIndex(), -1);
    EXPECT_EQ(banco->currentIndex(), -1);
    // The mask's slashes stay in an empty date edit, so they are removed before the text is tested
    // for emptiness.
    EXPECT_TRUE(data->text().remove('/').trimmed().isEmpty()) << data->text().toStdString();
}

// A time of day in a date-and-time column: typed, shown, kept with its day, and emptied.
TEST_F(DataAware, ATimeEditWritesTheTimeAndKeepsTheDay) {
    db::MemTable consulta;
    consulta.declareField("HORA", FieldClass::DateTime);
    consulta.open();
    consulta.append();
    // The column holds a day as well, but the edit shows only 09:30; the day has to survive the
    // typing of a new time.
    consulta.fieldByName("HORA").setAsDateTime(text::strToDateTime("15/01/2027 09:30"));
    consulta.post();
    DataSource fonte(&form, "DS_Consulta", &consulta);
    auto* hora = new DBTimeEdit(&form, "AdrockDBDateTimeEdit1");
    hora->bind(&fonte, "HORA");
    auto* outro = new DBEdit(&form, "DBEdit_Nome");
    outro->bind(ds, "NOME");
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(hora);
    layout->addWidget(outro);
    showActive();
    EXPECT_EQ(hora->text().toStdString(), "09:30");

    struct Caso {
        const char* digitado;
        const char* depois;  // "" null
    };
    // The cases run on one row, each starting from the last result. 1445 keeps the day 15/01/2027,
    // the empty text makes the field null, and 0805 then finds no day to keep and lands on day
    // zero, 30/12/1899. Their order must stay as it is.
    for (const Caso& c : {Caso{"1445", "15/01/2027 14:45:00"}, Caso{"", ""}, Caso{"0805", "30/12/1899 08:05:00"}}) {
        SCOPED_TRACE(c.digitado);
        SetFocus(hora);
        QTest::keyClick(hora, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(hora, Qt::Key_Delete);
        // Typing has to begin at the first position of the hour; for the empty case no keys follow
        // and the edit stays cleared.
        QTest::keyClick(hora, Qt::Key_Home);
        QTest::keyClicks(hora, c.digitado);
        SetFocus(outro);
        consulta.post();
        const db::Field& f = consulta.fieldByName("HORA");
        EXPECT_EQ(f.isNull() ? "" : text::formatDateTime("dd/mm/yyyy hh:nn:ss", f.asDateTime()), c.depois);
    }
    EXPECT_EQ(hora->text().toStdString(), "08:05");
}

// Fields with the limits their columns declare: the controls keep the user within them while typing.
class FieldLimits : public ::testing::Test {
protected:
    bool app_ = (testkit::ensureApp(), true);
    db::MemTable table;
    Form form{nullptr};
    DataSource* ds = nullptr;
    FieldLimits() {
        table.declareField("NOME", FieldClass::String, 5);
        table.declareField("OBS", FieldClass::String, 10);
        db::FieldDef valor("VALOR", FieldClass::Float);
        // Five digits with two decimals leave three for the integer part, so 999.99 is the largest
        // value VALOR takes.
        valor.precision = 5;
        valor.scale = 2;
        valor.displayFormat = "#,##0.00";
        table.declareField(valor);
        db::FieldDef codigo("CODIGO", FieldClass::Float);
        // No scale is given, so CODIGO is limited to three integer digits.
        codigo.precision = 3;
        table.declareField(codigo);
        table.declareField("LIVRE", FieldClass::Float);
        table.open();
        // One empty row is posted, so the controls have a record to edit.
        table.append();
        table.post();
        ds = new DataSource(&form, "DS_Limites", &table);
    }
    void showActive() {
        form.resize(400, 300);
        form.Show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    db::Field& f(const char* n) { return table.fieldByName(n); }
};

TEST_F(FieldLimits, AnEditAndAMemoTakeNoMoreCharactersThanTheirTextFieldHolds) {
    auto* nome = new DBEdit(&form, "DBEdit_Nome");
    nome->bind(ds, "NOME");
    auto* obs = new DBMemo(&form, "DBMemo_Obs");
    obs->bind(ds, "OBS");
    auto* livre = new DBNumEdit(&form, "DBEdit_Livre");
    livre->bind(ds, "LIVRE");
    showActive();

    SetFocus(nome);
    // Six letters are typed and five stay. They take ten bytes in UTF-8, so a limit counted in
    // bytes would have stopped at two.
    QTest::keyClicks(nome, "ÁÉÍÓÚÇ");
    EXPECT_EQ(nome->text(), QStringLiteral("ÁÉÍÓÚ")) << "characters, not bytes";
    SetFocus(obs);
    QTest::keyClicks(obs, "linha");
    QTest::keyClick(obs, Qt::Key_Return);
    QTest::keyClicks(obs, "dois tres");
    // Five letters, the line break and four more letters make ten; the space and "tres" are turned
    // away.
    EXPECT_EQ(obs->toPlainText(), QStringLiteral("linha\ndois")) << "a line break counts as a character";
    QTest::sendKeyEvent(QTest::Click, obs, Qt::Key(0x1F6A2), QString::fromUtf8("\xF0\x9F\x9A\xA2"), Qt::NoModifier);
    EXPECT_EQ(obs->toPlainText(), QStringLiteral("linha\ndois"))
        << "a full memo takes no character outside the basic plane";
    // A paste takes what fits in place of the selection.
    QTest::keyClick(obs, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("ação de câmbio"));
    QTest::keyClick(obs, Qt::Key_V, Qt::ControlModifier);
    // The whole text was selected, so all ten places are free: the first ten of the fourteen
    // characters go in.
    EXPECT_EQ(obs->toPlainText(), QStringLiteral("ação de câ"));
    // Removing one character leaves nine, so the second paste has room for its first letter only.
    QTest::keyClick(obs, Qt::Key_Backspace);
    QTest::keyClick(obs, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(obs->toPlainText(), QStringLiteral("ação de ca"));
    SetFocus(livre);
    // Each text was written when its control was left: NOME on the way to the memo, OBS on the way
    // to the number edit.
    EXPECT_EQ(f("NOME").asString(), "ÁÉÍÓÚ");
    EXPECT_EQ(f("OBS").asString(), "ação de ca");
    // A number without a declared precision takes any size.
    QTest::keyClicks(livre, "123456789012345");
    SetFocus(nome);
    // Fifteen digits are still below 2^53, so a double holds this number exactly.
    EXPECT_DOUBLE_EQ(f("LIVRE").asFloat(), 123456789012345.0);
}

TEST_F(FieldLimits, ANumberEditRefusesAValueBeyondItsPrecisionBeforeTheSave) {
    auto* valor = new DBNumEdit(&form, "DBEdit_Valor");
    valor->bind(ds, "VALOR");
    auto* codigo = new DBEdit(&form, "DBEdit_Codigo");
    codigo->bind(ds, "CODIGO");
    showActive();
    const QString valorLimit =
        QStringLiteral("Valor excede o tamanho permitido para o campo VALOR (até 3 dígitos inteiros e 2 decimais).");
    struct Case {
        DBEdit* edit;
        const char* typed;
        const char* field;
        double stored;  // what the field holds afterwards; refused when a message is given
        QString message;
    };
    // The cases share one row: accepted values are posted and refused ones cancelled, so the
    // 999.99 of the first case is what the later refusals must leave in place. The check rounds to
    // the scale first: 999,995 becomes 1000,00 and is too long, and in CODIGO 999,4 passes as 999
    // while 999,5 would be 1000.
    const Case cases[] = {
        {valor, "999,99", "VALOR", 999.99, {}},
        {valor, "1000", "VALOR", 999.99, valorLimit},
        {valor, "-1000", "VALOR", 999.99, valorLimit},
        {valor, "999,995", "VALOR", 999.99, valorLimit},  // rounds to 1000,00
        {valor, "1e308", "VALOR", 999.99, valorLimit},
        {valor, "0,001", "VALOR", 0.001, {}},  // the database rounds it to the scale
        {codigo, "999,4", "CODIGO", 999.4, {}},
        {codigo, "999,5", "CODIGO", 999.4,
         QStringLiteral("Valor excede o tamanho permitido para o campo CODIGO (até 3 dígitos inteiros).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // One set of boxes for each case, so a message that does not come fails under that case's
        // trace.
        testkit::ScriptedMessages boxes;
        if (!c.message.isEmpty()) boxes.answer(mrOk, c.message);
        SetFocus(c.edit);
        retype(c.edit, c.typed);
        QWidget* other = c.edit == valor ? static_cast<QWidget*>(codigo) : valor;
        // The focus is moved as the Tab key would move it; the events are then run, so that a
        // focus put back after a refusal has arrived before it is compared.
        other->setFocus(Qt::TabFocusReason);
        testkit::processEvents();
        EXPECT_EQ(boxes.texts().size(), c.message.isEmpty() ? 0 : 1);
        EXPECT_EQ(QApplication::focusWidget(), c.message.isEmpty() ? other : c.edit) << "a refusal keeps the focus";
        EXPECT_DOUBLE_EQ(f(c.field).asFloat(), c.stored);
        if (!c.message.isEmpty()) {
            // The save meets the same refusal: the row stays in edit with the typed text.
            boxes.answer(mrOk, c.message);
            // Posting writes the pending text again, meets the limit again and aborts, which is
            // why a second answer was queued.
            EXPECT_THROW(table.post(), db::Abort);
            EXPECT_TRUE(table.inEditMode());
            EXPECT_EQ(c.edit->text().toStdString(), c.typed);
            // Drops the refused text, so the next case starts from the last posted value.
            table.cancel();
        } else {
            table.post();
        }
    }
}

}  // namespace

namespace {
// The contract number's mask: its literals are shown and never stored.
TEST_F(DataAware, AMaskThatDropsItsLiteralsStoresOnlyWhatWasTyped) {
    auto* nome = new DBEdit(&form, "DBEdit_Nome");
    nome->bind(ds, "NOME");
    showActive();
    // The final 0 says that the literals are not stored: the dots are shown, but 100007331 reaches
    // the field as nine bare digits.
    t.f("NOME").setEditMask("999.999.999;0");
    // The move away and back loads the edit with the new mask.
    t.table.next();
    t.table.first();
    struct Case {
        const char* typed;
        const char* stored;  // "" is null
    };
    // An incomplete number is stored without blanks or dots. The letters of abc fit no digit
    // position, so nothing is entered and the field becomes null, as it does for the empty text.
    const Case cases[] = {{"12", "12"}, {"100007331", "100007331"}, {"1234", "1234"}, {"", ""}, {"abc", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Opened by code, so that each case reaches the post in edit, even when its keys change
        // nothing, as abc on an empty field.
        t.table.edit();
        SetFocus(nome);
        nome->selectAll();
        QTest::keyClick(nome, Qt::Key_Delete);
        QTest::keyClicks(nome, c.typed);
        // Hands the text to the field directly, with the focus still in the edit.
        nome->updateRecord();
        t.table.post();
        EXPECT_EQ(t.f("NOME").asString(), c.stored);
        // A null field also reads as an empty string, so null is checked separately.
        EXPECT_EQ(t.f("NOME").isNull(), std::string(c.stored).empty());
    }
}
}  // namespace

namespace {

// Rows as the database gave them: a text in a number column, a date beyond the calendar.
struct RawRows : db::MemTable {
    // Has to be filled before the table is opened; each inner list gives the values in the order
    // in which the fields were declared.
    std::vector<std::vector<text::Variant>> rows;
    void openData() override {
        MemTable::openData();
        // The values go in as they are, without passing through the fields' setters, which is how
        // a text gets into a number column.
        for (const auto& r : rows) addRow(r);
    }
};

// Controls show what a row holds when it has no form of its field, on every path that loads
// them (binding, focus in and out, a move), and never throw out of Qt's events.
TEST(DataAwareOddValues, ControlsShowTheValueAsItIsHeld) {
    testkit::ensureApp();
    // Collects what reaches the global error handler, so that an exception raised inside an event
    // is seen at the end of the test.
    testkit::ErrorRecorder errors;
    RawRows table;
    db::FieldDef valor("VALOR", FieldClass::Float);
    valor.displayFormat = "##,###,##0.00";
    table.declareField(valor);
    table.declareField("VENCIMENTO", FieldClass::DateTime);
    table.declareField("ATIVO", FieldClass::Boolean);
    table.declareField("OBS", FieldClass::Memo);
    // The first row suits its number, date and flag fields; the second holds a word for the
    // number, a day count of 1e300 and a word for the flag. In both rows the memo is given a date
    // instead of a text.
    table.rows = {{1.5, text::DateTime{45351}, true, text::DateTime{45351}},
                  {std::string("abc"), text::DateTime{1e300}, std::string("talvez"), text::DateTime{1e300}}};
    table.open();
    Form form{nullptr};
    form.resize(400, 300);
    auto* ds = new DataSource(&form, "DS", &table);
    auto* num = new DBNumEdit(&form, "DBEdit_Valor");
    num->bind(ds, "VALOR");
    auto* date = new DBEdit(&form, "DBEdit_Vencimento");
    date->bind(ds, "VENCIMENTO");
    auto* combo = new DBComboBox(&form, "DBCombo_Valor");
    combo->bind(ds, "VALOR");
    auto* check = new DBCheckBox(&form, "DBCheck_Ativo", "Ativo");
    check->bind(ds, "ATIVO");
    auto* memo = new DBMemo(&form, "DBMemo_Obs");
    memo->bind(ds, "OBS");
    auto* lookup = new DBLookupComboBox(&form, "DBLookup");
    // The list reads the same table as the bound controls, so its item 1 is the odd second row,
    // whose shown column has no calendar date.
    lookup->setList(ds, "VALOR", "VENCIMENTO");
    form.Show();
    EXPECT_EQ(num->text().toStdString(), "1,50");
    table.next();
    EXPECT_EQ(num->text().toStdString(), "abc");
    EXPECT_EQ(date->text().toStdString(), "1E+300");
    EXPECT_EQ(combo->currentText().toStdString(), "abc");
    // "talvez" is neither true nor false, and the box shows it as unticked.
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(memo->toPlainText().toStdString(), "1E+300");
    EXPECT_EQ(lookup->itemText(1).toStdString(), "1E+300");
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Taking the focus switches an edit to its typing form, a separate conversion that must also
    // fall back to the value as held. The steps below make each control load on the way in and on
    // the way out.
    SetFocus(num);
    EXPECT_EQ(num->text().toStdString(), "abc");
    SetFocus(date);
    EXPECT_EQ(date->text().toStdString(), "1E+300");
    SetFocus(memo);
    testkit::processEvents();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.errors().empty()) << errors.errors().front();
}

// ------------------------------------------------------------------ spin edit, character case

TEST_F(DataAware, SpinEditHandsItsValueToTheRowWhenLeft) {
    auto* spin = new DBSpinEdit(&form, "AdrockDBSpinEdit1");
    // The range has to include 237, the second row's code, which is expected in full below.
    spin->setRange(0, 999);
    spin->bind(ds, "CODIGO_BANCO");
    auto* other = new DBEdit(&form, "DBEdit_Nome");
    other->bind(ds, "NOME");
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(spin);
    layout->addWidget(other);
    showActive();
    EXPECT_EQ(spin->value(), 1);
    SetFocus(spin);
    retype(spin, "42");
    EXPECT_EQ(t.table.state(), db::DatasetState::Edit) << "typing puts the row into edit";
    // As with the edits, typing opens the row, but the number waits in the control.
    EXPECT_DOUBLE_EQ(t.f("CODIGO_BANCO").asFloat(), 1) << "not before the control is left";
    SetFocus(other);
    EXPECT_DOUBLE_EQ(t.f("CODIGO_BANCO").asFloat(), 42);
    // A step, then the focus taken away from every control (as a dialog's exit does).
    SetFocus(spin);
    QTest::keyClick(spin, Qt::Key_Up);
    // No other control takes the focus here, so the write must hang on losing it and not on
    // another control gaining it: 42 stepped up once gives 43.
    form.setActiveControl(nullptr);
    EXPECT_DOUBLE_EQ(t.f("CODIGO_BANCO").asFloat(), 43);
    t.table.post();
    // The next row shows its own value; one the row does not change stays as it is.
    t.table.next();
    EXPECT_EQ(spin->value(), 237);
    // Showing the new row's value must not count as a change by the user, or a mere move would
    // open the row for editing.
    EXPECT_EQ(t.table.state(), db::DatasetState::Browse);
}

TEST_F(DataAware, CharacterCaseTurnsWhatIsTypedAndPasted) {
    auto* nome = new DBEdit(&form, "DBEdit_Nome");
    nome->bind(ds, "NOME");
    // The case applies to what is entered, not to what is loaded: "Ana" stays as the field has it
    // until it is typed over.
    nome->setCharCase(Edit::CharCase::Upper);
    auto* livre = new Edit(&form, "Edit_Livre");
    livre->setCharCase(Edit::CharCase::Lower);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(nome);
    layout->addWidget(livre);
    showActive();
    EXPECT_EQ(nome->text(), "Ana") << "the field shown as it is held";
    SetFocus(nome);
    retype(nome, "beatriz");
    // insert() sends no key events, so the conversion cannot depend on key handling alone.
    nome->insert(" colada");  // as a paste puts it in
    EXPECT_EQ(nome->text(), "BEATRIZ COLADA");
    SetFocus(livre);
    EXPECT_EQ(t.f("NOME").asString(), "BEATRIZ COLADA");
    QTest::keyClicks(livre, "Remessa_X");
    EXPECT_EQ(livre->text(), "remessa_x");
}

TEST_F(DataAware, RadioClickCancelledByItsHandlerPutsTheChoiceAndColumnBack) {
    auto* tipo = new DBRadioGroup(&form, "rgTipo", "Tipo");
    tipo->setItems({"Adiantamento", "Pagamento"});
    tipo->setValues({"A", "P"});
    tipo->bind(ds, "TIPO");
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(tipo);
    showActive();
    ASSERT_EQ(tipo->itemIndex(), 0);
    // Lets the same handler refuse the first click and accept the second, so both outcomes are
    // seen on one control.
    bool recusa = true;
    std::string visto;
    // The handler runs after the new value is in the field: `visto` is P even on the click that is
    // refused. The abort then has to undo both the field and the chosen button, back to A and item
    // 0.
    tipo->OnClick = [&](QObject*) {
        visto = t.f("TIPO").asString();  // the handler sees the new value
        if (recusa) db::silentAbort();
    };
    const QPoint indicator(6, 10);
    QTest::mouseClick(tipo->button(1), Qt::LeftButton, {}, indicator);
    EXPECT_EQ(visto, "P");
    EXPECT_EQ(t.f("TIPO").asString(), "A");
    EXPECT_EQ(tipo->itemIndex(), 0);
    recusa = false;
    QTest::mouseClick(tipo->button(1), Qt::LeftButton, {}, indicator);
    EXPECT_EQ(t.f("TIPO").asString(), "P");
    EXPECT_EQ(tipo->itemIndex(), 1);
}

// A screen freeing its children frees its data source among them: the controls beside it, some
// siblings already gone, are not shown their fields again (unticking a box looks through its
// parent's children, half freed).
TEST(DataAwareFreed, ASourceFreedWithItsScreenLeavesItsControlsAlone) {
    testkit::ensureApp();
    Titles t;
    // The row is posted with S before the controls exist, so the box below is ticked from the
    // start.
    t.f("ATIVO").dataset().edit();
    t.f("ATIVO").setAsString("S");
    t.table.post();
    // Qt deletes children in the order they were created: the edit goes first, then the source,
    // while the tick box is still there. Creating them in another order would no longer test this.
    auto* parent = new QWidget;
    auto* nome = new DBEdit(parent, "DBEdit_Nome");
    auto* ds = new DataSource(parent, "DS", &t.table);
    nome->bind(ds, "NOME");
    auto* ativo = new DBCheckBox(parent, "chkAtivo", "Ativo");
    ativo->ValueChecked = "S";
    ativo->ValueUnchecked = "N";
    ativo->bind(ds, "ATIVO");
    // Only a ticked box can be unticked by a reload, so the test means nothing unless this holds.
    ASSERT_TRUE(ativo->isChecked());
    delete parent;
    // Reaching this line is the result: the deletion neither crashed nor failed a check on the
    // way.
    SUCCEED();
}

TEST(DataAwareFreed, ACheckedBoxBesideARadioGroupGoesWithItsParent) {
    testkit::ensureApp();
    Titles t;
    t.f("ATIVO").dataset().edit();
    t.f("ATIVO").setAsString("S");
    t.table.post();
    auto* parent = new QWidget;
    // This source has no parent and outlives the deletion below, so here the box still has a live
    // source while its sibling, the radio group created before it, is already gone.
    DataSource ds(nullptr, "DS", &t.table);
    auto* grupo = new DBRadioGroup(parent, "rgTipo", "Tipo");
    grupo->setItems({"A", "P"});
    grupo->bind(&ds, "TIPO");
    auto* ativo = new DBCheckBox(parent, "chkAtivo", "Ativo");
    ativo->ValueChecked = "S";
    ativo->ValueUnchecked = "N";
    ativo->bind(&ds, "ATIVO");
    ASSERT_TRUE(ativo->isChecked());
    // Freeing the parent frees the box while its siblings go: it must not show its field again.
    delete parent;
    SUCCEED();
}

}  // namespace

// ------------------------------------------------------------------ formats given after the open

namespace {

// A query whose amounts get their format in its after-open handler, as the screens give them.
struct FormatAfterOpen : db::MemTable {
    FormatAfterOpen() {
        declareField("NOME", FieldClass::String, 30);
        declareField("VALOR", FieldClass::Float);
        declareField("CODIGO", FieldClass::String, 10);
        // The fields are declared without a format or a mask; both arrive only when the open is
        // over, and again on each later open.
        events.afterOpen = [](db::Dataset& d) {
            d.fieldByName("VALOR").setDisplayFormat("##,###,##0.00");
            d.fieldByName("CODIGO").setEditMask("99.999.999;0");
        };
    }
    void openData() override {
        MemTable::openData();
        // Added on every open, so the first row after a close and a new open is Ana's 1380 again.
        addRow({std::string("Ana"), 1380.0, std::string("10002199")});
        addRow({std::string("Bruno"), 1.2, std::string("10002200")});
    }
};

}  // namespace

// A bound control shows its field's form whatever the dataset's state and however the control
// is shown: the form given after the open reaches the controls already loaded.
TEST(DataAwareFormats, AFormatGivenAfterTheOpenShowsInEveryStateAndLook) {
    testkit::ensureApp();
    // Still closed while the controls are bound, so they first load without rows and without
    // formats.
    FormatAfterOpen table;
    Form form{nullptr};
    form.resize(400, 300);
    auto* ds = new DataSource(&form, "DS", &table);
    auto* num = new DBNumEdit(&form, "DBEdit_Valor");
    num->bind(ds, "VALOR");
    auto* disabled = new DBNumEdit(&form, "DBEdit_Valor_Desabilitado");
    disabled->bind(ds, "VALOR");
    // A disabled and a read-only edit never take typing, but they must show the same form as the
    // ordinary one.
    disabled->SetEnabled(false);
    auto* readOnly = new DBNumEdit(&form, "DBEdit_Valor_SoLeitura");
    readOnly->bind(ds, "VALOR");
    readOnly->SetReadOnly(true);
    auto* label = new DBText(&form, "DBText_Valor");
    label->bind(ds, "VALOR");
    auto* combo = new DBComboBox(&form, "DBCombo_Valor");
    combo->bind(ds, "VALOR");
    auto* codigo = new DBEdit(&form, "DBEdit_Codigo");
    codigo->bind(ds, "CODIGO");
    auto* nome = new DBEdit(&form, "DBEdit_Nome");
    nome->bind(ds, "NOME");
    form.Show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The focus is parked on the name, because an amount edit that has it would show the typing
    // form without grouping.
    SetFocus(nome);

    struct Case {
        const char* state;
        std::function<void()> step;
        const char* valor;
    };
    // These are successive steps on one table and not separate cases: "cancel" returns to 1,20
    // only because the edit before it had put in 15, and "post" saves the row that "insert"
    // appended. They cannot be reordered.
    const Case cases[] = {
        {"browse after the open", [&] { table.open(); }, "1.380,00"},
        {"another row", [&] { table.next(); }, "1,20"},
        {"edit", [&] { table.edit(); }, "1,20"},
        {"a value changed by code", [&] { table.fieldByName("VALOR").setAsFloat(15); }, "15,00"},
        {"cancel", [&] { table.cancel(); }, "1,20"},
        {"insert",
         [&] {
             table.append();
             // Set by code into a new row that is not yet posted: the grouping must show already,
             // as 965.960,00.
             table.fieldByName("VALOR").setAsFloat(965960);
         },
         "965.960,00"},
        {"post", [&] { table.post(); }, "965.960,00"},
        {"closed and opened again",
         [&] {
             // Reopening runs the handler again, and the controls must pick the format up a second
             // time.
             table.close();
             table.open();
         },
         "1.380,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.step();
        for (QLineEdit* e : {static_cast<QLineEdit*>(num), static_cast<QLineEdit*>(disabled),
                             static_cast<QLineEdit*>(readOnly)})
            EXPECT_EQ(e->text().toStdString(), c.valor) << e->objectName().toStdString();
        EXPECT_EQ(label->text().toStdString(), c.valor);
        EXPECT_EQ(combo->currentText().toStdString(), c.valor);
        // The mask is set by the same handler, so it too must reach an edit that was bound before
        // the open and stay through every step.
        EXPECT_EQ(codigo->editMask().toStdString(), "99.999.999;0");
    }
}
