#include "platform/ui/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QStringList>

#include "platform/ui/widgets.h"

namespace ui {
namespace {
FileDialogService*& installed() {
    static FileDialogService* s = nullptr;
    return s;
}
}  // namespace

FileDialogService& fileDialogs() {
    static QtFileDialogService qt;
    return installed() ? *installed() : qt;
}

FileDialogService* setFileDialogService(FileDialogService* service) {
    FileDialogService* old = installed();
    installed() = service;
    return old;
}

bool QtFileDialogService::openFile(const FileRequest& r, QString& path) {
    QFileDialog dlg(QApplication::activeWindow(), r.caption, r.directory, r.filter);
    dlg.setObjectName(QStringLiteral("FileDialog"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) dlg.setOption(QFileDialog::DontUseNativeDialog);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    path = dlg.selectedFiles().first();
    return true;
}

QString qtFileFilter(const QString& filter) {
    auto padrao = [](QString p) {
        // "*.*" matches every name, a name without a dot included.
        p.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        p.replace(';', ' ');
        return p;
    };
    const QStringList parts = filter.split('|');
    if (parts.size() < 2) {
        const QString p = padrao(filter.trimmed().isEmpty() ? QStringLiteral("*") : filter.trimmed());
        return p == QLatin1String("*") ? QStringLiteral("Todos os arquivos (*)") : p;
    }
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + " (" + padrao(parts[i + 1]) + ")";
    return out.join(QStringLiteral(";;"));
}

OpenDialog::OpenDialog(QObject* parent, const QString& name) : QObject(parent), Control(this, "TOpenDialog") {
    declare(this, name);
}

bool OpenDialog::Execute() {
    QString path = FileName;
    if (!fileDialogs().openFile({Title, qtFileFilter(Filter), InitialDir}, path)) return false;
    FileName = path;
    return true;
}

}  // namespace ui
