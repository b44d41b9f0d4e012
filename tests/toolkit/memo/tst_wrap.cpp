// The memo's rows: long lines cut into bounded segments at cluster
// boundaries, wrapping at words and inside words that do not fit, and
// stepping through rows in both directions.
#include "TextCodec.h"
#include "TextStore.h"
#include "Wrap.h"

#include <QFontMetricsF>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>
#include <QtTest>

namespace {

const QString kFamily = QStringLiteral("DejaVu Sans");

// The texts every segment test runs on; each line longer than a segment.
void addLongLines()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("no spaces") << QString(20000, QLatin1Char('x'));
    QTest::newRow("words") << QStringLiteral("lorem ipsum dolor sit amet ").repeated(800);
    QTest::newRow("combining marks") << QStringLiteral("e\u0301\u0323").repeated(9000);
    QTest::newRow("emoji sequences") << QStringLiteral("👩‍👩‍👧‍👦🇩🇪👍🏽").repeated(1200);
    QTest::newRow("Devanagari") << QStringLiteral("क्षत्रिय").repeated(2000);
    QTest::newRow("mixed scripts") << QStringLiteral("العربية हिन्दी 中文字 😀 ").repeated(700);
}

// Where each row of line starts, in UTF-16 units, when Qt lays out the
// whole paragraph at once, as a QPlainTextEdit does.
QList<int> rowsOfWholeParagraph(const QString &line, const QFont &font, qreal width)
{
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 8);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine())
        row.setLineWidth(width);
    layout.endLayout();
    QList<int> starts;
    for (int i = 0; i < layout.lineCount(); ++i)
        starts << layout.lineAt(i).textStart();
    return starts;
}

// The same from the wrap, for the line the store holds second, once its
// row index is carried to the line's end.
QList<int> rowsOfSecondLine(TTextStore &store, TWrap &wrap)
{
    const std::size_t lineStart = store.lineStart(1);
    const std::size_t lineEnd = store.lineEnd(1);
    while (wrap.advance(lineEnd, std::chrono::steady_clock::time_point::max())) {
    }
    QList<int> starts;
    TWrap::Row row = wrap.rowAt(lineStart);
    do {
        const std::size_t start = wrap.rowStart(row);
        if (start > lineEnd || (start == lineEnd && !starts.isEmpty()))
            break;
        starts << int(store.unitsBefore(start) - store.unitsBefore(lineStart));
    } while (wrap.nextRow(row));
    return starts;
}

// A long line between two short ones, wrapped at a fixed width.
struct WrappedLine {
    static constexpr qreal kWidth = 300;
    static QFont font() { return QFont(kFamily, 10); }
    explicit WrappedLine(const QString &line)
    {
        store.setText(QStringLiteral("first\n") + line + QStringLiteral("\nlast"));
        wrap.setFont(font());
        wrap.setWidth(kWidth);
    }
    TTextStore store;
    TWrap wrap{store};
};

// What is wrong with the wrap's paragraph index, if anything: each entry
// must be a paragraph the store holds at that place, and hold only row
// starts of that paragraph laid out whole, in order.
QString indexFault(const TTextStore &store, const TWrap &wrap, std::size_t *starts = nullptr)
{
    for (const TWrap::IndexEntry &entry : wrap.indexForTests()) {
        const std::size_t line = store.lineOf(entry.lineStart);
        const std::size_t lineEnd = store.lineEnd(line);
        if (store.lineStart(line) != entry.lineStart || entry.length != lineEnd - entry.lineStart)
            return QStringLiteral("an entry at %1 is no paragraph of the text").arg(entry.lineStart);
        const QString text = store.text(entry.lineStart, lineEnd);
        const QList<int> rows = rowsOfWholeParagraph(text, WrappedLine::font(), WrappedLine::kWidth);
        if (entry.starts.empty() || entry.starts.front() != entry.lineStart)
            return QStringLiteral("the entry at %1 does not start at its paragraph").arg(entry.lineStart);
        if (starts)
            *starts += entry.starts.size();
        for (std::size_t i = 0; i < entry.starts.size(); ++i) {
            const int units = int(store.unitsBefore(entry.starts[i]) - store.unitsBefore(entry.lineStart));
            if ((i > 0 && entry.starts[i] <= entry.starts[i - 1]) || entry.starts[i] > lineEnd || !rows.contains(units))
                return QStringLiteral("%1 is no row start of the paragraph at %2").arg(units).arg(entry.lineStart);
        }
    }
    return {};
}

