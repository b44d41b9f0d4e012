// Where the caret may stand and stop, tried without a widget: whole
// characters and CR LF, left and right as the paragraph reads, words as a
// double click takes them, and rows up and down as far as there are rows.
// Positions are bytes of the UTF-8 text.
#include "Navigation.h"
#include "TextStore.h"
#include "Wrap.h"

#include <QtTest>

namespace {

struct Text {
    explicit Text(const QString &text)
    {
        store.setText(text);
        wrap.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        wrap.setWidth(1000);
    }
    TTextStore store;
    TWrap wrap{store};
    TNavigation navigation{store, wrap};
};

} // namespace

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    // "aé" CR LF "b": a at 0, é at 1 and 2, CR at 3, LF at 4, b at 5.
    void placesRoundToWholeCharactersAndBreaks_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("down");
        QTest::addColumn<int>("up");
        QTest::newRow("on a character") << 1 << 1 << 1;
        QTest::newRow("inside é") << 2 << 1 << 3;
        QTest::newRow("between CR and LF") << 4 << 3 << 5;
        QTest::newRow("past the end") << 9 << 6 << 6;
    }
    void placesRoundToWholeCharactersAndBreaks()
    {
        QFETCH(int, position);
        QFETCH(int, down);
        QFETCH(int, up);
        Text text(QStringLiteral("aé\r\nb"));
        QCOMPARE(int(text.navigation.roundDown(std::size_t(position))), down);
        QCOMPARE(int(text.navigation.roundUp(std::size_t(position))), up);
    }

    // Left goes back in a left-to-right paragraph and on in a right-to-left
    // one, also across a run of the other direction; by characters and by
    // words. Hebrew letters take two bytes each.
    void sideStopsFollowTheParagraph_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("words");
        QTest::addColumn<int>("stop");
        const QString hebrew = QStringLiteral("שלום עולם"); // words at 0 and 9, 17 bytes
        QTest::newRow("Left in English") << "abc" << 1 << true << false << 0;
        QTest::newRow("Right in English") << "abc" << 1 << false << false << 2;
        QTest::newRow("Left in Hebrew goes on") << hebrew << 4 << true << false << 6;
        QTest::newRow("Right in Hebrew goes back") << hebrew << 4 << false << false << 2;
        QTest::newRow("Right across a Hebrew run in English") << "abc שלום" << 4 << false << false << 6;
        QTest::newRow("Ctrl+Right in English") << "one two three" << 0 << false << true << 4;
        QTest::newRow("Ctrl+Left in Hebrew goes on") << hebrew << 0 << true << true << 9;
        QTest::newRow("Ctrl+Right in Hebrew goes back") << hebrew << 17 << false << true << 9;
    }
    void sideStopsFollowTheParagraph()
    {
        QFETCH(QString, line);
        QFETCH(int, position);
        QFETCH(bool, left);
        QFETCH(bool, words);
        QFETCH(int, stop);
        Text text(line);
        const auto mode = words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
        QCOMPARE(int(text.navigation.sideStop(std::size_t(position), left, mode)), stop);
    }

    // As Qt's own boxes take a word for a double click: an apostrophe or
    // another separator ends it, a run of CJK is one word; at a line's end
    // after a space or a separator there is none, and a word at a line's
    // end stops at its break.
    void aWordIsTakenAsQtTakesIt_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("before an apostrophe") << "it's done" << 0 << 0 << 2;
        QTest::newRow("after an apostrophe") << "it's done" << 3 << 3 << 4;
        QTest::newRow("a run of CJK") << "日本語 text" << 3 << 0 << 9;
        QTest::newRow("at a line's end, after a word") << "ab cd" << 5 << 3 << 5;
        QTest::newRow("at a line's end, after a space") << "ab " << 3 << 3 << 3;
        QTest::newRow("a run of separators") << "a -- b" << 2 << 2 << 4;
        QTest::newRow("at a line's end, after a separator") << "ab." << 3 << 3 << 3;
        QTest::newRow("a word at a line's end stops at the break") << "ab\r\ncd ef" << 0 << 0 << 2;
        QTest::newRow("at a line's end, a word that stops at the break") << "ab\r\ncd ef" << 2 << 0 << 2;
    }
    void aWordIsTakenAsQtTakesIt()
    {
        QFETCH(QString, line);
        QFETCH(int, position);
        QFETCH(int, start);
        QFETCH(int, end);
        Text text(line);
        const auto [from, to] = text.navigation.wordAt(std::size_t(position));
        QCOMPARE(int(from), start);
        QCOMPARE(int(to), end);
    }

    // Up from the first row and down from the last find no row; a page
    // down stops at the last row there is, at the same x.
    void rowsAwayGoAsFarAsThereAreRows()
    {
        Text text(QStringLiteral("abcd\r\nefgh")); // the second line starts at 6
        const qreal x = text.navigation.xOf(2);
        QCOMPARE(text.navigation.rowsAway(2, -1, x), std::nullopt);
        QCOMPARE(text.navigation.rowsAway(8, 1, x), std::nullopt);
        QCOMPARE(text.navigation.rowsAway(2, 1, x), std::optional<std::size_t>(8));
        QCOMPARE(text.navigation.rowsAway(2, 5, x), std::optional<std::size_t>(8));
        QCOMPARE(text.navigation.rowsAway(8, -5, x), std::optional<std::size_t>(2));
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
