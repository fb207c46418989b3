#pragma once
// The choice of a file to open: every one goes through one service, beside the message service,
// so that production shows Qt's file dialog and tests answer from a queue.
#include <QObject>
#include <QString>

#include "platform/ui/control.h"

namespace ui {

struct FileRequest {
    QString caption;
    QString filter;  // Qt's form: "Todos os arquivos (*)"
    QString directory;
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // Asks for an existing file; false when the user cancelled (path then unchanged).
    virtual bool openFile(const FileRequest& r, QString& path) = 0;
};

// The service in use; Qt's dialog unless a test installed another one.
FileDialogService& fileDialogs();
// Installs a service (nullptr: back to Qt's dialog) and returns the previous one.
FileDialogService* setFileDialogService(FileDialogService* service);

// Qt's file dialog. On the offscreen platform it is Qt's own widget dialog, which a script player
// can answer; elsewhere the desktop's.
class QtFileDialogService : public FileDialogService {
public:
    bool openFile(const FileRequest& r, QString& path) override;
};

// The open dialog component: its filter in the original's notation ("*.*", "Texto|*.txt"), the
// file chosen last.
class OpenDialog : public QObject, public Control {
public:
    explicit OpenDialog(QObject* parent, const QString& name);
    QString Filter = QStringLiteral("*.*");
    QString Title;
    QString InitialDir;
    QString FileName;
    // True when a file was chosen; FileName is then its full path.
    bool Execute();
};

// The original's filter notation ("desc|pattern|desc|pattern", or a bare pattern) in Qt's.
QString qtFileFilter(const QString& filter);

}  // namespace ui
