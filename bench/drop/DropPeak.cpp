// Drops a file, or the same bytes as another program's text, on the subject
// box (offscreen) and reports its resident peak before and after, as the
// benchmark's notes give it.
// Usage: QT_QPA_PLATFORM=offscreen bench_drop_peak <file> file|text
#include "Memo.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// VmHWM, in MiB.
long peakMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) >> 10;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    TMemo memo;
    memo.resize(600, 400);
    memo.show();
    QCoreApplication::processEvents();
    QMimeData mime;
    const bool file = QByteArray(argv[2]) == "file";
    if (file) {
        mime.setData(QStringLiteral("text/uri-list"), "file://" + QByteArray(argv[1]) + "\r\n");
    } else {
        QFile source(QString::fromLocal8Bit(argv[1]));
        if (!source.open(QIODevice::ReadOnly))
            return 1;
        mime.setData(QStringLiteral("text/plain"), source.readAll());
    }
    const long before = peakMiB();
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo.viewport(), &drop);
    std::printf("%s dropped: %s, %lld characters; resident peak %ld MiB, %ld MiB before the drop\n", argv[2],
                drop.isAccepted() ? "taken" : "refused", static_cast<long long>(memo.TextLength()), peakMiB(), before);
    return drop.isAccepted() ? 0 : 1;
}
