#pragma once
// The generation-5 filter dialog: a table of criteria rows (connector, field, operator, one or
// two values) that rewrites the WHERE block of the list query between the framework's markers.
// Every value reaches the database as a bound parameter; field names come from the query.
#include <QString>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "C_EntryGrid5.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/text/string_list.h"
#include "platform/ui/form.h"
#include "platform/ui/widgets.h"

namespace filtroglobal2 {

struct Criterio {
    QString conector, campo, operador, valor1, valor2;
};

struct ParametroCriterio {
    std::string name;
    db::FieldClass type = db::FieldClass::Unknown;
    text::Variant value;
};

struct BlocoWhere {
    std::vector<std::string> lines;  // empty when there is no criterion
    std::vector<ParametroCriterio> params;
};

// A value of a criterion that cannot be bound: the dialog shows the message and puts the focus on it.
class ValorRecusado : public std::runtime_error {
public:
    ValorRecusado(const std::string& message, int criterio, int valor)
        : std::runtime_error(message), criterio(criterio), valor(valor) {}
    int criterio;  // from 0, in the order given
    int valor;     // 1 or 2
};

// The operators of the list, in its order.
const QStringList& Operadores();

// The WHERE block of the criteria over the query's fields. Unknown fields, operators or
// connectors raise FilterRefused; an unreadable date and an empty or unreadable number raise ValorRecusado.
BlocoWhere MontaWhere(const std::vector<Criterio>& criterios, const db::Dataset& query);

// The list's SQL split at its markers: the lines before the WHERE block (which is dropped) and the
// ORDER BY marker with everything after it. Without a WHERE marker every line before the ORDER BY
// marker stays.
struct SqlDividido {
    std::vector<std::string> head;
    std::vector<std::string> orderBy;
};
SqlDividido SeparaSql(const text::StringList& sql);

}  // namespace filtroglobal2

class TF_FiltroGlobal2 : public ui::Form, public TF_FiltroGlobal2_Base {
public:
    explicit TF_FiltroGlobal2(QObject* owner, std::string className = "TF_FiltroGlobal2");
    ~TF_FiltroGlobal2() override;

    void FormCreate() override;

    // --- components -------------------------------------------------------------------------
    static constexpr int kLinhas = 8;  // visible rows of the control grid
    struct Linha {
        ui::ComboBox* conector;
        ui::ComboBox* campo;
        ui::ComboBox* operador;
        ui::Edit* valor1;
        ui::Edit* valor2;
    };
    db::MemTable Q_Criterio;
    ui::Panel* DBCtrlGrid1;
    std::array<Linha, kLinhas> Linhas;
    // The editors of the first visible row.
    ui::ComboBox* DBComboBox3;
    ui::ComboBox* DBComboBox1;
    ui::ComboBox* DBComboBox2;
    ui::Edit* DBEdit1;
    ui::Edit* DBEdit2;
    ui::SpeedButton* B_Insere;  // the navigator's insert
    ui::SpeedButton* B_Apaga;   // the navigator's delete (no confirmation)
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    db::Query QryTeste;

    // --- fields -------------------------------------------------------------------------------
    bool OK = false;
    QString CampoDefault;
    // The list query's own parameters as they were: given back by name.
    std::vector<filtroglobal2::ParametroCriterio> ParametersValues;

    db::Dataset& Criterios() override { return Q_Criterio; }
    // Runs the dialog on the list query; true when the filter was applied.
    bool Filtro(db::Query& query) override;

    // --- handlers -----------------------------------------------------------------------------
    void B_OKClick(QObject* sender);
    void B_CancelaClick(QObject* sender);
    void Q_CriterioNewRecord(db::Dataset& ds);
    // Builds, tests and applies the filter; false (the query unchanged) when the test failed.
    bool Aplica();

private:
    void mostraLinhas();
    // The row the user is on becomes the current criterion (the one "-" deletes).
    void entraNaLinha(int linha);
    void focaValor(const filtroglobal2::ValorRecusado& r);
    void escreve(int linha, const char* field, const QString& value);
    std::vector<filtroglobal2::Criterio> criterios();

    db::Query* query_ = nullptr;
    text::StringList sqlOriginal_;
    int topo_ = 0;
    int listener_ = 0;
    bool refreshing_ = false;
};

// Makes the generation-5 list screens use this dialog for their filter button.
void InstalaFiltroGlobal2();