// An edit of the wrap's tests, and where a paint (reach) or the background
// (advance, carried all the way) then takes the index.
struct Edit {
    int at;
    int removed;
    QString inserted;
    int near;
    bool advance;
};
using Edits = QList<Edit>;

void addLongParagraphs()
{
    QTest::addColumn<QString>("line");
    QStringList words;
    const QStringList vocabulary
        = QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit sed do").split(' ');
    for (int i = 0; i < 1200; ++i)
        words << vocabulary[(i * 7 + i / 3) % vocabulary.size()];
    QTest::newRow("1,200 short words") << words.join(' ');
    // Rows of identical words never fall back into step with rows that
    // start anywhere else.
    QTest::newRow("identical words") << QStringLiteral("word ").repeated(3000);
    QTest::newRow("a long word among words")
        << QStringLiteral("start ") + QString(7000, QLatin1Char('x')) + QStringLiteral(" end of it").repeated(400);
    QTest::newRow("tabs") << QStringLiteral("key\tvalue\t").repeated(900);
    QTest::newRow("Hebrew") << QStringLiteral("שלום עולם ").repeated(900);
    QTest::newRow("mixed scripts") << QStringLiteral("العربية हिन्दी 中文字 😀 ").repeated(300);
}

} // namespace

Q_DECLARE_METATYPE(Edits)

class TestWrap : public QObject
{
    Q_OBJECT

private slots:
    void segmentsCoverALongLineAtClusterBoundaries_data() { addLongLines(); }
    void segmentsCoverALongLineAtClusterBoundaries()
    {
        QFETCH(QString, line);
        TTextStore store;
        store.setText(QStringLiteral("first\n") + line + QStringLiteral("\nlast"));
        TWrap wrap(store);
        const std::size_t lineStart = store.lineStart(1);
        const std::size_t lineEnd = store.lineEnd(1);
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, line);

