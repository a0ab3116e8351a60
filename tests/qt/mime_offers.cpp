// mime_offers TYPES FILE...: for each FILE, its MIME type as Qt's type database finds it (name and
// content, as KDE's file managers ask it) and whether a desktop entry whose MimeType list is TYPES
// ("a/b;c/d;") is offered to open it by KDE's rule: the entry is a candidate for a file when it
// names the file's type or any type that type inherits. Qt's database, as KDE's, lets every text
// type inherit text/plain and every type inherit application/octet-stream. One line a file:
// "TYPE offered" or "TYPE not offered". The data folders are XDG_DATA_DIRS, as KDE reads them.

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: mime_offers TYPES FILE...\n");
        return 2;
    }
    const QStringList named = QString::fromLocal8Bit(argv[1]).split(u';', Qt::SkipEmptyParts);
    const QMimeDatabase database;
    for (int i = 2; i < argc; ++i) {
        const QMimeType type = database.mimeTypeForFile(QString::fromLocal8Bit(argv[i]));
        bool offered = false;
        for (const QString& name : named) {
            offered = offered || type.inherits(name);
        }
        std::printf("%s %s\n", qPrintable(type.name()), offered ? "offered" : "not offered");
    }
    return 0;
}
