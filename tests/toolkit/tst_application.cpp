// The application's title and its box for exceptions that reach the loop.
#include "Application.h"
#include "ModalBoxes.h"

#include <QtTest>

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void titleComesFromTheExecutableName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/Quenlow" << "Quenlow";
        QTest::newRow("cut at the first dot") << "/opt/q/Quenlow.exe.old" << "Quenlow";
        QTest::newRow("rest lower-cased") << "QUENLOW" << "Quenlow";
        QTest::newRow("first kept as it is") << "quenLOW-23" << "quenlow-23";
        QTest::newRow("dot first") << "/x/.hidden" << "";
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
        const QStringList searchPath = onSearchPath ? QStringList{folder.path()} : QStringList{QStringLiteral("/nonexistent")};
        if (argv0.contains(QLatin1String("%1")))
            argv0 = argv0.arg(folder.path());
        QTEST(titleFromExecutable(invokedExecutable(argv0, self, searchPath)), "title");
    }

    void exceptionBoxAppendsAFullStopAfterLettersOnly_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "nothing to repeat" << "nothing to repeat.";
        QTest::newRow("Japanese") << "必要です" << "必要です.";
        QTest::newRow("parenthesis") << "missing )" << "missing )";
        QTest::newRow("full stop") << "done." << "done.";
        QTest::newRow("digit") << "(7" << "(7.";
        QTest::newRow("empty") << "" << "";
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
        QCOMPARE(boxes.seen.first().caption, applicationTitle());
        QCOMPARE(boxes.seen.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
};

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
