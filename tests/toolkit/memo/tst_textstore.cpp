// The memo's text store: UTF-8 with CR LF breaks, edited in place, and an
// index that must agree with a plain scan of the bytes after any edits.
#include "TextStore.h"

#include <QtTest>

#include <random>

namespace {

// What the index answers, worked out the slow way from the bytes.
struct Reference {
    std::string bytes;

    std::size_t unitsBefore(std::size_t position) const { return unitsBetween(0, position); }
    // A character is one UTF-16 unit, or two when its UTF-8 takes four bytes.
    std::size_t unitsBetween(std::size_t from, std::size_t to) const
    {
        std::size_t units = 0;
        for (std::size_t i = from; i < to; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if ((byte & 0xC0) != 0x80)
                units += byte >= 0xF0 ? 2 : 1;
        }
        return units;
    }
    std::vector<std::size_t> lineStarts() const
    {
        std::vector<std::size_t> starts{0};
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n')
                starts.push_back(i + 1);
        return starts;
    }
    // The edit point at or before position: a character start outside a CR LF.
    std::size_t editPointAt(std::size_t position) const
    {
        while (position > 0 && position < bytes.size()
               && ((static_cast<unsigned char>(bytes[position]) & 0xC0) == 0x80 || bytes[position] == '\n'))
            --position;
        return position;
    }
    // Character starts outside a CR LF: where an edit may happen.
    std::vector<std::size_t> editPoints() const
    {
        std::vector<std::size_t> points;
        for (std::size_t i = 0; i <= bytes.size(); ++i) {
            if (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80)
                continue;
            if (i > 0 && i < bytes.size() && bytes[i] == '\n')
                continue;
            points.push_back(i);
        }
        return points;
    }
};

void compareWithReference(const TTextStore &store, const Reference &ref)
{
    QCOMPARE(store.size(), ref.bytes.size());
    // Read through any pieces still aside first; the view folds them in.
    QVERIFY(store.bytes(0, store.size()) == ref.bytes);
    QCOMPARE(store.units(), ref.unitsBefore(ref.bytes.size()));
    const std::vector<std::size_t> starts = ref.lineStarts();
    QCOMPARE(store.lineCount(), starts.size());
    for (std::size_t line = 0; line < starts.size(); ++line) {
        QCOMPARE(store.lineStart(line), starts[line]);
        QCOMPARE(store.lineEnd(line), line + 1 < starts.size() ? starts[line + 1] - 2 : ref.bytes.size());
    }
    // Every character start of a small text, a sample of a large one.
    const std::vector<std::size_t> points = ref.editPoints();
    const std::size_t step = std::max<std::size_t>(1, points.size() / 3000);
    std::size_t scanned = 0;
    std::size_t units = 0;
    std::size_t lines = 0;
    for (std::size_t i = 0; i < points.size(); i += step) {
        const std::size_t p = points[i];
        units += ref.unitsBetween(scanned, p);
        lines += std::size_t(
            std::count(ref.bytes.begin() + std::ptrdiff_t(scanned), ref.bytes.begin() + std::ptrdiff_t(p), '\n'));
        scanned = p;
        QCOMPARE(store.unitsBefore(p), units);
        QCOMPARE(store.byteAtUnits(units), p);
        QCOMPARE(store.lineOf(p), lines);
    }
    QVERIFY(store.view() == ref.bytes);
}

// Limits at which a text of a few bytes already puts edits aside: any edit
// more than two bytes from the gap, an insert of eight bytes or more goes in
// whole, and at most three pieces wait.
constexpr TTextStore::TLimits kTinyLimits{2, 8, 3};

// Runs edits written "i5:XY" (insert XY at 5) and "r3:4" (remove 4 bytes
// at 3).
void runEdits(TTextStore &store, const QStringList &edits)
{
    for (const QString &edit : edits) {
        const qsizetype colon = edit.indexOf(QLatin1Char(':'));
        const auto at = std::size_t(edit.mid(1, colon - 1).toULongLong());
        const QString rest = edit.mid(colon + 1);
        if (edit.startsWith(QLatin1Char('i')))
            store.insert(at, rest.toStdString());
        else
            store.remove(at, std::size_t(rest.toULongLong()));
    }
}

QString sampleText(const QString &unit, int repeats)
{
    return unit.repeated(repeats);
}

} // namespace

