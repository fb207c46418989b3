// Makes a screen's picture small enough to keep beside the documents: shrink_picture IN OUT WIDTH
// scales IN (a PNG) down to at most WIDTH pixels wide, keeps its proportions, and writes OUT as a
// PNG of at most 256 colours.
#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: shrink_picture IN OUT WIDTH\n");
        return 2;
    }
    QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "%s: cannot read the picture\n", argv[1]);
        return 1;
    }
    const int width = QString(argv[3]).toInt();
    if (width > 0 && picture.width() > width) picture = picture.scaledToWidth(width, Qt::SmoothTransformation);
    picture = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::PreferDither);
    if (!picture.save(QString::fromLocal8Bit(argv[2]), "PNG", 9)) {
        std::fprintf(stderr, "%s: cannot write the picture\n", argv[2]);
        return 1;
    }
    return 0;
}
