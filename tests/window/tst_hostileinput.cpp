// Input a user can paste or type that is out of the ordinary: NULs, lone
// surrogates, huge subjects, thousands of groups, searches cut inside a
// character, and backtracking that never ends on its own. Nothing may crash,
// and the window must show something sane and come back.
#include "ModalBoxes.h"
#include "WindowFixture.h"

namespace {

const QChar kNul(0);
const QChar kHighSurrogate(0xD800);
const QString kReplacement(QChar(0xFFFD));

} // namespace

class TestHostileInput : public QObject
{
    Q_OBJECT

private slots:
    void unusualTextIsMatchedAndSelectedExactly_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QPair<qsizetype, qsizetype>>("selection");

        QTest::newRow("NUL in the subject") << "y" << QString("x") + kNul + "y" << groupRow(0, "y", 3, 1)
                                            << QPair<qsizetype, qsizetype>{2, 1};
        QTest::newRow("escaped NUL in the pattern") << "\\0" << QString("x") + kNul + "y"
                                                    << groupRow(0, QString(kNul), 2, 1)
                                                    << QPair<qsizetype, qsizetype>{1, 1};
        // A lone surrogate travels as U+FFFD: three bytes, one memo unit.
        QTest::newRow("lone surrogate in the subject") << "b" << QString("a") + kHighSurrogate + "b"
                                                       << groupRow(0, "b", 5, 1) << QPair<qsizetype, qsizetype>{2, 1};
        QTest::newRow("lone surrogate in the pattern") << QString(kHighSurrogate) << QString("a") + kHighSurrogate
                                                       << groupRow(0, kReplacement, 2, 3)
                                                       << QPair<qsizetype, qsizetype>{1, 1};
        // \C takes one byte of é: the grid shows the byte's text as U+FFFD
        // and the selection covers the character it belongs to.
        QTest::newRow("\\C inside a character") << "\\C" << "éa" << groupRow(0, kReplacement, 1, 1)
                                                << QPair<qsizetype, qsizetype>{0, 1};
        QTest::newRow("\\C ending inside a character") << "é\\C" << "éé" << groupRow(0, "é" + kReplacement, 1, 3)
                                                       << QPair<qsizetype, qsizetype>{0, 2};
    }
    void unusualTextIsMatchedAndSelectedExactly()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, subject);
        QFETCH(QStringList, row);
        using Selection = QPair<qsizetype, qsizetype>;
        QFETCH(Selection, selection);
        Window w;
        ModalBoxes boxes;
        w.match(pattern, subject);
        QCOMPARE(w.status(), QString("Match"));
        QCOMPARE(w.row(1), row);
        QCOMPARE(w.selection(), selection);
        QVERIFY(boxes.seen.isEmpty());
    }

    void nulInThePatternIsAnErrorNotATruncation()
    {
        Window w;
        ModalBoxes boxes;
        w.match(QString("a") + kNul + "b", "ac");
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(boxes.seen.first().text.startsWith("オフセット 1 で正規表現にエラーがあります: NUL character"));
        QVERIFY(w.status().isEmpty());
        QVERIFY(w.form.Enabled());
    }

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

    void patternTooLargeForPcreIsACompileError()
    {
        Window w;
        ModalBoxes boxes;
        const QString pattern = QStringLiteral("ab").repeated(20'000);
        w.match(pattern, "ab");
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().text,
                 QString("オフセット 40000 で正規表現にエラーがあります: regular expression is too large."));
        QCOMPARE(w.pattern()->text(), pattern);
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

    void thousandsOfGroupsAllGetRows_data()
    {
        QTest::addColumn<int>("groups");
        QTest::newRow("100") << 100;
        QTest::newRow("5000") << 5000;
    }
    void thousandsOfGroupsAllGetRows()
    {
        QFETCH(int, groups);
        Window w;
        w.match(QString("(a)").repeated(groups), QString(groups, QLatin1Char('a')));
        QCOMPARE(w.grid()->RowCount(), groups + 2);
        QCOMPARE(w.row(groups + 1), groupRow(groups, "a", groups, 1));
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
