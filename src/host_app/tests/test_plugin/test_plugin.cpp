// A library for korva-host's tests: the host's three exports around one small screen built from
// the screen kernel, whose controls give every action of the script player something to act on
// (a field that refuses an empty leave, a date edit, a question, a list, a grid, a grid that
// selects several rows, a failing statement).
// Built on its own, its DBSync reads the session rows itself and errors reach the kernel's default
// handler; built with KORVA_TEST_WITH_LIBRARY, DBSync and LibExit are the real library's (its
// data module, its error form as the error handler) and only the screen is the test's.
#include <QApplication>
#include <QStandardItemModel>
#include <cstdint>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/widgets.h"
#ifdef KORVA_TEST_WITH_LIBRARY
#include "host/library.h"
#endif

namespace {

db::Connection* hostConnection = nullptr;
QString sessionLines;

#ifndef KORVA_TEST_WITH_LIBRARY
// The host's session rows, read and consumed as the library does.
QString consumeSessionRows(db::Connection& c) {
    QStringList lines;
    auto q = c.prepare("select * from korva.korva_session where name like '*BDE*%' order by n_value");
    while (q->step())
        lines << QString::fromStdString(q->value(0).toString()).remove("*BDE*") + "=" +
                     QString::fromStdString(q->value(2).toString());
    c.prepare("delete korva.korva_session where name like '*BDE*%'")->step();
    return lines.join("\n");
}
#endif

class TF_Teste : public ui::Form {
public:
    explicit TF_Teste(QObject* owner) : ui::Form(owner, "TF_Teste") {
        setObjectName("F_Teste");
        setWindowTitle("Teste do korva-host");
        resize(480, 420);
        int y = 8;
        auto place = [&](QWidget* w, int height = 24) {
            w->setGeometry(8, y, 300, height);
            y += height + 6;
        };
        place(L_Sessao = new ui::Label(this, "L_Sessao", sessionLines), 60);
        place(E_Outro = new ui::Edit(this, "E_Outro"));
        place(E_Valor = new ui::Edit(this, "E_Valor"));
        place(M_Obs = new ui::Memo(this, "M_Obs"), 40);
        place(CB_Moeda = new ui::ComboBox(this, "CB_Moeda"));
        place(CK_Ativo = new ui::CheckBox(this, "CK_Ativo", "Ativo"));
        place(G_Linhas = new ui::DBGrid(this, "G_Linhas"), 90);
        place(L_Escolha = new ui::Label(this, "L_Escolha"));
        B_Pergunta = new ui::Button(this, "B_Pergunta", "Pergunta");
        B_Falha = new ui::Button(this, "B_Falha", "Falha");
        B_Sair = new ui::Button(this, "B_Sair", "&Sair");
        B_Inativo = new ui::Button(this, "B_Inativo", "Inativo");
        int x = 8;
        for (QWidget* b : {static_cast<QWidget*>(B_Pergunta), static_cast<QWidget*>(B_Falha),
                           static_cast<QWidget*>(B_Sair), static_cast<QWidget*>(B_Inativo)}) {
            b->setGeometry(x, y, 100, 26);
            x += 108;
        }
        B_Contabiliza = new ui::Button(this, "B_Contabiliza", "Contabiliza");
        B_Contabiliza->setGeometry(8, y + 32, 100, 26);
        // Several rows of a dataset picked at once; the button names them by their bookmarks.
        T_Titulos.declareField("TITULO", db::FieldClass::String, 10);
        T_Titulos.open();
        for (const char* t : {"T-1", "T-2", "T-3", "T-4"}) {
            T_Titulos.append();
            T_Titulos.fieldByName("TITULO").setAsString(t);
            T_Titulos.post();
        }
        T_Titulos.first();
        G_Titulos = new ui::DBGrid(this, "G_Titulos");
        G_Titulos->setGeometry(316, 8, 156, 140);
        G_Titulos->setDataSource(new ui::DataSource(this, "DS_Titulos", &T_Titulos));
        G_Titulos->setColumns({{"TITULO", "Título", 100}});
        G_Titulos->SetReadOnly(true);
        G_Titulos->setMultiSelect(true);
        B_Marcados = new ui::Button(this, "B_Marcados", "Marcados");
        B_Marcados->setGeometry(316, 154, 100, 26);
        // A date edit on a row of its own: a date that is no date is refused at its exit, by
        // the field's conversion.
        T_Datas.declareField("DATA", db::FieldClass::DateTime);
        T_Datas.open();
        T_Datas.append();
        D_Data = new ui::DBDateEdit(this, "D_Data");
        D_Data->setGeometry(316, 186, 156, 24);
        D_Data->bind(new ui::DataSource(this, "DS_Datas", &T_Datas), "DATA");
        B_Marcados->OnClick = [this](QObject*) {
            QStringList titulos;
            for (db::Bookmark b : G_Titulos->selectedBookmarks()) {
                T_Titulos.gotoBookmark(b);
                titulos << QString::fromStdString(T_Titulos.fieldByName("TITULO").asString());
            }
            L_Escolha->setText("marcados " + titulos.join(" "));
        };
        B_Inativo->setEnabled(false);
        CB_Moeda->addItems({QString::fromUtf8("Dólar"), "Euro", "Iene"});
        model_.setHorizontalHeaderLabels({"Moeda", "Taxa"});
        for (auto [moeda, taxa] : {std::pair{"USD", "5,10"}, {"EUR", "5,52"}, {"JPY", "0,034"}})
            model_.appendRow({new QStandardItem(moeda), new QStandardItem(taxa)});
        G_Linhas->setModel(&model_);
        G_Linhas->setEditTriggers(QAbstractItemView::NoEditTriggers);

        // An empty value refuses the leave.
        E_Valor->OnExit = [this](QObject*) {
            if (E_Valor->text().trimmed().isEmpty()) {
                ui::MessageDlg("Informe o valor.", ui::MsgType::Warning, ui::Buttons::Ok);
                db::silentAbort();
            }
        };
        E_Valor->OnChange = [this](QObject*) { L_Escolha->setText("valor " + E_Valor->text()); };
        CB_Moeda->OnChange = [this](QObject*) { L_Escolha->setText("moeda " + CB_Moeda->currentText()); };
        G_Linhas->OnDblClick = [this](QObject*) {
            L_Escolha->setText("linha " + model_.item(G_Linhas->currentIndex().row(), 0)->text());
        };
        B_Pergunta->OnClick = [this](QObject*) {
            const int r = ui::MessageDlg("Deseja continuar?", ui::MsgType::Confirmation, ui::Buttons::YesNo);
            L_Escolha->setText(r == ui::mrYes ? "sim" : QString::fromUtf8("não"));
        };
        // A statement the database refuses: the error goes to the global handler.
        B_Falha->OnClick = [](QObject*) {
            hostConnection->prepare("insert into korva_fin.banco (codigo_banco) values (999)")->step();
        };
        B_Sair->OnClick = [this](QObject*) { Close(); };
        // An accounting run that fails with two inconsistencies pending: the error handler lists them.
        B_Contabiliza->OnClick = [](QObject*) {
            for (const char* documento : {"NF 10", "NF 11"}) {
                auto st = hostConnection->prepare(
                    "insert into korva_fis.inconsistencia_pendente (codigo_empresa, data, chave, especie, documento, "
                    "descricao_erro) values (1, trunc(sysdate), 77, 'NF', :documento, 'Conta contábil sem vínculo')");
                st->bind("documento", text::Variant(std::string(documento)));
                st->step();
            }
            throw db::DatabaseError("ORA-20100: CTB_ONLINE: lançamento sem conta");
        };
        // As the detail screens do: closing leaves the focused field first, and a refused leave
        // keeps the screen open.
        OnCloseQuery = [this](QObject*, bool& can) {
            QPointer<QWidget> focused = activeControl();
            can = ui::guard([&] { setActiveControl(nullptr); });
            if (!can && focused) ui::SetFocus(focused);
        };
    }