        TWrap::Segment segment = wrap.segmentAt(lineStart);
        QCOMPARE(segment.start, lineStart);
        int count = 1;
        while (!segment.endsLine) {
            QVERIFY(segment.end > segment.start);
            QVERIFY(segment.end - segment.start <= TWrap::kSegment + TWrap::kLookahead + 64);
            const auto unit = qsizetype(store.unitsBefore(segment.end) - store.unitsBefore(lineStart));
            clusters.setPosition(unit);
            QVERIFY2(clusters.isAtBoundary(), qPrintable(QString::number(unit)));
            // Any position inside maps back to this segment.
            for (std::size_t p : {segment.start, (segment.start + segment.end) / 2, segment.end - 1}) {
                while ((static_cast<unsigned char>(store.at(p)) & 0xC0) == 0x80)
                    --p; // a character's start
                QCOMPARE(wrap.segmentAt(p), segment);
            }
            TWrap::Segment next = segment;
            QVERIFY(wrap.nextSegment(next));
            QCOMPARE(next.start, segment.end);
            TWrap::Segment back = next;
            QVERIFY(wrap.previousSegment(back));
            QCOMPARE(back, segment);
            segment = next;
            ++count;
        }
        QCOMPARE(segment.end, lineEnd);
        QCOMPARE(wrap.segmentAt(lineEnd), segment);
        QVERIFY(count >= int((lineEnd - lineStart) / (TWrap::kSegment + TWrap::kLookahead)));
    }

    // An edit far into a long line changes the segments around it only.
    void anEditMovesOnlyTheSegmentsAfterIt()
    {
        TTextStore store;
        store.setText(QString(40000, QLatin1Char('x')));
        TWrap wrap(store);
        const TWrap::Segment early = wrap.segmentAt(5000);
        store.insert(30000, "yy");
        QCOMPARE(wrap.segmentAt(5000), early);
    }

    // After an edit the lines it touched are laid out again from the new
    // text; the first and last lines, untouched, keep their layouts.
    void anEditLaysOutOnlyTheLinesItTouched_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QStringList>("lines");
        // The text: "first", "second", "third", "last".
        QTest::newRow("typing") << 9 << 0 << "XY" << QStringList{"first", "seXYcond", "third", "last"};
        QTest::newRow("a new line break") << 9 << 0 << "\n" << QStringList{"first", "se", "cond", "third", "last"};
        QTest::newRow("removing a line break") << 13 << 2 << "" << QStringList{"first", "secondthird", "last"};
        QTest::newRow("across lines") << 9 << 9 << "-" << QStringList{"first", "se-rd", "last"};
    }
    void anEditLaysOutOnlyTheLinesItTouched()
    {
        QFETCH(int, at);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QFETCH(QStringList, lines);
        TTextStore store;
        store.setText(u"first\nsecond\nthird\nlast");
        TWrap wrap(store);
        const QTextLayout *first = &wrap.layout(wrap.segmentAt(0));
        const QTextLayout *last = &wrap.layout(wrap.segmentAt(store.size()));
        for (std::size_t line = 1; line + 1 < store.lineCount(); ++line)
            wrap.layout(wrap.segmentAt(store.lineStart(line)));

        const std::string bytes = TTextStore::encode(inserted);
        store.remove(std::size_t(at), std::size_t(removed));
        store.insert(std::size_t(at), bytes);
        wrap.textChanged(std::size_t(at), std::size_t(removed), bytes.size());

        QCOMPARE(store.lineCount(), std::size_t(lines.size()));
        for (std::size_t line = 0; line < store.lineCount(); ++line)
            QCOMPARE(wrap.layout(wrap.segmentAt(store.lineStart(line))).text(), lines[qsizetype(line)]);
        QCOMPARE(&wrap.layout(wrap.segmentAt(0)), first);
        QCOMPARE(&wrap.layout(wrap.segmentAt(store.size())), last);
    }

    void wrapsAtWordsAndInsideWordsThatDoNotFit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("atSpaces");
        QTest::newRow("words") << "alpha beta gamma delta epsilon zeta eta theta iota kappa" << true;
        QTest::newRow("one word") << QString(300, QLatin1Char('m')) << false;
    }
    void wrapsAtWordsAndInsideWordsThatDoNotFit()
    {
        QFETCH(QString, text);
        QFETCH(bool, atSpaces);
        TTextStore store;
        store.setText(text);
        TWrap wrap(store);
        wrap.setFont(QFont(kFamily, 10));
        wrap.setWidth(120);
        QTextLayout &layout = wrap.layout(wrap.segmentAt(0));
        QVERIFY(layout.lineCount() > 2);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            QVERIFY(line.naturalTextWidth() <= 120.5);
            if (atSpaces && i + 1 < layout.lineCount())
                QCOMPARE(text.at(line.textStart() + line.textLength() - 1), QLatin1Char(' '));
        }
    }

    // Down through every row of a text and back up meets the same
    // rows, across segments and logical lines.
    void rowsStepBothWays()
    {
        TTextStore store;
        store.setText(QStringLiteral("short\n\n") + QStringLiteral("word ").repeated(2000) + QStringLiteral("\n")
                      + QString(9000, QLatin1Char('z')) + QStringLiteral("\nend"));
        TWrap wrap(store);
        wrap.setFont(QFont(kFamily, 10));
        wrap.setWidth(300);
        QList<std::size_t> down;
        TWrap::Row line = wrap.rowAt(0);
        do
            down << wrap.rowStart(line);
        while (wrap.nextRow(line));
        QCOMPARE(line, wrap.rowAt(store.size()));
        QList<std::size_t> up;
        do
            up.prepend(wrap.rowStart(line));
        while (wrap.previousRow(line));
        QCOMPARE(up, down);
        QVERIFY(std::is_sorted(down.begin(), down.end()));
        for (std::size_t start : down)
            QCOMPARE(wrap.rowStart(wrap.rowAt(start)), start);
    }

    // No layout is longer than a segment, however long the line.
    void layoutsStayBoundedOnAHugeLine()
    {
        TTextStore store;
        store.setText(QString(1'000'000, QLatin1Char('q')));
        TWrap wrap(store);
        wrap.setFont(QFont(kFamily, 10));
        wrap.setWidth(500);
        const TWrap::Row line = wrap.rowAt(store.size() / 2);
        QVERIFY(wrap.layout(line.segment).text().size() <= qsizetype(TWrap::kSegment + TWrap::kLookahead + 64));
        QVERIFY(wrap.rowStart(line) <= store.size() / 2);
    }

    // Every segment of a right-to-left paragraph runs from the right, also
    // one that holds only Latin text.
    void rightToLeftParagraphsReadFromTheRight_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("Arabic first") << "العربية mixed with English" << true;
        QTest::newRow("Hebrew first") << "עברית and English" << true;
        QTest::newRow("English first") << "English then العربية" << false;
        QTest::newRow("long Arabic line, Latin later")
            << QStringLiteral("عربي ").repeated(10) + QStringLiteral("latin ").repeated(1000) << true;
    }
    void rightToLeftParagraphsReadFromTheRight()
    {
        QFETCH(QString, line);
        QFETCH(bool, rightToLeft);
        TTextStore store;
        store.setText(QStringLiteral("first\n") + line);
        TWrap wrap(store);
        wrap.setFont(QFont(kFamily, 10));
        wrap.setWidth(2000);
        TWrap::Segment segment = wrap.segmentAt(store.size());
        QTextLayout &layout = wrap.layout(segment);
        QCOMPARE(layout.textOption().textDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // Its rows stand at the left edge, as in Qt's own boxes.
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        QVERIFY(last.naturalTextRect().left() < 1);
    }

    void controlCharactersShowVisibly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("NUL") << QString("a") + QChar(0) + "b" << QString("a\u2400b");
        QTest::newRow("bell and escape") << "\a\x1b" << QString("\u2407\u241B");
        QTest::newRow("DEL") << "\x7f" << QString("\u2421");
        QTest::newRow("tab kept for tab stops") << "a\tb"
                                                << "a\tb";
    }
    void controlCharactersShowVisibly()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(TWrap::displayText(text), shown);
    }

    // A tab reaches the next stop, eight spaces apart, wherever it starts.
    void tabsReachTheNextTabStop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stops");
        QTest::newRow("at the start") << "\tx" << 1;
        QTest::newRow("after a word") << "ab\tx" << 1;
        QTest::newRow("two tabs") << "ab\t\tx" << 2;
    }
    void tabsReachTheNextTabStop()
    {
        QFETCH(QString, text);
        QFETCH(int, stops);
        TTextStore store;
        store.setText(text);
        TWrap wrap(store);
        const QFont font(kFamily, 10);
        wrap.setFont(font);
        wrap.setWidth(1000);
        const QTextLine line = wrap.layout(wrap.segmentAt(0)).lineAt(0);
        const qreal stop = QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 8;
        QCOMPARE(qRound(line.cursorToX(int(text.size()) - 1)), qRound(stops * stop));
    }

    // However long, a paragraph is cut into rows exactly as if it were laid
    // out whole: no row ends early where a segment was cut.
    void aLongParagraphWrapsLikeAShortOne_data() { addLongParagraphs(); }
    void aLongParagraphWrapsLikeAShortOne()
    {
        QFETCH(QString, line);
        WrappedLine wrapped(line);
        TTextStore &store = wrapped.store;
        TWrap &wrap = wrapped.wrap;
        QCOMPARE(rowsOfSecondLine(store, wrap), rowsOfWholeParagraph(line, WrappedLine::font(), WrappedLine::kWidth));
    }

    // After an edit the rows are those of the new paragraph laid out whole,
    // whether or not they fall back into step with the old ones.
    void anEditKeepsTheRowsOfTheWholeParagraph_data() { addLongParagraphs(); }
    void anEditKeepsTheRowsOfTheWholeParagraph()
    {
        QFETCH(QString, line);
        WrappedLine wrapped(line);
        TTextStore &store = wrapped.store;
        TWrap &wrap = wrapped.wrap;
        rowsOfSecondLine(store, wrap);
        // Three characters into a row a third of the way in, then a word
        // taken out further on.
        std::size_t at = wrap.rowStart(wrap.rowAt(store.lineStart(1) + store.size() / 3)) + 3;
        while (textcodec::isContinuationByte(store.at(at)))
            ++at;
        store.insert(at, "xyz");
        wrap.textChanged(at, 0, 3);
        const std::size_t cut = wrap.rowStart(wrap.rowAt(store.lineStart(1) + store.size() * 2 / 3));
        std::size_t cutEnd = cut + 4;
        while (textcodec::isContinuationByte(store.at(cutEnd)))
            ++cutEnd;
        store.remove(cut, cutEnd - cut);
        wrap.textChanged(cut, cutEnd - cut, 0);
        const QString edited = store.text(store.lineStart(1), store.lineEnd(1));
        QCOMPARE(rowsOfSecondLine(store, wrap), rowsOfWholeParagraph(edited, WrappedLine::font(), WrappedLine::kWidth));
    }

    // An edit that cuts short the first word of a row lets the row before
    // take back what is left of it. Every row start of a paragraph of some
    // 5,000 bytes in turn, so that the edit also falls where the paragraph
    // was cut into segments.
    void cuttingTheFirstWordOfARowKeepsTheRowsOfTheWholeParagraph_data()
    {
        QTest::addColumn<int>("kept"); // letters of the word left standing
        QTest::newRow("all but its first letter") << 1;
        QTest::newRow("all but its first two letters") << 2;
    }
    void cuttingTheFirstWordOfARowKeepsTheRowsOfTheWholeParagraph()
    {
        QFETCH(int, kept);
        QStringList words;
        const QStringList vocabulary
            = QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor").split(' ');
        for (int i = 0; i < 800; ++i)
            words << vocabulary[(i * 7 + i / 13) % vocabulary.size()];
        const QString line = words.join(' ');
        QVERIFY(line.size() > 4800 && line.size() < 5600);
        const QList<int> rowStarts = rowsOfWholeParagraph(line, WrappedLine::font(), WrappedLine::kWidth);
        QVERIFY(rowStarts.size() > 40);
        for (const int rowStart : rowStarts.mid(1)) {
            const qsizetype wordEnd = line.indexOf(QLatin1Char(' '), rowStart);
            if (wordEnd - rowStart <= kept)
                continue;
            WrappedLine wrapped(line);
            TTextStore &store = wrapped.store;
            TWrap &wrap = wrapped.wrap;
            rowsOfSecondLine(store, wrap); // as the box has it once it has shown the paragraph
            // The text is ASCII: a unit of the line is a byte.
            const std::size_t at = store.lineStart(1) + std::size_t(rowStart + kept);
            const auto removed = std::size_t(wordEnd - rowStart - kept);
            store.remove(at, removed);
            wrap.textChanged(at, removed, 0);
            const QString edited = store.text(store.lineStart(1), store.lineEnd(1));
            QCOMPARE(edited.size(), line.size() - qsizetype(removed));
            const QList<int> rows = rowsOfSecondLine(store, wrap);
            QVERIFY2(rows == rowsOfWholeParagraph(edited, WrappedLine::font(), WrappedLine::kWidth),
                     qPrintable(QStringLiteral("cut at the row starting at %1").arg(rowStart)));
        }
    }

    // A narrower box cuts the paragraphs into rows of the new width, also
    // those it had laid out and indexed at the old one.
    void aNarrowerWidthMakesNewRows_data() { addLongParagraphs(); }
    void aNarrowerWidthMakesNewRows()
    {
        QFETCH(QString, line);
        WrappedLine wrapped(line);
        TTextStore &store = wrapped.store;
        TWrap &wrap = wrapped.wrap;
        rowsOfSecondLine(store, wrap);
        constexpr qreal kNarrower = WrappedLine::kWidth * 2 / 3;
        wrap.setWidth(kNarrower);
        QCOMPARE(rowsOfSecondLine(store, wrap), rowsOfWholeParagraph(line, WrappedLine::font(), kNarrower));
    }

    void preeditIsLaidOutAtItsPosition()
    {
        TTextStore store;
        store.setText(u"abcd");
        TWrap wrap(store);
        wrap.setPreedit(2, QStringLiteral("XY"));
        QTextLayout &layout = wrap.layout(wrap.segmentAt(0));
        QCOMPARE(layout.preeditAreaPosition(), 2);
        QCOMPARE(layout.preeditAreaText(), QString("XY"));
    }

    // Edits in the two long paragraphs on which the index once mixed up the
    // row starts it had to meet again: a start an earlier edit left that the
    // index had already gone past was kept, and the starts two edits left
    // were taken as one run, so that rows meeting the first edit's took the
    // second's too. After each edit the index holds only row starts of the
    // paragraphs the store now holds (positions are bytes of "first", the
    // two paragraphs and "last", CR LF between).
    void theParagraphIndexHoldsAfterEditsThatLeaveStartsToMeet_data()
    {
        QTest::addColumn<Edits>("edits");
        const QString words = QStringLiteral("new words ");
        const QString longWord = QStringLiteral("longerwordwithoutspaces");
        QTest::newRow("a start already passed") << Edits{{38854, 271, {}, 18874, true},
                                                         {13432, 331, {}, 2802, false},
                                                         {32234, 0, words, 16393, false},
                                                         {792, 204, {}, 577, false},
                                                         {237, 0, longWord, 39103, true},
                                                         {1771, 297, {}, 27884, true},
                                                         {27758, 0, QStringLiteral(" "), 13299, false}};
        QTest::newRow("the starts of two edits") << Edits{{28816, 0, QStringLiteral(" "), 7853, true},
                                                          {24794, 0, words, 19399, false},
                                                          {17525, 0, QStringLiteral(" "), 18673, false},
                                                          {7477, 0, words, 19232, true}};
    }
    void theParagraphIndexHoldsAfterEditsThatLeaveStartsToMeet()
    {
        QFETCH(Edits, edits);
        const QString paragraph = QStringLiteral("lorem ipsum dolor sit amet consectetur ").repeated(600);
        WrappedLine wrapped(paragraph + QStringLiteral("\n") + paragraph);
        TTextStore &store = wrapped.store;
        TWrap &wrap = wrapped.wrap;
        for (qsizetype i = 0; i < edits.size(); ++i) {
            const Edit &edit = edits.at(i);
            const std::string inserted = edit.inserted.toStdString();
            const auto at = std::size_t(edit.at);
            store.remove(at, std::size_t(edit.removed));
            store.insert(at, inserted);
            wrap.textChanged(at, std::size_t(edit.removed), inserted.size());
            const auto near = std::size_t(edit.near);
            wrap.rowAt(near);
            if (edit.advance)
                wrap.advance(near, std::chrono::steady_clock::time_point::max());
            else
                wrap.reach(near);
            const QString fault = indexFault(store, wrap);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("edit %1: %2").arg(i).arg(fault)));
        }
    }

    // After any run of edits, with the index carried now here and now there
    // as painting and the background do, every paragraph's index holds only
    // row starts of the whole paragraph, in order, for the paragraph the
    // store now holds at that place.
    void theParagraphIndexHoldsAfterRandomEdits_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {11u, 12u, 13u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void theParagraphIndexHoldsAfterRandomEdits()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QString paragraph = QStringLiteral("lorem ipsum dolor sit amet consectetur ").repeated(600);
        WrappedLine wrapped(paragraph + QStringLiteral("\n") + paragraph);
        TTextStore &store = wrapped.store;
        TWrap &wrap = wrapped.wrap;
        const std::string_view pieces[] = {"x", "new words ", "\r\n", "longerwordwithoutspaces", " "};
        std::size_t starts = 0;
        for (int edit = 0; edit < 120; ++edit) {
            // A place on a character of plain ASCII, never inside a CR LF.
            std::size_t at = std::size_t(random.bounded(int(store.size() + 1)));
            while (at > 0 && at < store.size() && store.at(at) == '\n')
                --at;
            if (random.bounded(3) == 0 && at < store.size()) {
                std::size_t length = std::min<std::size_t>(store.size() - at, std::size_t(random.bounded(1, 400)));
                while (at + length < store.size() && store.at(at + length) == '\n')
                    ++length;
                if (at + length > at && store.at(at + length - 1) == '\r')
                    ++length;
                store.remove(at, length);
                wrap.textChanged(at, length, 0);
            } else {
                const std::string_view bytes = pieces[random.bounded(int(std::size(pieces)))];
                store.insert(at, bytes);
                wrap.textChanged(at, 0, bytes.size());
            }
            // What a paint near a place and the background far off do.
            const std::size_t near = std::size_t(random.bounded(int(store.size() + 1)));
            wrap.rowAt(near);
            if (random.bounded(2))
                wrap.reach(near);
            else
                wrap.advance(near, std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
            if (edit % 10 != 9)
                continue;
            const QString fault = indexFault(store, wrap, &starts);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("edit %1: %2").arg(edit).arg(fault)));
        }
        // The run carried indexes far: it checked many row starts.
        QVERIFY2(starts > 100, qPrintable(QString::number(starts)));
    }
};

QTEST_MAIN(TestWrap)
#include "tst_wrap.moc"
