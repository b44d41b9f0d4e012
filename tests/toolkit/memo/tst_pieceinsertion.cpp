// Text that arrives in pieces (a paste another program sends, a dropped
// file read a piece at a time) goes into the store as the whole would: a
// cut inside a character, between CR and LF or inside a byte order mark
// changes nothing, and an insertion given up or grown past its limit leaves
// the text as it was.
#include "PieceInsertion.h"
#include "TextStore.h"

#include <QtTest>

namespace {

// The store's bytes, read without taking its whole view.
std::string bytesOf(const TTextStore &store)
{
    return store.bytes(0, store.size());
}

} // namespace

class TestPieceInsertion : public QObject
{
    Q_OBJECT

private slots:
    void utf8PiecesCutAnywhereGiveTheWholesForm_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("replaced");
        // The pieces, as Latin-1 strings standing for their bytes.
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("lines");
        const QStringList empty{""};
        QTest::newRow("inside a two-byte character")
            << empty << 0 << 0 << QList<QByteArray>{"caf\xC3", "\xA9!"} << QByteArray("caf\xC3\xA9!") << 5 << 1;
        QTest::newRow("inside a four-byte character, a byte a piece")
            << empty << 0 << 0 << QList<QByteArray>{"a\xF0", "\x9F", "\x98", "\x80", "b"}
            << QByteArray("a\xF0\x9F\x98\x80"
                          "b")
            << 4 << 1;
        QTest::newRow("between CR and LF")
            << empty << 0 << 0 << QList<QByteArray>{"a\r", "\nb"} << QByteArray("a\r\nb") << 4 << 2;
        QTest::newRow("a CR ends the last piece")
            << empty << 0 << 0 << QList<QByteArray>{"a", "\r"} << QByteArray("a\r\n") << 3 << 2;
        QTest::newRow("an LF starts a piece")
            << empty << 0 << 0 << QList<QByteArray>{"a", "\nb\n"} << QByteArray("a\r\nb\r\n") << 6 << 3;
        QTest::newRow("a byte order mark cut at the start")
            << empty << 0 << 0 << QList<QByteArray>{"\xEF\xBB", "\xBFx"} << QByteArray("x") << 1 << 1;
        QTest::newRow("a byte order mark after the start is a character")
            << empty << 0 << 0 << QList<QByteArray>{"x", "\xEF\xBB\xBFy"} << QByteArray("x\xEF\xBB\xBFy") << 3 << 1;
        QTest::newRow("a character the end cuts short") << empty << 0 << 0 << QList<QByteArray>{"a\xE2", "\x82"}
                                                        << QByteArray("a\xEF\xBF\xBD\xEF\xBF\xBD") << 3 << 1;
        QTest::newRow("a bad byte before a cut")
            << empty << 0 << 0 << QList<QByteArray>{"a\xC3", "("} << QByteArray("a\xEF\xBF\xBD(") << 3 << 1;
        QTest::newRow("in place of a selection")
            << QStringList{"[ab]"} << 1 << 2 << QList<QByteArray>{"x\r", "\ny"} << QByteArray("[x\r\ny]") << 6 << 2;
    }

    void utf8PiecesCutAnywhereGiveTheWholesForm()
    {
        QFETCH(QStringList, before);
        QFETCH(int, position);
        QFETCH(int, replaced);
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QByteArray, after);
        TTextStore store;
        store.setText(before.first());
        TPieceInsertion insertion(store, std::size_t(position), std::size_t(replaced), 1000);
        for (const QByteArray &piece : pieces)
            QVERIFY(insertion.take(std::string_view(piece.constData(), std::size_t(piece.size()))));
        QVERIFY(insertion.finish());
        QCOMPARE(bytesOf(store), after.toStdString());
        QCOMPARE(insertion.size(), std::size_t(after.size() - before.first().size() + replaced));
        QTEST(int(store.units()), "units");
        QTEST(int(store.lineCount()), "lines");
        QVERIFY(store.knownValidUtf8());
    }

    void utf16PiecesCutAnywhereGiveTheWholesForm_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("between CR and LF") << QStringList{"a\r", "\nb"} << QByteArray("a\r\nb");
        QTest::newRow("inside a surrogate pair")
            << QStringList{QString("a") + QChar(0xD83D), QChar(0xDE00) + QString("b")}
            << QByteArray("a\xF0\x9F\x98\x80"
                          "b");
        QTest::newRow("a lone surrogate at the end")
            << QStringList{"a", QString(QChar(0xD83D))} << QByteArray("a\xEF\xBF\xBD");
    }

    void utf16PiecesCutAnywhereGiveTheWholesForm()
    {
        QFETCH(QStringList, pieces);
        TTextStore store;
        TPieceInsertion insertion(store, 0, 0, 1000);
        for (const QString &piece : pieces)
            QVERIFY(insertion.take(QStringView(piece)));
        QVERIFY(insertion.finish());
        QTEST(QByteArray::fromStdString(bytesOf(store)), "after");
    }

    // Until it is finished the store holds its text as before, readable;
    // given up, or grown past its limit (line breaks counted as CR LF), it
    // leaves that text.
    void anInsertionNotFinishedLeavesTheText_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<bool>("finished");
        QTest::newRow("given up") << QList<QByteArray>{"xy", "z"} << false;
        QTest::newRow("one byte past the limit") << QList<QByteArray>{"xy", "z\n"} << true;
        QTest::newRow("past the limit at the end") << QList<QByteArray>{"xyz", "\r"} << true;
    }

    void anInsertionNotFinishedLeavesTheText()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(bool, finished);
        TTextStore store;
        store.setText(u"[ab]\r\n");
        {
            TPieceInsertion insertion(store, 1, 2, 4);
            for (const QByteArray &piece : pieces) {
                insertion.take(std::string_view(piece.constData(), std::size_t(piece.size())));
                QCOMPARE(bytesOf(store), std::string("[ab]\r\n"));
                QCOMPARE(store.units(), std::size_t(6));
            }
            if (finished)
                QVERIFY(!insertion.finish());
        }
        QCOMPARE(bytesOf(store), std::string("[ab]\r\n"));
        QCOMPARE(store.lineCount(), std::size_t(2));
        QCOMPARE(store.unitsBefore(4), std::size_t(4));
    }

    // Told too little ahead, the room grows, keeping what came before and
    // after, also once the text has memory of its own (past 8 MiB).
    void moreThanExpectedIsKeptWhole()
    {
        TTextStore store;
        store.setText(u"<>");
        TPieceInsertion insertion(store, 1, 0, std::size_t(-1));
        insertion.expect(10);
        const std::string line = "0123456789abcdef\xC3\xA9\n";
        for (int i = 0; i < 600000; ++i)
            QVERIFY(insertion.take(line));
        QVERIFY(insertion.finish());
        std::string expected = "<";
        for (int i = 0; i < 600000; ++i)
            expected += "0123456789abcdef\xC3\xA9\r\n";
        expected += ">";
        QVERIFY(bytesOf(store) == expected);
        QCOMPARE(store.lineCount(), std::size_t(600001));
        QCOMPARE(store.units(), std::size_t(600000 * 19 + 2));
    }

    // A text held whole goes in a MiB at a time, all of it, a character cut
    // by a MiB's end included; each piece's end is told, and a stop after
    // the first leaves the text as it was.
    void aWholeTextGoesInAMiBAtATime_data()
    {
        QTest::addColumn<bool>("utf16");
        QTest::addColumn<bool>("stopAfterFirst");
        QTest::newRow("UTF-8") << false << false;
        QTest::newRow("UTF-16") << true << false;
        QTest::newRow("UTF-8, stopped") << false << true;
        QTest::newRow("UTF-16, stopped") << true << true;
    }
    void aWholeTextGoesInAMiBAtATime()
    {
        QFETCH(bool, utf16);
        QFETCH(bool, stopAfterFirst);
        // An emoji straddles the first MiB's end in both forms: a MiB less
        // one of 'a', the emoji, a MiB of 'a', then "z".
        const std::string utf8 = std::string((std::size_t(1) << 20) - 1, 'a') + "\xF0\x9F\x98\x80"
                                 + std::string(std::size_t(1) << 20, 'a') + "z";
        const QString text = QString((qsizetype(1) << 20) - 1, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80")
                             + QString(qsizetype(1) << 20, QLatin1Char('a')) + QLatin1Char('z');
        TTextStore store;
        store.setText(u"<>");
        QList<qint64> told;
        const auto goOn = [&](qint64 taken) {
            told << taken;
            return !stopAfterFirst;
        };
        {
            TPieceInsertion insertion(store, 1, 0, std::size_t(-1));
            const bool whole = utf16 ? insertion.takeWhole(QStringView(text), goOn)
                                     : insertion.takeWhole(std::string_view(utf8), goOn);
            QCOMPARE(whole, !stopAfterFirst);
            QVERIFY(!insertion.tooLarge());
            if (whole)
                QVERIFY(insertion.finish());
        }
        if (stopAfterFirst) {
            QCOMPARE(told, QList<qint64>{qint64(1) << 20});
            QVERIFY(bytesOf(store) == "<>");
            return;
        }
        const qint64 total = utf16 ? (qint64(2) << 20) + 2 : (qint64(2) << 20) + 4;
        QCOMPARE(told, (QList<qint64>{qint64(1) << 20, qint64(2) << 20, total}));
        QVERIFY(bytesOf(store) == "<" + utf8 + ">");
        QCOMPARE(store.units(), std::size_t((2 << 20) + 4));
    }
};

QTEST_GUILESS_MAIN(TestPieceInsertion)
#include "tst_pieceinsertion.moc"