    ui::Label* L_Sessao;
    ui::Label* L_Escolha;
    ui::Edit* E_Valor;
    ui::Edit* E_Outro;
    ui::Memo* M_Obs;
    ui::ComboBox* CB_Moeda;
    ui::CheckBox* CK_Ativo;
    ui::DBGrid* G_Linhas;
    ui::Button* B_Pergunta;
    ui::Button* B_Falha;
    ui::Button* B_Sair;
    ui::Button* B_Inativo;
    ui::Button* B_Contabiliza;
    ui::DBGrid* G_Titulos;
    ui::Button* B_Marcados;
    ui::DBDateEdit* D_Data;

private:
    QStandardItemModel model_;
    db::MemTable T_Titulos;
    db::MemTable T_Datas;
};

}  // namespace

extern "C" {

void DBSync(std::uintptr_t, std::uintptr_t database, std::uintptr_t) {
    hostConnection = reinterpret_cast<db::Connection*>(database);
#ifdef KORVA_TEST_WITH_LIBRARY
    ui::guard([] { host::dbSync(hostConnection); });
#else
    sessionLines = consumeSessionRows(*hostConnection);
#endif
}

void Ex_F_ContratoCambio(std::uintptr_t, std::uintptr_t modal) {
    ui::guard([&] {
        auto* f = ui::create<TF_Teste>(nullptr);
        if (modal & 0xff) {
            f->ShowModal();
            ui::destroy(f);
        } else {
            f->setAttribute(Qt::WA_DeleteOnClose);
            f->Show();
        }
    });
}

void LibExit() {
    // Screens left open go before the code that runs them is unloaded.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<TF_Teste*>(w)) delete f;
    hostConnection = nullptr;
#ifdef KORVA_TEST_WITH_LIBRARY
    ui::guard([] { host::libExit(); });
#endif
}
}
