#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/messages.h"
#include "platform/ui/testing/scripted.h"

namespace {

using namespace ui;

class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::ensureApp();
        strict_ = setMessageService(nullptr);  // the Qt dialogs
    }
    void TearDown() override { setMessageService(strict_); }
    MessageService* strict_ = nullptr;
};

TEST_F(Messages, TheQtBoxesCarryThePortugueseButtons) {
    struct Case {
        Buttons buttons;
        QStringList texts;
        const char* press;
        int result;
    };
    const Case cases[] = {
        {Buttons::Ok, {"OK"}, "OK", mrOk},
        {Buttons::OkCancel, {"OK", "Cancelar"}, "Cancelar", mrCancel},
        {Buttons::YesNo, {"&Sim", QString::fromUtf8("&Não")}, "&Sim", mrYes},
        {Buttons::YesNoCancel, {"&Sim", QString::fromUtf8("&Não"), "Cancelar"}, "&Não", mrNo},
    };
    for (const Case& c : cases) {
        QStringList seen;
        QString title;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            for (QAbstractButton* b : box->buttons()) seen << b->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8(c.press)) b->click();
        });
        const int r = MessageBox("Dados alterados. Deseja gravar o registro?", QString::fromUtf8(".:: Advertência ::."),
                                 MsgType::Confirmation, c.buttons);
        EXPECT_EQ(r, c.result) << c.press;
        seen.sort();
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(title, QString::fromUtf8(".:: Advertência ::."));
    }
}

TEST_F(Messages, TheInputBoxReturnsTheTypedTextOrKeepsTheDefault) {
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->setTextValue("0,125");
        dlg->accept();
    });
    EXPECT_EQ(InputBox("Taxa", "Informe a taxa:", "0").toStdString(), "0,125");
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) dlg->reject();
    });
    EXPECT_EQ(InputBox("Taxa", "Informe a taxa:", "0").toStdString(), "0");
}

TEST_F(Messages, TheScriptedServiceRecordsAnswersAndFailsOnWhatItDidNotExpect) {
    {
        testkit::ScriptedMessages boxes;
        boxes.answer(mrNo, "excluir").input(QString("abc")).input(std::nullopt);
        EXPECT_EQ(MessageDlg("Deseja excluir registro?", MsgType::Confirmation, Buttons::YesNo), mrNo);
        QString v = "x";
        EXPECT_TRUE(InputQuery("c", "p", v));
        EXPECT_EQ(v.toStdString(), "abc");
        EXPECT_FALSE(InputQuery("c", "p", v));
        EXPECT_EQ(v.toStdString(), "abc");
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].type, MsgType::Confirmation);
        EXPECT_EQ(boxes.shown()[0].buttons, Buttons::YesNo);
    }
    EXPECT_NONFATAL_FAILURE(
        {
            testkit::ScriptedMessages boxes;
            EXPECT_EQ(MessageDlg("inesperada", MsgType::Confirmation, Buttons::YesNoCancel), mrCancel);
        },
        "unexpected box: \"inesperada\"");
    EXPECT_NONFATAL_FAILURE(
        {
            testkit::ScriptedMessages boxes;
            boxes.answer(mrOk);
        },
        "expected but not shown");
    EXPECT_NONFATAL_FAILURE(
        {
            testkit::ScriptedMessages boxes;
            boxes.answer(mrOk, "Atenção");
            ShowMessage("outra coisa");
        },
        "expected to contain");
}

}  // namespace
