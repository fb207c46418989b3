#include "platform/report/faces.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

#include <mutex>

namespace report {
namespace {

struct Face {
    const char* family;  // as a layout names it
    const char* face;    // the free face of the same widths
    // Where the Debian package puts the face's files, for a font configuration that does not
    // list them (Wine's fonts are never listed).
    const char* folder;
    const char* files[4];
};

constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation2/";
constexpr const char* kWine = "/usr/share/wine/fonts/";

const Face kFaces[] = {
    {"Arial", "Liberation Sans", kLiberation,
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"}},
    {"Times New Roman", "Liberation Serif", kLiberation,
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
      "LiberationSerif-BoldItalic.ttf"}},
    {"Courier New", "Liberation Mono", kLiberation,
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf"}},
    {"Tahoma", "Tahoma", kWine, {"tahoma.ttf", "tahomabd.ttf", nullptr, nullptr}},
};

// Makes every face known to the font database once, from its files where the database does not
// list it yet. Needs the application object that a host or a test made.
void registerFaces() {
    static std::once_flag once;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    std::call_once(once, [] {
        const QStringList known = QFontDatabase::families();
        for (const Face& f : kFaces) {
            if (known.contains(QLatin1String(f.face), Qt::CaseInsensitive)) continue;
            for (const char* file : f.files) {
                if (!file) continue;
                const QString path = QLatin1String(f.folder) + QLatin1String(file);
                if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
            }
        }
    });
}

}  // namespace

QString drawnFamily(const QString& family) {
    for (const Face& f : kFaces) {
        if (family.compare(QLatin1String(f.family), Qt::CaseInsensitive) == 0) {
            registerFaces();
            return QLatin1String(f.face);
        }
    }
    return family;
}

QFont drawnFont(const QFont& font) {
    const QString named = font.family();
    const QString face = drawnFamily(named);
    if (face == named) return font;
    QFont drawn(font);
    drawn.setFamilies({face});
    return drawn;
}

}  // namespace report
