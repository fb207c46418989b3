// An attachment's copy: whatever the stored name, it lands inside the private folder under a safe
// name, never executable, a link planted under its name replaced and not followed, a second copy of
// the same name replacing the first; a type the desktop would run is not handed to it.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "U_KORVA.h"
#include "anexo_copia.h"
#include "platform/ui/testing/scripted.h"

namespace {

text::Blob bytes(const std::string& s) { return text::Blob(s.begin(), s.end()); }

// A failed open is reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value; the comparison in the caller then fails as well.
QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// lstat reports on the name itself, where stat would follow a link and describe its target; the
// planted link test depends on that difference.
mode_t modo(const std::string& caminho) {
    struct stat st {};
    EXPECT_EQ(lstat(caminho.c_str(), &st), 0) << caminho;
    return st.st_mode;
}

class AnexoCopia : public ::testing::Test {
protected:
    void SetUp() override {
        ui::testkit::ensureApp();
        ASSERT_TRUE(raiz.isValid());
        // The trailing slash matters: the tests build the expected paths as pasta + name. The
        // folder sits one level below raiz so that a name climbing out with "../" would leave a
        // visible file in raiz.
        pasta = raiz.path().toStdString() + "/privada/";
        ASSERT_EQ(mkdir(pasta.c_str(), 0700), 0);
    }
    QTemporaryDir raiz;
    std::string pasta;
};

TEST_F(AnexoCopia, EveryNameLandsInsideThePrivateFolder) {
    struct Caso {
        const char* nome;
        const char* copia;
    };
    // Only the last path component is kept, and an empty name becomes "anexo". The four results
    // differ, which the file count after the loop relies on.
    const Caso casos[] = {{"../../x.sh", "x.sh"}, {"/abs/x.pdf", "x.pdf"}, {"a/b.pdf", "b.pdf"}, {"", "anexo"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string caminho = payables::gravaCopiaAnexo(pasta, c.nome, bytes(std::string("de ") + c.nome));
        EXPECT_EQ(caminho, pasta + c.copia);
        EXPECT_EQ(conteudo(QString::fromStdString(caminho)), QByteArray("de ") + c.nome);
        // The mask 07777 takes in the setuid, setgid and sticky bits too, so exactly 0600 means
        // none of them is set either.
        const mode_t m = modo(caminho);
        EXPECT_TRUE(S_ISREG(m));
        EXPECT_EQ(m & 07777, 0600u) << std::oct << (m & 07777);
    }
    // Nothing was written beside the folder, nor above it.
    EXPECT_FALSE(QFileInfo::exists(raiz.path() + "/x.sh"));
    EXPECT_FALSE(QFileInfo::exists(raiz.path() + "/../x.sh"));
    // One file per case, hidden ones counted, so a leftover temporary file with a leading dot
    // would make five. A new case with a new name changes this number.
    EXPECT_EQ(QDir(QString::fromStdString(pasta)).entryList(QDir::Files | QDir::Hidden).size(), 4)
        << "no temporary file left behind";
}

TEST_F(AnexoCopia, APlantedLinkIsReplacedNotFollowed) {
    const QString alvo = raiz.path() + "/alvo.txt";
    {
        // The inner scope closes the file, so its text is on disk before the link to it is used.
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("intocado");
    }
    const std::string link = pasta + "nf.pdf";
    ASSERT_EQ(symlink(alvo.toStdString().c_str(), link.c_str()), 0);
    const std::string caminho = payables::gravaCopiaAnexo(pasta, "nf.pdf", bytes("primeira"));
    EXPECT_EQ(caminho, link);
    // Writing through the link would have put "primeira" here, so the target's old text shows that
    // the link was not followed.
    EXPECT_EQ(conteudo(alvo), "intocado");
    EXPECT_TRUE(S_ISREG(modo(caminho))) << "the link itself is gone";
    EXPECT_EQ(conteudo(QString::fromStdString(caminho)), "primeira");
    // The same name opened again replaces the copy.
    payables::gravaCopiaAnexo(pasta, "outra/nf.pdf", bytes("segunda"));
    EXPECT_EQ(conteudo(QString::fromStdString(caminho)), "segunda");
}

TEST_F(AnexoCopia, AnExecutableCopyIsMadePlainAgain) {
    const std::string caminho = pasta + "script.txt";
    {
        QFile f(QString::fromStdString(caminho));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    ASSERT_EQ(chmod(caminho.c_str(), 0755), 0);
    // Opening an existing file for writing keeps its mode, so a copy written in place would stay
    // 0755; 0600 shows that the old mode does not survive.
    payables::gravaCopiaAnexo(pasta, "script.txt", bytes("texto"));
    EXPECT_EQ(modo(caminho) & 0777, 0600u);
}

TEST_F(AnexoCopia, OnlyWhatTheDesktopWouldShowIsHandedToIt) {
    // The user's private folder for this test.
    const QByteArray antes = qgetenv("TMPDIR");
    // The variable belongs to the whole process, so its old value is kept in antes and put back at
    // the end. It is set before DiretorioTemporario is called.
    qputenv("TMPDIR", raiz.path().toUtf8());
    std::vector<QString> abertos;
    payables::Abridor anterior = payables::setAbridor([&](const QString& c) { abertos.push_back(c); });
    const std::string privada = DiretorioTemporario();

    ui::testkit::ScriptedMessages caixas;
    payables::abreCopiaAnexo("../nf.pdf", bytes("%PDF-1.4"));
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0].toStdString(), privada + "nf.pdf");

    struct Caso {
        const char* nome;
        // A std::string and not a C string, because the last sample holds zero bytes that would
        // end one; its length is given as 20 for the same reason.
        std::string conteudo;
    };
    const Caso lancadores[] = {
        {"atalho.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c 'rm -rf ~'\n"},
        {"instala.sh", "#!/bin/sh\necho\n"},
        {"programa", std::string("\x7f"
                                 "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3e\0",
                                 20)},
    };
    for (const Caso& c : lancadores) {
        SCOPED_TRACE(c.nome);
        caixas.answer(ui::mrOk, QString::fromStdString("Este tipo de arquivo não é aberto automaticamente. A cópia foi "
                                                       "gravada em: " +
                                                       privada + c.nome));
        payables::abreCopiaAnexo(c.nome, bytes(c.conteudo));
        // The count stays at the 1 left by nf.pdf above, so a launcher handed over would raise it
        // to 2.
        EXPECT_EQ(abertos.size(), 1u) << "not handed to the desktop";
        EXPECT_EQ(modo(privada + c.nome) & 0111, 0u);
    }
    payables::setAbridor(std::move(anterior));
    // A null array means the variable was not set at all, which is restored by removing it and not
    // by setting it to empty text.
    if (antes.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", antes);
}

}  // namespace