class TestTextStore : public QObject
{
    Q_OBJECT

private slots:
    void encodingMakesCrLfBreaksAndReplacesLoneSurrogates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("LF") << "a\nb" << QByteArray("a\r\nb");
        QTest::newRow("CR LF") << "a\r\nb" << QByteArray("a\r\nb");
        QTest::newRow("lone CR") << "a\rb" << QByteArray("a\r\nb");
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << QByteArray("a\r\n\r\nb");
        QTest::newRow("two-byte") << "é" << QByteArray("\xC3\xA9");
        QTest::newRow("surrogate pair") << "😀" << QByteArray("\xF0\x9F\x98\x80");
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + "x" << QByteArray("\xEF\xBF\xBDx");
        QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) << QByteArray("\xEF\xBF\xBD");
        QTest::newRow("NUL kept") << QString("a") + QChar(0) + "b" << QByteArray("a\0b", 3);
    }
    void encodingMakesCrLfBreaksAndReplacesLoneSurrogates()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(QByteArray::fromStdString(TTextStore::encode(text)), bytes);
        TTextStore store;
        store.setText(text);
        QCOMPARE(QByteArray(store.view().data(), qsizetype(store.size())), bytes);
    }

    // The store vouches for its bytes to the engine only while every piece
    // it took was valid UTF-8.
    void storeKnowsWhetherItsBytesAreValidUtf8()
    {
        TTextStore store;
        QVERIFY(store.knownValidUtf8());
        store.setText(QStringLiteral("ab\u00E9"));
        store.insert(2, TTextStore::encode(QStringLiteral("\u20AC")));
        QVERIFY(store.knownValidUtf8());
        store.insert(0, "\xC3");
        QVERIFY(!store.knownValidUtf8());
        store.remove(0, 1);
        QVERIFY(!store.knownValidUtf8());
        store.setText(QStringLiteral("new"));
        QVERIFY(store.knownValidUtf8());
    }

    // U+FEFF is a character of the text wherever it stands, a range's start
    // too; only UTF-8 another program sends may begin with a byte order
    // mark, which is not.
    void aZeroWidthNoBreakSpaceIsACharacter()
    {
        TTextStore store;
        const QString text = QChar(0xFEFF) + QString("a") + QChar(0xFEFF) + "b";
        store.setText(text);
        QCOMPARE(store.text(0, store.size()), text);
        QCOMPARE(store.text(4, store.size()), QChar(0xFEFF) + QString("b"));
        QCOMPARE(store.units(), std::size_t(4));
        QCOMPARE(TTextStore::encodeUtf8("\xEF\xBB\xBF" "a\xEF\xBB\xBF"), std::string("a\xEF\xBB\xBF"));
    }

    void settingTheSameTextChangesNothing()
    {
        TTextStore store;
        QVERIFY(!store.setText(u""));
        QVERIFY(store.setText(u"a\nb"));
        QVERIFY(!store.setText(u"a\r\nb"));
        QVERIFY(store.setText(u"a\r\nc"));
    }

    // Random edits, checked after each batch against a plain string: the
    // index spans many blocks, which edits grow, split, empty and join.
    void indexAgreesWithAPlainScanAfterEdits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("inserts");
        QTest::addColumn<bool>("aside"); // edits put aside into pieces, which the gap folds in now and then
        QTest::newRow("empty") << QString() << QStringList{"a", "\n", "é", "xyz\nuvw"} << false;
        QTest::newRow("short lines") << sampleText("a short line\n", 3000) << QStringList{"b", "\r\n", "😀"} << false;
        QTest::newRow("one long line") << sampleText("x", 70000) << QStringList{"y", "é", "\n"} << false;
        QTest::newRow("other scripts") << sampleText("日本語の行😀 ", 8000) + "\n" + sampleText("العربية ", 3000)
                                       << QStringList{"ह", "👍🏽", "\n\n", "é"} << false;
        QTest::newRow("empty lines") << sampleText("\n", 9000) << QStringList{"\n", "a"} << false;
        QTest::newRow("short lines, edits aside")
            << sampleText("a short line\n", 3000) << QStringList{"b", "\r\n", "😀"} << true;
        QTest::newRow("other scripts, edits aside")
            << sampleText("日本語の行😀 ", 8000) + "\n" + sampleText("العربية ", 3000)
            << QStringList{"ह", "👍🏽", "\n\n", "é"} << true;
    }
    void indexAgreesWithAPlainScanAfterEdits()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, inserts);
        QFETCH(bool, aside);
        TTextStore store(aside ? kTinyLimits : TTextStore::TLimits{});
        store.setText(text);
        // The texts have LF breaks only.
        Reference ref{QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n")).toUtf8().toStdString()};
        compareWithReference(store, ref);

        std::mt19937 random(1234);
        for (int batch = 0; batch < 6; ++batch) {
            for (int edit = 0; edit < 40; ++edit) {
                const std::size_t at = ref.editPointAt(random() % (ref.bytes.size() + 1));
                if (random() % 3 == 0 && at < ref.bytes.size()) {
                    // Removes up to a few blocks' worth, sometimes much more.
                    const std::size_t reach = batch == 3 ? 50000 : 3000;
                    const std::size_t end
                        = std::max(at, ref.editPointAt(std::min(ref.bytes.size(), at + random() % reach)));
                    store.remove(at, end - at);
                    ref.bytes.erase(at, end - at);
                } else {
                    QString inserted = inserts[int(random() % inserts.size())];
                    if (random() % 5 == 0)
                        inserted = inserted.repeated(3000); // grows a block past its limit
                    const std::string bytes = TTextStore::encode(inserted);
                    store.insert(at, bytes);
                    ref.bytes.insert(at, bytes);
                }
                if (aside && random() % 8 == 0)
                    store.prepareEditAt(at, random() % 20000);
            }
            compareWithReference(store, ref);
        }
    }

    // A large text lives in mapped memory, whose gap is given back to the
    // system each time it moves; the pages that come back are zeroed and
    // must be written before they are read as text.
    void farEditsOnALargeTextKeepEveryByte()
    {
        TTextStore store;
        std::string ref(std::size_t(9) << 20, 'a');
        for (std::size_t i = 0; i < ref.size(); i += 97)
            ref[i] = ' ';
        store.setText(QString::fromLatin1(ref));
        const std::string big(100000, 'z');
        // Where each edit goes, in thousandths of the text.
        const std::pair<int, std::string_view> edits[]
            = {{0, "x"}, {1000, "y"}, {1, big}, {500, "w"}, {0, big}, {1000, "e"}};
        for (const auto &[at, bytes] : edits) {
            const std::size_t p = ref.size() * std::size_t(at) / 1000;
            store.insert(p, bytes);
            ref.insert(p, bytes);
            const std::size_t cut = p > 80000 ? p - 75000 : p + bytes.size() + 1000;
            store.remove(cut, 70000);
            ref.erase(cut, 70000);
        }
        QVERIFY(store.bytes(0, store.size()) == ref);
    }

    // Bringing the gap to a far place a slice at a time keeps every byte,
    // takes as many slices as the distance needs, and an edit there after
    // it lands where it should.
    void theGapComesToAnEditsPlaceInSlices()
    {
        TTextStore store;
        store.setText(QString(10000, QLatin1Char('a')) + QStringLiteral("b") + QString(10000, QLatin1Char('c')));
        int slices = 1;
        while (!store.prepareEditAt(10000, 3000))
            ++slices;
        QCOMPARE(slices, 4); // 10,001 bytes back from the end, 3,000 at a time
        QVERIFY(store.prepareEditAt(10000, 3000));
        store.insert(10000, "X");
        QCOMPARE(store.bytes(9998, 10004), std::string("aaXbcc"));
        QCOMPARE(store.size(), std::size_t(20002));
        QCOMPARE(store.bytes(0, 9998), std::string(9998, 'a'));
    }

    void positionsInsideACharacterOrPastTheEnd()
    {
        TTextStore store;
        store.setText(u"a😀b");
        QCOMPARE(store.byteAtUnits(2), std::size_t(1)); // between the surrogates: the character's start
        QCOMPARE(store.byteAtUnits(3), std::size_t(5));
        QCOMPARE(store.byteAtUnits(99), store.size());
        QCOMPARE(store.unitsBefore(99), std::size_t(4));
        QCOMPARE(store.lineStart(5), store.size());
    }

    void piecesSpanTheGap()
    {
        TTextStore store;
        store.setText(u"abcdef");
        store.insert(3, "XY"); // the gap now follows XY
        std::string joined;
        store.forEachPiece(1, 7, [&](const char *p, std::size_t n) { joined.append(p, n); });
        QCOMPARE(joined, std::string("bcXYde"));
        QCOMPARE(store.bytes(0, 8), std::string("abcXYdef"));
        QCOMPARE(store.text(2, 6), QString("cXYd"));
    }

    // Edits far from the gap, and edits touching what they put aside, on
    // the alphabet with the gap at its end.
    void editsAsideReadAsTheTextTheyMake_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("aside"); // pieces still waiting for the gap
        QTest::newRow("an insert at a piece's end")
            << QStringList{"i5:X", "i6:Y"} << "abcdeXYfghijklmnopqrstuvwxyz" << 1;
        QTest::newRow("an insert at a piece's start")
            << QStringList{"i5:X", "i5:Y"} << "abcdeYXfghijklmnopqrstuvwxyz" << 1;
        QTest::newRow("an insert inside a piece")
            << QStringList{"i5:XZ", "i6:Y"} << "abcdeXYZfghijklmnopqrstuvwxyz" << 1;
        QTest::newRow("a removal inside a piece")
            << QStringList{"i5:HELLO", "r6:3"} << "abcdeHOfghijklmnopqrstuvwxyz" << 1;
        QTest::newRow("a removal over text and a piece's start")
            << QStringList{"i5:XYZ", "r3:4"} << "abcZfghijklmnopqrstuvwxyz" << 1;
        QTest::newRow("a removal over a piece's end and text")
            << QStringList{"i5:XYZ", "r7:3"} << "abcdeXYhijklmnopqrstuvwxyz" << 1;
        QTest::newRow("a removal over two pieces and the text between")
            << QStringList{"i5:X", "i12:Y", "r4:10"} << "abcdmnopqrstuvwxyz" << 1;
        QTest::newRow("a removal of a whole piece") << QStringList{"i5:X", "r5:1"} << "abcdefghijklmnopqrstuvwxyz" << 0;
        QTest::newRow("a removal put aside, then an insert there")
            << QStringList{"r10:5", "i10:KL"} << "abcdefghijKLpqrstuvwxyz" << 1;
        QTest::newRow("an insert at the gap while a piece waits")
            << QStringList{"i5:X", "i27:!"} << "abcdeXfghijklmnopqrstuvwxyz!" << 1;
        QTest::newRow("an edit just after a piece, a piece of its own")
            << QStringList{"i5:X", "i8:Y", "r7:1"} << "abcdeXfYhijklmnopqrstuvwxyz" << 2;
        QTest::newRow("a large insert at a piece folds it in")
            << QStringList{"i5:X", "i6:12345678"} << "abcdeX12345678fghijklmnopqrstuvwxyz" << 0;
        QTest::newRow("more pieces than may wait")
            << QStringList{"i1:A", "i4:B", "i7:C", "i10:D", "i13:E"} << "aAbcBdeCfgDhiEjklmnopqrstuvwxyz" << 3;
    }
    void editsAsideReadAsTheTextTheyMake()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, expected);
        QFETCH(int, aside);
        TTextStore store(kTinyLimits);
        store.setText(u"abcdefghijklmnopqrstuvwxyz");
        runEdits(store, edits);
        QCOMPARE(store.piecesAside(), std::size_t(aside));
        const std::string bytes = expected.toStdString();
        QCOMPARE(store.size(), bytes.size());
        QCOMPARE(store.bytes(0, store.size()), bytes);
        QCOMPARE(store.text(2, store.size() - 2), expected.mid(2, expected.size() - 4));
        std::string read;
        for (std::size_t i = 0; i < store.size(); ++i)
            read += store.at(i);
        QCOMPARE(read, bytes);
        QCOMPARE(store.units(), bytes.size());
        QCOMPARE(store.byteAtUnits(7), std::size_t(7));
        QVERIFY(store.view() == bytes);
        // Nothing waits aside, and the gap is at one end of the one run.
        QVERIFY(store.editIsFreeAt(0) || store.editIsFreeAt(store.size()));
    }

    // Text that comes in pieces while edits wait aside lands where the text
    // has it, pieces before and after included; one given up leaves the text
    // with its pieces as it read.
    void anInsertionInPiecesMeetsEditsAside_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("replaced");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QString>("expected");
        // "i5:X" and "i20:Y" wait aside: "abcdeXfghijklmnopqrsYtuvwxyz".
        QTest::newRow("between the pieces") << 10 << 0 << true << "abcdeXfghi123456jklmnopqrsYtuvwxyz";
        QTest::newRow("over a piece") << 4 << 3 << true << "abcd123456ghijklmnopqrsYtuvwxyz";
        QTest::newRow("after both") << 27 << 1 << true << "abcdeXfghijklmnopqrsYtuvwxy123456";
        QTest::newRow("given up") << 10 << 2 << false << "abcdeXfghijklmnopqrsYtuvwxyz";
    }
    void anInsertionInPiecesMeetsEditsAside()
    {
        QFETCH(int, position);
        QFETCH(int, replaced);
        QFETCH(bool, finished);
        QFETCH(QString, expected);
        TTextStore store(kTinyLimits);
        store.setText(u"abcdefghijklmnopqrstuvwxyz");
        runEdits(store, {"i5:X", "i20:Y"});
        QCOMPARE(store.piecesAside(), std::size_t(2));
        store.beginInsertion(std::size_t(position));
        store.expectInsertion(4);
        store.appendToInsertion("123");
        store.appendToInsertion("456");
        // Read while open: the text is still the old one.
        QCOMPARE(store.bytes(0, store.size()), std::string("abcdeXfghijklmnopqrsYtuvwxyz"));
        if (finished)
            store.finishInsertion(std::size_t(replaced));
        else
            store.cancelInsertion();
        const std::string bytes = expected.toStdString();
        QCOMPARE(store.bytes(0, store.size()), bytes);
        QCOMPARE(store.units(), bytes.size());
        QCOMPARE(store.lineCount(), std::size_t(1));
        QVERIFY(store.view() == bytes);
    }

    // What is put aside waits for the gap: the background steps bring it to
    // the piece a slice at a time and fold it in, then go on to the caret;
    // the view folds in whatever is still waiting.
    void piecesAsideAreFoldedInByTheGap()
    {
        TTextStore store({100, 1000, 16});
        store.setText(QString(10000, QLatin1Char('a')) + QStringLiteral("b") + QString(10000, QLatin1Char('c')));
        store.insert(5000, "X");
        QVERIFY(!store.editIsFreeAt(20002));
        int slices = 1;
        while (!store.prepareEditAt(15000, 3000) && slices < 100)
            ++slices;
        // Back from 20,001 to 5,000 in six, the fold, on to 15,000 in four.
        QCOMPARE(slices, 10);
        QCOMPARE(store.bytes(4998, 5003), std::string("aaXaa"));
        store.insert(15000, "Y");
        QVERIFY(store.editIsFreeAt(15001));

        store.insert(100, "Z");
        store.remove(19000, 5);
        QVERIFY(!store.editIsFreeAt(15001));
        const std::string_view view = store.view();
        QCOMPARE(view.size(), std::size_t(19999));
        QCOMPARE(view.substr(99, 3), std::string_view("aZa"));
        QCOMPARE(view.substr(5000, 3), std::string_view("aXa"));
        QCOMPARE(view.substr(14999, 4), std::string_view("ccYc"));
        QCOMPARE(view.substr(18990), std::string_view(std::string(1009, 'c')));
        // From the gap at 15,001 up to the last piece and down to the start
        // moves fewer bytes than down to the first and up to the end.
        QVERIFY(store.editIsFreeAt(0));

        // From the start, a piece near the end is folded on the way there.
        store.insert(19990, "W");
        QVERIFY(store.view().substr(19989, 3) == "cWc");
        QVERIFY(store.editIsFreeAt(20000));
    }

    // A piece's bytes are checked as they come in, like any others.
    void badBytesAsideAreKnown()
    {
        TTextStore store(kTinyLimits);
        store.setText(u"abcdefghijklmnopqrstuvwxyz");
        store.insert(3, "é");
        QVERIFY(store.knownValidUtf8());
        store.insert(10, "\xFF");
        QVERIFY(!store.knownValidUtf8());
        store.view();
        QVERIFY(!store.knownValidUtf8());
    }

    // A piece's bytes count in the memory held until they are folded in.
    void piecesAsideCountInTheMemoryHeld()
    {
        TTextStore store;
        store.setText(sampleText("0123456789abcdef\n", 1 << 18)); // 4.5 MiB, the gap at its end
        const std::size_t loaded = store.memoryUsed();
        store.insert(10, std::string(500000, 'x'));
        QVERIFY(!store.editIsFreeAt(500010));
        QVERIFY2(store.memoryUsed() >= loaded + 500000, qPrintable(QString::number(store.memoryUsed())));
        store.view();
        QVERIFY2(store.memoryUsed() < store.size() * 9 / 8 + 65536, qPrintable(QString::number(store.memoryUsed())));
    }

    // The memo holds the subject once; a removal does not keep the old
    // text's memory, and the gap stays small next to the text.
    void memoryStaysCloseToTheTextSize()
    {
        TTextStore store;
        const QString text = sampleText("0123456789abcdef\n", 1 << 18); // 4.5 MiB
        store.setText(text);
        QVERIFY2(store.memoryUsed() < store.size() * 9 / 8 + 65536, qPrintable(QString::number(store.memoryUsed())));
        store.insert(store.size() / 2, "x");
        QVERIFY(store.memoryUsed() < store.size() * 9 / 8 + 65536);
        store.remove(100, store.size() - 200);
        QVERIFY2(store.memoryUsed() < (std::size_t(1) << 20) + 65536, qPrintable(QString::number(store.memoryUsed())));
    }
};

QTEST_APPLESS_MAIN(TestTextStore)
#include "tst_textstore.moc"
