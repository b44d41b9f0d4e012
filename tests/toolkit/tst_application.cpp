// The application's title and its box for exceptions that reach the loop.
#include "Application.h"
#include "ModalBoxes.h"

#include <QFontDatabase>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <new>

namespace {

// Given as the only argument, makes this program show the box for an
// exception, print the box's caption and end.
constexpr char kShowAnException[] = "--show-an-exception";
// Makes this program print the font families Qt knows the moment the
// application object exists, and end.
constexpr char kListFamilies[] = "--list-families";

// Throws from its handler for one kind of event, as a handler may when
// memory runs out.
class TThrowing : public QWidget
{
public:
    explicit TThrowing(std::function<void()> thrower) : FThrower(std::move(thrower)) {}
    int handled = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            FThrower();
        if (event->type() == QEvent::User + 1)
            ++handled;
        return QWidget::event(event);
    }
    void keyPressEvent(QKeyEvent *) override { FThrower(); }

private:
    std::function<void()> FThrower;
};

// Runs program, this test program under some name, with option, and gives
// what it printed; a crash or an exit other than 0 fails the test with what
// the program said on its way down, which is what tells a crash apart.
void run(const QString &program, const char *option, QString &printed)
{
    QProcess process;
    process.start(program, {QString::fromLatin1(option)});
    QVERIFY(process.waitForFinished(60000));
    const QByteArray said = process.readAllStandardError();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, said.constData());
    printed = QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

