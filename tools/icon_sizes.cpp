// Build tool: scales the 32 x 32 application icon to the sizes of the hicolor icon theme.
// Usage: icon_sizes <input.png> <output folder> <size>...
// Each size is written as <output folder>/<size>x<size>/apps/arcsaga-patch.png. Pixel art is
// scaled without smoothing so its edges stay crisp; 16 pixels is the one size scaled down.
#include <QDir>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <input.png> <output folder> <size>...\n", argv[0]);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull()) {
        std::fprintf(stderr, "icon_sizes: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "icon_sizes: bad size %s\n", argv[i]);
            return 2;
        }
        const Qt::TransformationMode mode =
            size < icon.width() ? Qt::SmoothTransformation : Qt::FastTransformation;
        const QImage scaled =
            icon.convertToFormat(QImage::Format_ARGB32).scaled(size, size, Qt::IgnoreAspectRatio, mode);
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        if (!QDir().mkpath(folder) || !scaled.save(folder + QStringLiteral("/arcsaga-patch.png"))) {
            std::fprintf(stderr, "icon_sizes: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
