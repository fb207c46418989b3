#include <gtest/gtest.h>

#include "platform/ui/form.h"
#include "platform/ui/language.h"
#include "platform/ui/testing/scripted.h"
#include "platform/ui/widgets.h"

namespace {

using namespace ui;

class Languages : public ::testing::Test {
protected:
    void SetUp() override { testkit::ensureApp(); }
    void TearDown() override { dispatcher.setLanguage(1); }
    LanguageDispatcher dispatcher;
};

TEST_F(Languages, TheDispatcherKnowsThreeLanguagesAndFallsBackToPortuguese) {
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {7, 1}, {-2, 1}};
    for (auto [given, expected] : cases) {
        dispatcher.setLanguage(given);
        EXPECT_EQ(dispatcher.language(), expected) << given;
    }
}

TEST_F(Languages, ATranslatorSwitchesOnlyItsCaptionsAndAnswersItsKeys) {
    Form f(nullptr);
    auto* novo = new SpeedButton(&f, "B_Novo", "&Novo");
    auto* grava = new SpeedButton(&f, "B_Grava", "&Grava");
    auto* menu = new PopupMenu(&f, "PopupMenu1");
    auto* novo1 = menu->addItem("Novo1", "&Novo");
    auto* tr = new Translator(&f, "siLang_Teste", dispatcher);
    tr->addCaption("B_Novo", {"&Novo", "&Nuevo", "&New"});
    tr->addCaption("Novo1", {"&Novo", "&Nuevo", "&New"});
    tr->addString("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});

    dispatcher.setLanguage(2);
    EXPECT_EQ(novo->text().toStdString(), "&Nuevo");
    EXPECT_EQ(novo1->text().toStdString(), "&Nuevo");
    EXPECT_EQ(grava->text().toStdString(), "&Grava");
    EXPECT_EQ(tr->string("IDS_0").toStdString(), "Desea borrar el registro?");
    dispatcher.setLanguage(3);
    EXPECT_EQ(novo->text().toStdString(), "&New");
    EXPECT_EQ(tr->string("IDS_0").toStdString(), "Do you delete record?");
    EXPECT_EQ(tr->string("IDS_9").toStdString(), "");
    dispatcher.setLanguage(1);
    EXPECT_EQ(novo1->text().toStdString(), "&Novo");
    EXPECT_EQ(tr->string("IDS_0").toStdString(), "Deseja excluir registro?");
}

}  // namespace
