// A file dropped on the subject box: what is read, what is refused at once,
// and what the drag's source is told.
#include "DroppedFile.h"
#include "Memo.h"
#include "ModalBoxes.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The kinds of file a path can name, made in a scratch folder; the path of
// the one asked for, or nothing where it cannot be made.
QString make(const QTemporaryDir &dir, const QString &kind, int *socketFd)
{
    if (kind == "folder")
        return dir.path();
    if (kind == "device")
        return "/dev/zero";
    if (kind == "pipe") {
        const QString path = dir.filePath("pipe");
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    }
    if (kind == "socket") {
        const QString path = dir.filePath("socket");
        // Zeroing the whole structure also fills sun_path with NULs, so the path copied in below
        // ends properly although the copy leaves out its terminator.
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // Equality is refused too, because one byte must stay free for the NUL. With the 108 bytes
        // Linux gives sun_path, a name of 107 bytes fits and one of 108 does not.
        if (name.size() >= qsizetype(sizeof(address.sun_path)))
            return {};
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        *socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // It is bind that creates the file in the folder. The descriptor goes back through
        // socketFd so that the caller can close it after reading.
        if (*socketFd < 0 || ::bind(*socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            return {};
        return path;
    }
    // Any other kind gives an empty string. The drop test relies on this for "text" and "binary",
    // whose files it writes itself.
    return {};
}

} // namespace

// Qt Test runs each private slot as a test and calls it once for every row its "_data" partner
// adds. Most tests call droppedfile::read or droppedfile::localPath directly; the last one sends
// real drag events to a TMemo and checks the answer to the source, the text and the message box
// together.
class TestDroppedFile : public QObject
{
    Q_OBJECT

private slots:
    // Each would block the window or read without end if it were opened and
    // read as a file: a pipe without a writer, a device without an end.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("folder") << "folder"
                                << "it is a folder.";
        QTest::newRow("device") << "device"
                                << "it is not a regular file.";
        QTest::newRow("named pipe") << "pipe"
                                    << "it is not a regular file.";
        // Opening a socket by its path fails in the system call itself, so the expected refusal is
        // the system's own error text and not the wording for irregular files.
        QTest::newRow("socket") << "socket"
                                << "No such device or address.";
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        int socketFd = -1;
        const QString path = make(dir, kind, &socketFd);
        QVERIFY2(!path.isEmpty(), "the file could not be made");
        const droppedfile::TContents contents = droppedfile::read(path, 1 << 20);
        // Closed before the comparisons, since a failing QCOMPARE returns from the function at
        // once. For the other kinds the descriptor is still -1.
        if (socketFd >= 0)
            ::close(socketFd);
        QCOMPARE(contents.refusal, refusal);
        QCOMPARE(contents.bytes, QByteArray());
    }

    void limitHoldsForWhatIsRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<bool>("read");
        QTest::newRow("below") << QByteArray("abcd") << qint64(5) << true;
        // The limit is inclusive: five bytes pass a limit of five, six do not.
        QTest::newRow("at") << QByteArray("abcde") << qint64(5) << true;
        QTest::newRow("above") << QByteArray("abcdef") << qint64(5) << false;
        // An empty file is a successful read with no bytes, so only an empty refusal tells it from
        // a refused one.
        QTest::newRow("empty") << QByteArray() << qint64(5) << true;
        QTest::newRow("across read chunks") << QByteArray(200000, 'x') << qint64(200000) << true;
        QTest::newRow("one past, across chunks") << QByteArray(200001, 'x') << qint64(200000) << false;
    }
    void limitHoldsForWhatIsRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, largest);
        QFETCH(bool, read);
        QTemporaryDir dir;
        QFile file(dir.filePath("f.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        // Closing flushes what QFile has buffered; the read below opens the file anew by its name
        // and must find all of it.
        file.close();
        const droppedfile::TContents contents = droppedfile::read(file.fileName(), largest);
        QCOMPARE(contents.refusal.isEmpty(), read);
        // A file over the limit yields no bytes at all, not its first part.
        QCOMPARE(contents.bytes, read ? content : QByteArray());
        if (!read)
            QVERIFY2(contents.refusal.startsWith("it is larger than"), qPrintable(contents.refusal));
    }

    // A file under /proc reports a size of 0 and holds more.
    void limitDoesNotTrustTheReportedSize()
    {
        QFileInfo status("/proc/self/status");
        // Makes sure of the premise: the size reported is 0, which is below both limits used here.
        // A check of that size alone would let the read with a limit of 16 through.
        QCOMPARE(status.size(), 0);
        const droppedfile::TContents small = droppedfile::read(status.filePath(), 16);
        QVERIFY2(small.refusal.startsWith("it is larger than"), qPrintable(small.refusal));
        const droppedfile::TContents whole = droppedfile::read(status.filePath(), 1 << 20);
        QCOMPARE(whole.refusal, QString());
        QVERIFY(whole.bytes.startsWith("Name:"));
    }

    void missingFileIsRefused()
    {
        QTemporaryDir dir;
        const droppedfile::TContents contents = droppedfile::read(dir.filePath("gone"), 1 << 20);
        QCOMPARE(contents.refusal, QString("No such file or directory."));
    }

    // The source of a refused drop is told that nothing was taken, so that
    // a move does not delete what it moved.
    void localPathIsTheFirstFileUri_data()
    {
        QTest::addColumn<QByteArray>("uris");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("three slashes") << QByteArray("file:///tmp/a.txt\r\n") << true << QByteArray("/tmp/a.txt");
        // %20 becomes a space and %FF the single byte 0xFF, which is not valid UTF-8. That is why
        // paths are compared as bytes and not as a QString.
        QTest::newRow("localhost, escaped")
            << QByteArray("file://localhost/tmp/a%20b%FF.txt") << true << QByteArray("/tmp/a b\xFF.txt");
        QTest::newRow("one slash") << QByteArray("file:/tmp/x") << true << QByteArray("/tmp/x");
        // Lines starting with # are skipped, the scheme matches in either case, and of the two
        // files only the first counts.
        QTest::newRow("after a comment, the first of two")
            << QByteArray("# from a file manager\r\nFILE:///one\r\nfile:///two\r\n") << true << QByteArray("/one");
        QTest::newRow("another host") << QByteArray("file://server/share/a.txt") << false << QByteArray();
        QTest::newRow("a web address") << QByteArray("https://example.com/a.txt") << false << QByteArray();
        // The first URI decides alone: the local file after it is not used instead.
        QTest::newRow("a remote file first") << QByteArray("sftp://h/a\r\nfile:///b") << false << QByteArray();
        // Decoded, the NUL would end the path early for the system calls, which would then see
        // "/tmp/a".
        QTest::newRow("an escaped NUL") << QByteArray("file:///tmp/a%00.txt") << false << QByteArray();
        QTest::newRow("a query") << QByteArray("file:///tmp/a?x=1") << false << QByteArray();
        QTest::newRow("nothing") << QByteArray() << false << QByteArray();
    }

    void localPathIsTheFirstFileUri()
    {
        QFETCH(QByteArray, uris);
        QFETCH(bool, local);
        const std::optional<QByteArray> path = droppedfile::localPath(uris);
        QCOMPARE(path.has_value(), local);
        // QTEST compares with this row's "path" column, which holds a meaningful value only for
        // local rows.
        if (local)
            QTEST(*path, "path");
    }

    void sourceLearnsWhetherTheDropWasTaken_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        QTest::newRow("text file") << "text" << true << "[hello]"
                                   << "";
        QTest::newRow("folder") << "folder" << false << "[]"
                                << "it is a folder.";
        QTest::newRow("device") << "device" << false << "[]"
                                << "it is not a regular file.";
        QTest::newRow("named pipe") << "pipe" << false << "[]"
                                    << "it is not a regular file.";
        QTest::newRow("binary") << "binary" << false << "[]"
                                << "it is not a text file.";
    }
    void sourceLearnsWhetherTheDropWasTaken()
    {
        QFETCH(QString, kind);
        QFETCH(bool, taken);
        QFETCH(QString, text);
        QFETCH(QString, box);
        QTemporaryDir dir;
        int socketFd = -1;
        QString path = make(dir, kind, &socketFd);
        if (kind == "text" || kind == "binary") {
            QFile file(dir.filePath(kind + ".txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The literal is split because E is a hexadecimal digit and would otherwise be read as
            // part of the \x7F escape. The length of 5 is given so that the closing NUL is kept;
            // without it the array would stop at four bytes.
            file.write(kind == "text" ? QByteArray("hello")
                                      : QByteArray("\x7F"
                                                   "ELF\0",
                                                   5));
            path = file.fileName();
        }
        QVERIFY(!path.isEmpty());

        TMemo memo;
        memo.resize(300, 200);
        memo.SetText("[]");
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        // A point just inside the box of the character at 1, the "]", so that a taken drop lands
        // between the brackets and gives "[hello]".
        const QPoint at = memo.control().CharacterRect(1).topLeft() + QPoint(1, 2);
        ModalBoxes boxes;
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo.viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // The drop starts out as an accepted move. A handler that left the event untouched would
        // thus fail the checks below for refused and taken files alike.
        drop.setDropAction(Qt::MoveAction);
        drop.accept();
        QApplication::sendEvent(memo.viewport(), &drop);
        QCOMPARE(drop.isAccepted(), taken);
        // A taken file is reported as copied even though a move was proposed, so the source has no
        // reason to delete it.
        QCOMPARE(drop.dropAction(), taken ? Qt::CopyAction : Qt::IgnoreAction);
        QCOMPARE(memo.Text(), text);
        // The source has its answer before any box is shown.
        QVERIFY(boxes.seen.isEmpty());
        // Gives a box that was queued by the drop its chance to appear. Without this, the row that
        // expects none would compare 0 with 0 at once and pass too early.
        QCoreApplication::processEvents();
        QTRY_COMPARE(boxes.seen.size(), box.isEmpty() ? 0 : 1);
        QStringList seen;
        // Keeps what follows the first ": ", so the comparison does not depend on the text before
        // it.
        for (const SeenBox &b : boxes.seen)
            seen << b.text.section(": ", 1);
        QCOMPARE(seen, box.isEmpty() ? QStringList() : QStringList{box});
    }
};

// With Qt Widgets in use this main creates a QApplication, which TMemo needs as a widget. The moc
// output is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestDroppedFile)
#include "tst_droppedfile.moc"
