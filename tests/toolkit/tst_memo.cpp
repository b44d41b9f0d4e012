// The memo's text with CR LF line breaks and its selection in UTF-16 units.
#include "Memo.h"
#include "TextCodec.h"

#include <QtTest>

using Span = QPair<qsizetype, qsizetype>;

// Each test builds its own memo, fills it by SetText or by an insertion, and reads it back as
// UTF-16, UTF-8 or a selection. Qt's document counts a line break as one position and the memo's
// interface as two, so positions after a break differ between the two.
class TestMemo : public QObject
{
    Q_OBJECT

private slots:
    void textHasCrLfBreaksAndNothingAdded_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("LF") << "ab\ncd" << "ab\r\ncd";
        QTest::newRow("CR LF") << "ab\r\ncd" << "ab\r\ncd";
        QTest::newRow("lone CR") << "ab\rcd" << "ab\r\ncd";
        QTest::newRow("trailing break") << "ab\n" << "ab\r\n";
        QTest::newRow("empty lines") << "\n\n" << "\r\n\r\n";
        // QPlainTextEdit::toPlainText turns this character into an ordinary space, so the memo's
        // text can't simply be taken from there.
        QTest::newRow("no-break space kept") << "a\u00A0b" << "a\u00A0b";
        // Joined from parts, because a plain literal would end at the NUL.
        QTest::newRow("NUL kept") << QString("a") + QChar(0) + "b" << QString("a") + QChar(0) + "b";
        QTest::newRow("empty") << "" << "";
    }
    void textHasCrLfBreaksAndNothingAdded()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        TMemo memo;
        memo.insertPlainText(typed); // as a paste does
        QCOMPARE(memo.Text(), text);
        QCOMPARE(memo.TextUtf8(), textcodec::toUtf8(text));
    }

    // A large text is read in two halves at once, each written into its own
    // part of the output; whatever the text, the halves must meet exactly.
    void largeTextIsReadWhole_data()
    {
        QTest::addColumn<QString>("text");
        const auto lines = [](const QString &line, int count) {
            QString text;
            // The running number makes each line different, so a line lost, repeated or swapped
            // where the halves meet shows.
            for (int i = 0; i < count; ++i)
                text += line + QString::number(i) + "\r\n";
            return text;
        };
        QTest::newRow("ASCII lines") << lines("a plain log line, number ", 40000);
        QTest::newRow("other scripts") << lines("日本語の行😀 ", 150000);
        // The later lines take far more bytes per unit than the first: their fixed start is 8
        // units but 20 bytes, so a size judged from the beginning falls short.
        QTest::newRow("ASCII first, other scripts after, more than guessed")
            << lines("plain ", 2000) + lines("日本語の行😀 ", 150000);
        QTest::newRow("one long line") << QString(1 << 21, QLatin1Char('x')) + "é";
        QTest::newRow("ends with a line break") << lines("é line ", 120000);
    }
    void largeTextIsReadWhole()
    {
        QFETCH(QString, text);
        TMemo memo;
        memo.SetText(text);
        // At 3145728 bytes this is longer than the result for the ASCII lines (1268890) and
        // shorter than that for the other scripts (4088890), so the string must both shrink and
        // grow; a leftover # fails the comparison.
        std::string reused(3 << 20, '#'); // the previous subject's memory
        memo.TextUtf8(reused);
        QCOMPARE(reused, textcodec::toUtf8(text));
    }

    void settingTheSameTextRaisesNoChange()
    {
        TMemo memo;
        memo.SetText("a\r\nb");
        // Attached after the first SetText, so that its change is not counted.
        QSignalSpy changes(&memo, &QPlainTextEdit::textChanged);
        memo.SetText("a\r\nb");
        QCOMPARE(changes.count(), 0);
        memo.SetText("a\r\nc");
        QCOMPARE(changes.count(), 1);
    }

    void selectionCountsUtf16UnitsOfCrLfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Span>("set");
        QTest::addColumn<QString>("selected");
        QTest::newRow("first line") << "ab\r\ncd" << Span{1, 1} << "b";
        QTest::newRow("second line") << "ab\r\ncd" << Span{4, 2} << "cd";
        QTest::newRow("across the break") << "ab\r\ncd" << Span{1, 4} << "b\nc";
        // Two breaks come before the x, so unit 6 of the memo's text is position 4 in Qt's
        // document.
        QTest::newRow("third line") << "a\r\n\r\nxyz" << Span{6, 2} << "yz";
        QTest::newRow("surrogate pair counts two") << "😀b\r\nc" << Span{2, 4} << "b\nc";
        QTest::newRow("past the end stops at the end") << "ab" << Span{1, 10} << "b";
    }
    void selectionCountsUtf16UnitsOfCrLfText()
    {
        QFETCH(QString, text);
        QFETCH(Span, set);
        QFETCH(QString, selected);
        TMemo memo;
        memo.SetText(text);
        memo.SetSelStart(set.first);
        // Setting the start must also drop any selection, leaving only a caret.
        QCOMPARE(memo.SelLength(), 0);
        memo.SetSelLength(set.second);
        // Qt gives a selected line break as U+2029, one character instead of CR LF.
        QCOMPARE(memo.textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n')), selected);
        QCOMPARE(memo.SelStart(), set.first);
    }

    void selLengthKeepsTheLowerEnd()
    {
        TMemo memo;
        memo.SetText("abc\r\ndef");
        QTextCursor cursor = memo.textCursor();
        // Positions in Qt's document: 6 lies between e and f, which is 7 in CR LF text, so the
        // length below is 7 - 2 = 5.
        cursor.setPosition(6);
        cursor.setPosition(2, QTextCursor::KeepAnchor); // selected backwards
        memo.setTextCursor(cursor);
        QCOMPARE(memo.SelStart(), 2);
        QCOMPARE(memo.SelLength(), 5);
        memo.SetSelLength(0);
        QCOMPARE(memo.SelStart(), 2);
        QCOMPARE(memo.SelLength(), 0);
    }
};

// The memo is a widget and needs the application object that this macro creates.
QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
