#include "anexo_copia.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QStringList>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "ocorrencia_regras.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

namespace payables {

namespace {

const char* const kAnexoTituloSql =
    "SELECT /*PRG #4044*/ NOME_ARQUIVO, ARQUIVO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :ID";
const char* const kAnexoNotaSql =
    "SELECT /*PRG #4044*/ NOME_ARQUIVO, ARQUIVO FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS WHERE ID_NOTA_ENTRADA_ANEXOS = :ID";

void abreNoDesktop(const QString& caminho) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        QCoreApplication* app = QCoreApplication::instance();
        QStringList feitas = app->property(kAberturasRegistradas).toStringList();
        feitas << caminho;
        app->setProperty(kAberturasRegistradas, feitas);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
}

Abridor& abridor() {
    static Abridor a;
    return a;
}

std::runtime_error falha(const std::string& destino, int erro) {
    return std::runtime_error("Não foi possível gravar a cópia do anexo '" + destino + "': " + std::strerror(erro));
}

}  // namespace

Abridor setAbridor(Abridor a) {
    Abridor antes = std::move(abridor());
    abridor() = std::move(a);
    return antes;
}

std::string gravaCopiaAnexo(const std::string& pasta, std::string_view nomeArquivo, const text::Blob& bytes) {
    const std::string destino = pasta + ocorrencia::nomeCopia(nomeArquivo);
    // A name of our own, made fresh (O_EXCL, mode 0600), then renamed over the copy's name.
    std::string temporario = pasta + ".korva-anexo-XXXXXX";
    const int fd = mkostemp(temporario.data(), O_CLOEXEC);
    if (fd < 0) throw falha(destino, errno);
    auto desiste = [&](int erro) {
        ::close(fd);
        ::unlink(temporario.c_str());
        return falha(destino, erro);
    };
    if (fchmod(fd, S_IRUSR | S_IWUSR) != 0) throw desiste(errno);
    std::size_t feito = 0;
    while (feito < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + feito, bytes.size() - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw desiste(errno);
        feito += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        const int erro = errno;
        ::unlink(temporario.c_str());
        throw falha(destino, erro);
    }
    if (::rename(temporario.c_str(), destino.c_str()) != 0) {
        const int erro = errno;
        ::unlink(temporario.c_str());
        throw falha(destino, erro);
    }
    return destino;
}

bool copiaExecutavel(const QString& caminho) {
    if (ocorrencia::tipoExecutavelPeloNome(caminho.toStdString())) return true;
    static const char* const kExecutaveis[] = {
        "application/x-desktop",
        "application/x-executable",
        "application/x-pie-executable",
        "application/x-sharedlib",
        "application/x-shellscript",
        "application/x-ms-dos-executable",
        "application/x-msdownload",
        "application/x-msi",
        "application/java-archive",
        "application/x-java-archive",
        "application/vnd.appimage",
        "application/x-iso9660-appimage",
        "application/x-perl",
        "application/x-ruby",
        "application/x-php",
        "text/x-python",
        "text/x-python3",
        "application/javascript",
        "application/x-deb",
        "application/vnd.debian.binary-package",
        "application/x-rpm",
        "application/vnd.flatpak.ref",
        "application/x-bat",
        "application/x-mswinurl",
        "application/vnd.microsoft.portable-executable",
    };
    const QMimeType tipo = QMimeDatabase().mimeTypeForFile(caminho);
    for (const char* e : kExecutaveis)
        if (tipo.inherits(QLatin1String(e))) return true;
    return false;
}

void abreCopiaAnexo(std::string_view nomeArquivo, const text::Blob& bytes) {
    const QString copia = QString::fromStdString(gravaCopiaAnexo(DiretorioTemporario(), nomeArquivo, bytes));
    if (copiaExecutavel(copia)) {
        ui::MessageDlg(
            QStringLiteral("Este tipo de arquivo não é aberto automaticamente. A cópia foi gravada em: ") + copia,
            ui::MsgType::Information, ui::Buttons::Ok);
        return;
    }
    // The desktop's answer is not reported.
    if (abridor()) abridor()(copia);
    else abreNoDesktop(copia);
}

void abreAnexoGravado(OrigemAnexo origem, const text::Variant& id) {
    auto q = AbreConsulta(origem == OrigemAnexo::NotaEntrada ? kAnexoNotaSql : kAnexoTituloSql, {{"ID", id}});
    if (q->isEmpty()) return;
    const text::Variant arquivo = q->fieldByName("ARQUIVO").value();
    abreCopiaAnexo(q->fieldByName("NOME_ARQUIVO").asString(), arquivo.isNull() ? text::Blob() : arquivo.toBlob());
}

}  // namespace payables
