#include <gtest/gtest.h>

#include <QFontInfo>

#include "platform/report/faces.h"
#include "qt_app.h"

using namespace report;

namespace {

// Each family the layouts name is drawn with one free face of the same widths,
// whatever else the machine has installed: the widths, wraps and page breaks of every listing,
// and the expectations of the tests that measure text, are that face's.
TEST(Faces, EachNamedFamilyIsDrawnWithItsFreeFaceOfTheSameWidths) {
    fixture::ensureApp();
    struct Case {
        const char* family;
        const char* face;
        const char* package;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans", "fonts-liberation2"},
        {"Times New Roman", "Liberation Serif", "fonts-liberation2"},
        {"Courier New", "Liberation Mono", "fonts-liberation2"},
        {"Tahoma", "Tahoma", "fonts-wine"},
    };
    for (const Case& c : cases) {
        for (const bool bold : {false, true}) {
            QFont named(QString::fromLatin1(c.family), 10);
            named.setBold(bold);
            const QFont drawn = drawnFont(named);
            const QFontInfo info(drawn);
            const QString what = QString::fromLatin1(c.family) + (bold ? " bold" : "");
            EXPECT_EQ(info.family().toStdString(), c.face)
                << what.toStdString() << " is drawn with " << info.family().toStdString() << ", not with "
                << c.face << ": is the package " << c.package << " installed (scripts/install-deps)?";
            EXPECT_EQ(info.bold(), bold) << what.toStdString();
            EXPECT_EQ(drawn.pointSize(), 10) << what.toStdString();
        }
    }
    // A family without a face of its own stays as named.
    EXPECT_EQ(drawnFont(QFont("DejaVu Sans", 9)).family(), "DejaVu Sans");
}

}  // namespace
