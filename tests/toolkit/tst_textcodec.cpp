// UTF-16 to UTF-8 and back, and byte positions counted in UTF-16 units.
#include "TextCodec.h"

#include <QtTest>

// Checks the textcodec functions against Qt's own conversions and against byte strings written out
// by hand. Qt Test pairs each test with the function of the same name ending in _data, runs it
// once for each row there, and QFETCH reads the row's columns by name and type. The tests share no
// state, so their order doesn't matter. Rows are chosen for the places where a fast path or a
// block can go wrong: runs of eight, long texts, NULs and surrogate pairs.
class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    void toUtf8MatchesQt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << "abc\r\n";
        QTest::newRow("two and three bytes") << "héllo €";
        QTest::newRow("outside the BMP") << "a😀b";
        // Built from a QChar because a plain literal would end at the NUL.
        QTest::newRow("NUL") << QString(QChar(0)) + "x";
        QTest::newRow("empty") << "";
        QTest::newRow("long ASCII run, then more") << QString(9000, QLatin1Char('a')) + "é" + QString(13, 'b');
        // The 4095 letters put the emoji's high half at index 4095 and its low half at 4096, on
        // either side of a 4096-unit boundary.
        QTest::newRow("pair across an encoding block") << QString(4095, QLatin1Char('a')) + "😀" + "z";
    }
    void toUtf8MatchesQt()
    {
        QFETCH(QString, text);
        QCOMPARE(QByteArray::fromStdString(textcodec::toUtf8(text)), text.toUtf8());
        // The round trip holds because no row has a lone surrogate; one would come back as U+FFFD.
        QCOMPARE(textcodec::fromUtf8(textcodec::toUtf8(text)), text);
    }

    void loneSurrogatesBecomeReplacementCharacters()
    {
        // The "a" keeps the halves apart; side by side, D800 and DC00 would be a valid pair,
        // U+10000.
        const QString text = QString(QChar(0xD800)) + "a" + QChar(0xDC00);
        // The literal is split because "a" is a hex digit and would otherwise be read as part of
        // the \xBD escape.
        QCOMPARE(textcodec::toUtf8(text), std::string("\xEF\xBF\xBD"
                                                      "a"
                                                      "\xEF\xBF\xBD"));
        // One unit each way, so positions after them still agree with the memo.
        QCOMPARE(textcodec::utf16Length(textcodec::toUtf8(text)), std::size_t(text.size()));
    }

    void paragraphSeparatorsStayAsTheyAre()
    {
        // The memo writes its own CR LF between lines; a separator inside a
        // text is a character like any other.
        const QString text = QString("ab") + QChar(0x2029) + "é" + QChar(0x2029);
        QCOMPARE(textcodec::toUtf8(text), text.toUtf8().toStdString());
    }

    // The memo's form: every CR, LF and CR LF becomes CR LF, wherever it
    // falls in the runs of ASCII that are encoded eight units at a time.
    void lineBreaksBecomeCrLf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("LF") << "ab\ncd" << QByteArray("ab\r\ncd");
        QTest::newRow("CR LF") << "ab\r\ncd" << QByteArray("ab\r\ncd");
        QTest::newRow("lone CR") << "ab\rcd" << QByteArray("ab\r\ncd");
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << QByteArray("a\r\n\r\nb");
        // The LF is at index 7, the last unit of the first eight.
        QTest::newRow("break late in a run of eight") << "abcdefg\nhijklmnop" << QByteArray("abcdefg\r\nhijklmnop");
        // The length is given because the bytes hold a NUL: 4 up to and including it, 9 letters,
        // then CR LF make 15.
        QTest::newRow("tabs and NUL kept") << QString("a\tb") + QChar(0) + "cdefghijk\n"
                                           << QByteArray("a\tb\0cdefghijk\r\n", 15);
        QTest::newRow("after other scripts")
            << "é😀\nabcdefgh\rx" << QByteArray("\xC3\xA9\xF0\x9F\x98\x80\r\nabcdefgh\r\nx");
        // The CR is the last unit, so there is no next one to look at for an LF.
        QTest::newRow("CR at the very end") << "abcdefgh\r" << QByteArray("abcdefgh\r\n");
    }
    void lineBreaksBecomeCrLf()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, stored);
        // With a null output the call only measures; the second call must then write exactly that
        // many bytes. "ab\ncd" is 5 units but needs 6 bytes.
        const std::size_t size = textcodec::encodeUtf8(text, nullptr, textcodec::TLineBreaks::CrLf);
        QCOMPARE(size, std::size_t(stored.size()));
        // The filler occurs in no expected text, so a byte left unwritten shows in the comparison.
        std::string out(size, '#');
        QCOMPARE(textcodec::encodeUtf8(text, out.data(), textcodec::TLineBreaks::CrLf), size);
        QCOMPARE(QByteArray::fromStdString(out), stored);
        // Kept as they are otherwise.
        QCOMPARE(QByteArray::fromStdString(textcodec::toUtf8(text)), text.toUtf8());
    }

    void skipUnitsStopsBeforeAHalfCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("bytes");
        QTest::newRow("ASCII") << "abc" << 2 << 2;
        QTest::newRow("past é") << "aéb" << 2 << 3;
        // "a" takes one unit and the emoji two, so two units would end between its halves; the
        // answer falls back to byte 1. Three units give 1 + 4 = 5 bytes.
        QTest::newRow("half an emoji stays before it") << "a😀b" << 2 << 1;
        QTest::newRow("whole emoji") << "a😀b" << 3 << 5;
        QTest::newRow("more than there is") << "ab" << 9 << 2;
    }
    void skipUnitsStopsBeforeAHalfCharacter()
    {
        QFETCH(QString, text);
        QFETCH(int, units);
        QFETCH(int, bytes);
        const QByteArray utf8 = text.toUtf8();
        // skipUnits reads through a callable, one byte at a time, so it needs no contiguous
        // buffer.
        const auto byteAt = [&](std::size_t i) { return utf8.at(qsizetype(i)); };
        QCOMPARE(textcodec::skipUnits(byteAt, 0, std::size_t(utf8.size()), std::size_t(units)), std::size_t(bytes));
    }

    void validUtf8IsWhatPcreAccepts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("nothing") << QByteArray() << true;
        QTest::newRow("ASCII past eight bytes") << QByteArray("abcdefghijklmnop\r\n") << true;
        QTest::newRow("two, three and four bytes") << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80") << true;
        QTest::newRow("the last code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
        QTest::newRow("a NUL") << QByteArray("a\0b", 3) << true;
        QTest::newRow("overlong NUL") << QByteArray("\xC0\x80") << false;
        // These bits spell U+002F, which fits in one byte; only the shortest form is valid.
        QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
        QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << false;
        // One past the last code point: the bits give 0x110000.
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("cut short at the end") << QByteArray("abcdefgh\xE2\x82") << false;
        // Eight ASCII bytes put the bad byte at index 8, just after a full run of eight.
        QTest::newRow("a lone continuation after ASCII") << QByteArray("abcdefgh\x80") << false;
        QTest::newRow("a lead byte of five") << QByteArray("\xF8\x88\x80\x80\x80") << false;
    }

    void validUtf8IsWhatPcreAccepts()
    {
        QFETCH(QByteArray, bytes);
        // The view carries its length, so the row with a NUL is checked past it.
        QTEST(textcodec::isValidUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size()))), "valid");
    }

    void utf16LengthCountsUnits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("units");
        QTest::newRow("ASCII") << QByteArray("abc") << 3;
        QTest::newRow("é") << QByteArray("\xC3\xA9") << 1;
        QTest::newRow("€") << QByteArray("\xE2\x82\xAC") << 1;
        QTest::newRow("😀 takes two") << QByteArray("\xF0\x9F\x98\x80") << 2;
        QTest::newRow("cut after a lead byte counts its character") << QByteArray("a\xC3") << 2;
        QTest::newRow("continuation bytes alone count nothing") << QByteArray("\xA9") << 0;
        // 1 + 1 + 2 + 1 + 1 for "aé😀b€", 8 for the letters and 2 for the last emoji make 16 units,
        // from 23 bytes.
        QTest::newRow("mixed, longer than a word") << QString("aé😀b€cdefghij😀").toUtf8() << 16;
    }
    void utf16LengthCountsUnits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, units);
        QCOMPARE(textcodec::utf16Length(bytes.toStdString()), std::size_t(units));
    }
};

// No application object is created, so a test added here can't rely on one, for instance for an
// event loop or widgets.
QTEST_APPLESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
