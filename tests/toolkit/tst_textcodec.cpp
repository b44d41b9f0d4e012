// UTF-16 to UTF-8 and back, and byte positions counted in UTF-16 units.
#include "TextCodec.h"

#include <QtTest>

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
        QTest::newRow("NUL") << QString(QChar(0)) + "x";
        QTest::newRow("empty") << "";
        QTest::newRow("long ASCII run, then more") << QString(9000, QLatin1Char('a')) + "é" + QString(13, 'b');
        QTest::newRow("pair across an encoding block") << QString(4095, QLatin1Char('a')) + "😀" + "z";
    }
    void toUtf8MatchesQt()
    {
        QFETCH(QString, text);
        QCOMPARE(QByteArray::fromStdString(textcodec::toUtf8(text)), text.toUtf8());
        QCOMPARE(textcodec::fromUtf8(textcodec::toUtf8(text)), text);
    }

    void loneSurrogatesBecomeReplacementCharacters()
    {
        const QString text = QString(QChar(0xD800)) + "a" + QChar(0xDC00);
        QCOMPARE(textcodec::toUtf8(text), std::string("\xEF\xBF\xBD" "a" "\xEF\xBF\xBD"));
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
        QTest::newRow("mixed, longer than a word") << QString("aé😀b€cdefghij😀").toUtf8() << 16;
    }
    void utf16LengthCountsUnits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, units);
        QCOMPARE(textcodec::utf16Length(bytes.toStdString()), std::size_t(units));
    }
};

QTEST_APPLESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
