// Draws the application's icon from its SVG at the sizes of the desktop's icon theme, as
// <folder>/<n>x<n>/apps/<name>.png. A build tool: the installed application carries the PNGs.
//
// Usage: tessavine_icon_renderer <icon.svg> <folder> <name> <size>...

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <icon.svg> <folder> <name> <size>...\n", argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int size = QByteArray(argv[i]).toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "%s: not a size: %s\n", argv[0], argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString target = u"%1/%2x%2/apps"_s.arg(folder).arg(size);
        if (!QDir().mkpath(target) || !image.save(target + QLatin1Char('/') + name + u".png"_s)) {
            std::fprintf(stderr, "%s: cannot write the %d-pixel icon below %s\n", argv[0], size, argv[2]);
            return 1;
        }
    }
    return 0;
}
