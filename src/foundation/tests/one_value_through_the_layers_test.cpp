// One date and one amount walked through every layer: typed into data-aware controls, posted
// through the dataset, stored by the stand-in database, printed by a report and calculated by the
// spreadsheet engine. Each layer holds the same value and writes the same text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "forms/U_Relatorio_Default5.h"
#include "library_fixture.h"
#include "pdf_text.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/report/layout.h"
#include "platform/report/render.h"
#include "platform/sheet/workbook.h"
#include "platform/text/format.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"

namespace {

// A leap day at noon (a time that is no exact binary fraction of the day would read back a
// millisecond short if any layer truncated) and an amount of 13 integer digits and 2 decimals.
constexpr const char* kTypedDate = "29/02/2024 12:00";
constexpr const char* kDateText = "29/02/2024 12:00:00";
constexpr double kDays = 45351.5;
constexpr const char* kTypedAmount = "1234567890123,45";
constexpr const char* kAmountText = "1.234.567.890.123,45";
constexpr double kAmount = 1234567890123.45;

class ThroughTheLayers : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        db_.exec("CREATE TABLE KORVA_FIN__TESTE_CAMADAS (ID NUMBER(10) PRIMARY KEY, DATA DATE, VALOR NUMBER(15,2));");
        upd.insertSql().setText("INSERT INTO KORVA_FIN.TESTE_CAMADAS (ID, DATA, VALOR) VALUES (:ID, :DATA, :VALOR)");
        query.setDatabase(&database());
        query.setCachedUpdates(true);
        query.setUpdateObject(&upd);
        query.setSql("SELECT ID, DATA, VALOR FROM KORVA_FIN.TESTE_CAMADAS ORDER BY ID");
    }
    void TearDown() override {
        query.close();
        LibraryTest::TearDown();
    }
    void openQuery() {
        query.open();
        query.fieldByName("VALOR").setDisplayFormat("#,##0.00");
    }
    std::string sqlText(const char* expr) {
        return db_.value(std::string("SELECT ") + expr + " FROM KORVA_FIN.TESTE_CAMADAS WHERE ID = 1").toString();
    }

    db::UpdateSql upd;
    db::Query query;
};

void retype(QWidget* w, const char* typed) {
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, typed);
}

TEST_F(ThroughTheLayers, ADateAndAnAmountKeepTheirTextAndValue) {
    // Typed into the controls of a screen and posted through the dataset to the stand-in.
    openQuery();
    ui::Form form(nullptr);
    auto* source = new ui::DataSource(&form, "DS_Camadas", &query);
    auto* data = new ui::DBEdit(&form, "DBEdit_Data");
    data->bind(source, "DATA");
    auto* valor = new ui::DBNumEdit(&form, "DBEdit_Valor");
    valor->bind(source, "VALOR");
    data->move(0, 0);
    valor->move(0, 40);
    form.resize(400, 200);
    form.Show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    query.append();
    query.fieldByName("ID").setAsInteger(1);
    retype(data, kTypedDate);
    retype(valor, kTypedAmount);
    query.post();
    EXPECT_EQ(query.fieldByName("DATA").asDateTime().days, kDays);
    EXPECT_EQ(query.fieldByName("VALOR").asFloat(), kAmount);
    query.applyUpdates();
    query.commitUpdates();

    // Stored: the raw values, and the host's own text of them.
    EXPECT_EQ(db_.value("SELECT DATA FROM KORVA_FIN__TESTE_CAMADAS WHERE ID = 1"),
              text::Variant(text::DateTime{kDays}));
    EXPECT_EQ(db_.value("SELECT VALOR FROM KORVA_FIN__TESTE_CAMADAS WHERE ID = 1").toDouble(), kAmount);
    EXPECT_EQ(sqlText("TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS')"), kDateText);
    EXPECT_EQ(sqlText("TO_CHAR(VALOR, 'FM9G999G999G999G990D00')"), kAmountText);
    EXPECT_EQ(sqlText("TRUNC(VALOR * 100)"), "123456789012345");  // the cents, none lost
    EXPECT_EQ(sqlText("TO_CHAR(TRUNC(DATA), 'DD/MM/YYYY HH24:MI:SS')"), "29/02/2024 00:00:00");

    // Read again: the dataset and the controls show what was typed.
    query.close();
    openQuery();
    ASSERT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.fieldByName("DATA").asDateTime().days, kDays);
    EXPECT_EQ(query.fieldByName("VALOR").asFloat(), kAmount);
    EXPECT_EQ(query.fieldByName("DATA").asString(), kDateText);
    EXPECT_EQ(query.fieldByName("VALOR").text(), kAmountText);
    form.setFocus();
    EXPECT_EQ(data->text().toStdString(), kDateText);
    EXPECT_EQ(valor->text().toStdString(), kAmountText);

    // Printed: a listing of the dataset, read back from the PDF.
    report::Report r;
    r.formatter = relatorio::TextoFormatado;
    r.detail.height = 20;
    r.detail.elements.push_back(report::Element::dataField(QRectF(0, 0, 180, 18), "DATA", "dd/mm/yyyy hh:nn:ss"));
    r.detail.elements.push_back(report::Element::dataField(QRectF(200, 0, 200, 18), "VALOR", "#,##0.00"));
    relatorio::DatasetSource rows(query, r);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("camadas.pdf");
    report::writePdf(report::layout(r, rows, {}), pdf, "Camadas");
    const QString printed = testsupport::pdfText(pdf);
    EXPECT_TRUE(printed.contains(kDateText)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(kAmountText)) << printed.toStdString();
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(report::plainText(rows.value(0, rows.columnIndex("DATA")), {}).toStdString(), kDateText);
    EXPECT_EQ(relatorio::TextoFormatado(rows.value(0, rows.columnIndex("VALOR")), "#,##0.00").toStdString(),
              kAmountText);

    // Calculated: the spreadsheet reads the same day number and amount.
    sheet::Workbook wb;
    sheet::Worksheet& s = wb.sheet(0);
    s.setNumber(0, 0, query.fieldByName("DATA").asDateTime().days);
    s.setNumber(1, 0, query.fieldByName("VALOR").asFloat());
    s.setFormula(0, 1, "DAY(A1)*10000+MONTH(A1)*100+YEAR(A1)-2000");
    s.setFormula(0, 2, "(A1-INT(A1))*24");
    s.setFormula(1, 1, "ROUND(B1*100,0)");
    s.setFormula(1, 2, "TRUNC(B1,1)");
    s.setFormula(1, 3, "ROUND(B1,2)-B1");
    wb.calculate();
    EXPECT_EQ(s.value(0, 1).number(), 290224);
    EXPECT_EQ(s.value(0, 2).number(), 12);
    EXPECT_EQ(s.value(1, 1).number(), 123456789012345.0);
    EXPECT_EQ(s.value(1, 2).number(), 1234567890123.4);
    EXPECT_EQ(s.value(1, 3).number(), 0);
}

}  // namespace