Q_DECLARE_METATYPE(std::function<void()>)

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void titleComesFromTheExecutableName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/Quenlow"
                               << "Quenlow";
        QTest::newRow("cut at the first dot") << "/opt/q/Quenlow.exe.old"
                                              << "Quenlow";
        QTest::newRow("rest lower-cased") << "QUENLOW"
                                          << "Quenlow";
        QTest::newRow("first kept as it is") << "quenLOW-23"
                                             << "quenlow-23";
        QTest::newRow("dot first") << "/x/.hidden"
                                   << "";
    }
    void titleComesFromTheExecutableName()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(titleFromExecutable(path), title);
    }

    // "Regex-Tool" is a link to this test program in a folder of its own.
    void titleFollowsTheNameTheProgramWasStartedBy_data()
    {
        QTest::addColumn<QString>("argv0");
        QTest::addColumn<bool>("onSearchPath");
        QTest::addColumn<QString>("title");
        QTest::newRow("through a link") << "%1/Regex-Tool" << false << "Regex-tool";
        QTest::newRow("a link found on the search path") << "Regex-Tool" << true << "Regex-tool";
        QTest::newRow("a name not on the search path") << "Regex-Tool" << false << "tst_application";
        QTest::newRow("another program") << "/bin/sh" << false << "tst_application";
        QTest::newRow("a file that does not exist") << "%1/ghost" << false << "tst_application";
        QTest::newRow("nothing") << "" << false << "tst_application";
    }
    void titleFollowsTheNameTheProgramWasStartedBy()
    {
        QFETCH(QString, argv0);
        QFETCH(bool, onSearchPath);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString self = QCoreApplication::applicationFilePath();
        QVERIFY(QFile::link(self, folder.filePath(QStringLiteral("Regex-Tool"))));
        const QStringList searchPath
            = onSearchPath ? QStringList{folder.path()} : QStringList{QStringLiteral("/nonexistent")};
        if (argv0.contains(QLatin1String("%1")))
            argv0 = argv0.arg(folder.path());
        QTEST(titleFromExecutable(invokedExecutable(argv0, self, searchPath)), "title");
    }

    // Started through a link, the program takes its title, and with it the
    // caption of its box for exceptions, from the link's name.
    void exceptionBoxIsCaptionedWithTheNameTheProgramWasStartedBy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("a link") << "Regex-Tool"
                                << "Regex-tool";
        QTest::newRow("a link with dots in its name") << "QUENLOW.bin.old"
                                                      << "Quenlow";
    }
    void exceptionBoxIsCaptionedWithTheNameTheProgramWasStartedBy()
    {
        QFETCH(QString, name);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString link = folder.filePath(name);
        QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), link));
        QString printed;
        run(link, kShowAnException, printed);
        if (QTest::currentTestFailed())
            return;
        QTEST(printed.trimmed(), "caption");
    }

    // The faces the window is designed for are loaded on a thread of their
    // own; text measured at once, before any window, must find them too, as
    // a box for an exception does. Without a wait for the loader, Qt reads
    // the configuration before the faces are in it about half the time,
    // hence several starts.
    void theDesignedFacesAreThereOnceTheApplicationExists()
    {
        for (int start = 0; start < 6; ++start) {
            QString printed;
            run(QCoreApplication::applicationFilePath(), kListFamilies, printed);
            if (QTest::currentTestFailed())
                return;
            const QStringList families = printed.split(QLatin1Char('\n'));
            QVERIFY2(families.contains(QStringLiteral("Tahoma")), qPrintable(QStringLiteral("start %1").arg(start)));
        }
    }

    void exceptionBoxAppendsAFullStopAfterLettersOnly_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "nothing to repeat"
                                << "nothing to repeat.";
        QTest::newRow("Japanese") << "必要です"
                                  << "必要です.";
        QTest::newRow("parenthesis") << "missing )"
                                     << "missing )";
        QTest::newRow("full stop") << "done."
                                   << "done.";
        QTest::newRow("digit") << "(7"
                               << "(7.";
        QTest::newRow("empty") << ""
                               << "";
    }
    void exceptionBoxAppendsAFullStopAfterLettersOnly()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        ModalBoxes boxes;
        handleExceptions([&] { throw std::runtime_error(message.toStdString()); });
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().text, shown);
        QCOMPARE(boxes.seen.first().icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen.first().caption, QString("tst_application"));
        QCOMPARE(boxes.seen.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void exceptionFromAnEventHandlerIsShownAndTheLoopGoesOn_data()
    {
        QTest::addColumn<std::function<void()>>("thrower");
        QTest::addColumn<QString>("shown");
        QTest::newRow("error") << std::function<void()>([] { throw std::runtime_error("out of paper"); })
                               << "out of paper.";
        QTest::newRow("failed allocation")
            << std::function<void()>([] { throw std::bad_alloc(); }) << "std::bad_alloc.";
        QTest::newRow("not an exception class") << std::function<void()>([] { throw 42; }) << "Unknown exception.";
    }
    void exceptionFromAnEventHandlerIsShownAndTheLoopGoesOn()
    {
        QFETCH(std::function<void()>, thrower);
        QFETCH(QString, shown);
        ModalBoxes boxes;
        TThrowing receiver(thrower);
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(QEvent::User + 1)));
        QTRY_COMPARE(receiver.handled, 1);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().text, shown);
        QCOMPARE(boxes.seen.first().icon, QMessageBox::Critical);
    }

    // A key press that the platform delivers, not one sent straight to the
    // widget. (Not a click: Qt loses a few bytes of a mouse event's point
    // when an exception passes its delivery, which the sanitizer run's leak
    // checker reports.)
    void exceptionFromAKeyPressIsShown()
    {
        ModalBoxes boxes;
        TThrowing window([] { throw std::bad_alloc(); });
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.windowHandle(), Qt::Key_A);
        QTRY_COMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().text, QString("std::bad_alloc."));
        QVERIFY(window.isVisible());
    }
};

// The program's own application object, whose event delivery is tested.
int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    if (QCoreApplication::arguments().value(1) == QLatin1String(kShowAnException)) {
        ModalBoxes boxes;
        handleExceptions([] { throw std::runtime_error("shown"); });
        std::printf("%s\n", qPrintable(boxes.seen.value(0).caption));
        return boxes.seen.size() == 1 ? 0 : 1;
    }
    if (QCoreApplication::arguments().value(1) == QLatin1String(kListFamilies)) {
        for (const QString &family : QFontDatabase::families())
            std::printf("%s\n", qPrintable(family));
        return 0;
    }
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
