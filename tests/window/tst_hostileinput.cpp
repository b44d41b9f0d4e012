// Input a user can paste or type that is out of the ordinary: huge patterns
// and subjects, searches cut inside a character, and backtracking that never
// ends on its own. Nothing may crash, and the window must show something sane
// and come back. NULs, lone surrogates and thousands of groups stand in the
// tables of the main window's tests, beside the ordinary rows.
#include "ModalBoxes.h"
#include "WindowFixture.h"

class TestHostileInput : public QObject
{
    Q_OBJECT

private slots:
    void longPatternIsKeptWhole()
    {
        Window w;
        const QString pattern = QStringLiteral("ab").repeated(20'000);
        w.setPattern(pattern);
        QCOMPARE(w.pattern()->text(), pattern);
        QTest::keyClick(w.pattern(), Qt::Key_End);
        QTest::keyClicks(w.pattern(), "c");
        QCOMPARE(w.pattern()->text(), pattern + "c");
    }

    void againAfterASplitCharacterReportsNoMatch()
    {
        Window w;
        ModalBoxes boxes;
        w.match("\\C", "éa");
        w.click("btnAgain");
        QCOMPARE(w.status(), QString("No match"));
        QCOMPARE(w.grid()->RowCount(), 2);
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(!w.button("btnAgain")->isEnabled());
    }

    void stoppedSearchesSayWhy_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("status");
        QTest::newRow("match limit") << "(a+)+$" << QString(30, QLatin1Char('a')) + "!"
                                     << "No match (search stopped: match limit exceeded)";
        QTest::newRow("recursion limit") << "(a|b)*c" << QString(1'000'000, QLatin1Char('a'))
                                         << "No match (search stopped: recursion limit exceeded)";
    }
    void stoppedSearchesSayWhy()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, subject);
        QFETCH(QString, status);
        Window w;
        ModalBoxes boxes;
        w.match(pattern, subject);
        QCOMPARE(w.status(), status);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().text, status);
        QCOMPARE(boxes.seen.first().caption, QString("Confirm"));
        QVERIFY(w.form.Enabled());
        QCOMPARE(w.memo()->Text().size(), subject.size()); // the text is all still there
    }

    void hugeSubjectIsSearchedToItsEnd()
    {
        // 64 MiB of log-like lines, one of them non-ASCII, the match at the end.
        const QString line = QStringLiteral("2026-12-15 08:00:00 INFO worker-7 request served in 12 ms, 200 OK\r\n");
        QString subject = QStringLiteral("héllo\r\n");
        subject.reserve((64 << 20) + line.size());
        while (subject.size() < (64 << 20))
            subject += line;
        subject += QStringLiteral("NEEDLE");
        const std::size_t bytes = std::size_t(subject.size()) + 1; // é is two bytes

        Window w;
        w.match("NEEDLE", subject);
        QCOMPARE(w.status(), QString("Match"));
        QCOMPARE(w.row(1), groupRow(0, "NEEDLE", int(bytes - 6 + 1), 6));
        QCOMPARE(w.selection(), (QPair<qsizetype, qsizetype>{subject.size() - 6, 6}));
    }
};

QTEST_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
