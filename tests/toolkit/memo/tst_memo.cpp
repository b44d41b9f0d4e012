// The subject box as a user and the window meet it: its text with CR LF
// breaks, its selection in UTF-16 units, and the keys, mouse, clipboard,
// input methods and accessibility a Linux text box has.
#include "AccessibilityBridge.h"
#include "Accessibility.h"
#include "Memo.h"
#include "ShownMemo.h"
#include "ModalBoxes.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using Span = QPair<qsizetype, qsizetype>;
// QtTest holds table values by their meta type. These declarations let keys and modifiers be used
// as columns.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Drops mime on the memo at a point, entering first as a drag does.
void drop(QWidget *viewport, const QPoint &at, const QMimeData &mime)
{
    // The event goes straight to the viewport, so Qt's own rule that a drop follows only an
    // accepted enter is not applied; the check on enter stands in for it. The point is in the
    // viewport's coordinates.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

Span selection(const TMemo &memo)
{
    // The start is the lower end whichever way the text was selected: anchor 6 and caret 2 give
    // {2, 4}. Tests that care about the direction compare CaretPosition() too.
    return {memo.SelStart(), memo.SelLength()};
}

} // namespace

// Positions in these tests count UTF-16 units with a line break as two: in "ab\r\ncd" the c is at
// 4 and the end at 6. SetSelection takes the anchor first and then the caret, while a Span is a
// start and a length unless its column says otherwise. Tests of text alone use a bare TMemo; those
// that need focus, layout or painting use ShownMemo.
class TestMemo : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the other slots, so the accessibility support is in place
    // before the first memo is asked for its interface.
    void initTestCase() { installAccessibility(); }

    void textHasCrLfBreaksAndNothingAdded_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // LF, CR LF and a lone CR each become one CR LF, and a CR LF in the input is not doubled.
        QTest::newRow("LF") << "ab\ncd" << "ab\r\ncd";
        QTest::newRow("CR LF") << "ab\r\ncd" << "ab\r\ncd";
        QTest::newRow("lone CR") << "ab\rcd" << "ab\r\ncd";
        // A break at the end stays a single break, with no second one added to close the last
        // line.
        QTest::newRow("trailing break") << "ab\n" << "ab\r\n";
        QTest::newRow("empty lines") << "\n\n" << "\r\n\r\n";
        // QTextDocument::toPlainText() would give an ordinary space here, so a memo that passed on
        // Qt's plain text would fail this row.
        QTest::newRow("no-break space kept") << "a\u00A0b" << "a\u00A0b";
        // The string is put together from pieces, since a literal passed as a C string would end
        // at the NUL.
        QTest::newRow("NUL kept") << QString("a") + QChar(0) + "b" << QString("a") + QChar(0) + "b";
        // Half a surrogate pair has no UTF-8 form. It is replaced in the text itself, so the
        // UTF-16 and the UTF-8 readings agree.
        QTest::newRow("lone surrogate as U+FFFD") << QString("a") + QChar(0xD800) + "b" << "a\uFFFDb";
        QTest::newRow("empty") << "" << "";
    }
    void textHasCrLfBreaksAndNothingAdded()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        TMemo memo;
        // The text goes in through the clipboard, so the conversion tested is the one pasting
        // makes.
        QGuiApplication::clipboard()->setText(typed);
        memo.Paste();
        QCOMPARE(memo.Text(), text);
        // The copy and the view have to hold the same bytes as the QString. Making a std::string
        // from the view uses its length, so a NUL inside does not cut the comparison short.
        QCOMPARE(memo.TextUtf8(), text.toUtf8().toStdString());
        QCOMPARE(std::string(memo.Utf8View()), text.toUtf8().toStdString());
    }

    void largeTextIsReadWhole_data()
    {
        QTest::addColumn<QString>("text");
        // The running number makes every line different, so a block that was lost, repeated or put
        // in the wrong place shows up in the comparison.
        const auto lines = [](const QString &line, int count) {
            QString text;
            for (int i = 0; i < count; ++i)
                text += line + QString::number(i) + "\r\n";
            return text;
        };
        // About 1.27 million bytes, with one byte to each UTF-16 unit.
        QTest::newRow("ASCII lines") << lines("a plain log line, number ", 40000);
        // Here bytes and units part: the fixed text of a line is 8 UTF-16 units and 20 bytes of
        // UTF-8, five characters of 3 bytes, an emoji of 4 and a space.
        QTest::newRow("other scripts") << lines("日本語の行😀 ", 150000);
        // A size guessed from the opening lines would count one byte per unit, and the later lines
        // need well over that. The buffer has to grow without losing what is already in it.
        QTest::newRow("ASCII first, other scripts after, more than guessed")
            << lines("plain ", 2000) + lines("日本語の行😀 ", 150000);
        // More than two million units without a line break, so reading cannot count on breaks to
        // divide the work. The last character takes two bytes, which makes 2097154 in all.
        QTest::newRow("one long line") << QString(1 << 21, QLatin1Char('x')) + "é";
        QTest::newRow("ends with a line break") << lines("é line ", 120000);
    }
    void largeTextIsReadWhole()
    {
        QFETCH(QString, text);
        TMemo memo;
        memo.SetText(text);
        // The old content is 3145728 bytes. Some rows are shorter, so left-over # signs would
        // show; the rows with 150000 lines are longer, about 4 million bytes, so the string has to
        // grow as well.
        std::string reused(3 << 20, '#'); // the previous subject's memory
        memo.TextUtf8(reused);
        QCOMPARE(reused, text.toUtf8().toStdString());
        QCOMPARE(memo.Text(), text);
    }

    // The engine searches the box's bytes where they are; while it holds
    // them, moving the caret far away leaves them in place until the text
    // changes, though the box otherwise brings its gap to the caret.
    void bytesLentToTheEngineStayPut()
    {
        // The a's end and the b's begin at byte 1048576, which gives the checks a known place in
        // the middle.
        const QString text = QString(1 << 20, QLatin1Char('a')) + QString(1 << 20, QLatin1Char('b'));
        ShownMemo shown(text);
        // The view is taken before the caret moves and is not asked for again, so the checks below
        // read through the same pointer.
        const std::string_view lent = shown.memo.Utf8View();
        shown.memo.SetSelStart(1000);
        shown.memo.SetSelLength(0);
        // This lets the event loop run, so that work the box has put off until later would happen
        // before the bytes are looked at.
        QTest::qWait(100);
        // Bytes 990 to 1009 lie around the new caret at 1000, where a gap moved there would break
        // the run of a's. The next check looks at the middle in the same way, and the last at the
        // whole text.
        QVERIFY(lent.substr(990, 20) == std::string(20, 'a'));
        QVERIFY(lent.substr((1 << 20) - 10, 20) == std::string(10, 'a') + std::string(10, 'b'));
        QVERIFY(lent == text.toStdString());
    }

    void settingTheSameTextRaisesNoChange()
    {
        TMemo memo;
        memo.SetText("a\r\nb");
        // The spy starts after the first SetText, so that change is not counted.
        QSignalSpy changes(&memo, &TMemo::textChanged);
        memo.SetText("a\r\nb");
        QCOMPARE(changes.count(), 0);
        memo.SetText("a\r\nc");
        QCOMPARE(changes.count(), 1);
    }

    void selectionCountsUtf16UnitsOfCrLfText_data()
    {
        QTest::addColumn<QString>("text");
        // "set" is what SelectRange is given, "got" what the memo reports afterwards. They differ
        // where an end is beyond the text or inside something that cannot be divided.
        QTest::addColumn<Span>("set");
        QTest::addColumn<Span>("got");
        QTest::addColumn<QString>("selected");
        QTest::newRow("first line") << "ab\r\ncd" << Span{1, 1} << Span{1, 1} << "b";
        QTest::newRow("second line") << "ab\r\ncd" << Span{4, 2} << Span{4, 2} << "cd";
        // Start 1 and length 4 cover b, CR, LF and c, so the break uses up two of the four.
        QTest::newRow("across the break") << "ab\r\ncd" << Span{1, 4} << Span{1, 4} << "b\r\nc";
        QTest::newRow("third line") << "a\r\n\r\nxyz" << Span{6, 2} << Span{6, 2} << "yz";
        // The emoji takes units 0 and 1, so b is at 2 and the selection ends at 6, the end of the
        // text.
        QTest::newRow("surrogate pair counts two") << "😀b\r\nc" << Span{2, 4} << Span{2, 4} << "b\r\nc";
        // 1 + 10 is past the end at 2, so the length is cut to 1; the call is not refused.
        QTest::newRow("past the end stops at the end") << "ab" << Span{1, 10} << Span{1, 1} << "b";
        // A match of \n\w+ starts at the LF: the whole break is selected.
        QTest::newRow("start inside a break") << "ab\r\ncd" << Span{3, 3} << Span{2, 4} << "\r\ncd";
        // The end falls at 3, between CR and LF, and moves out to 4, which makes the length 3.
        // Ends move outward so that what was asked for stays inside the selection.
        QTest::newRow("end inside a break") << "ab\r\ncd" << Span{1, 2} << Span{1, 3} << "b\r\n";
        QTest::newRow("end inside a surrogate pair") << "a😀b" << Span{0, 2} << Span{0, 3} << "a😀";
        // Unit 2 is the second half of the emoji, so the start moves back to 1. The end stays at
        // 4, and the length grows from 2 to 3.
        QTest::newRow("start inside a surrogate pair") << "a😀b" << Span{2, 2} << Span{1, 3} << "😀b";
    }
    void selectionCountsUtf16UnitsOfCrLfText()
    {
        QFETCH(QString, text);
        QFETCH(Span, set);
        QFETCH(Span, got);
        QFETCH(QString, selected);
        TMemo memo;
        memo.SetText(text);
        memo.SelectRange(set.first, set.second);
        QCOMPARE(selection(memo), got);
        QCOMPARE(memo.SelectedText(), selected);
        if (set.first != got.first)
            return; // the two calls below select from the moved start
        memo.SetSelection(0, 0);
        // The same selection in two steps: setting the start leaves nothing selected, and setting
        // the length then extends from there, with the same rounding at the end as SelectRange.
        memo.SetSelStart(set.first);
        QCOMPARE(memo.SelLength(), 0);
        memo.SetSelLength(set.second);
        QCOMPARE(selection(memo), got);
    }

    void selectBytesRoundsOutward_data()
    {
        QTest::addColumn<QString>("text");
        // The range runs from the first byte up to, but not including, the second.
        QTest::addColumn<int>("from"); // bytes of the UTF-8 text
        QTest::addColumn<int>("to");
        QTest::addColumn<Span>("got"); // SelStart, SelLength in UTF-16 units
        // The h is byte 0 and é bytes 1 and 2, so bytes 3 to 6 are "llo", which starts at unit 2.
        QTest::newRow("whole characters") << "héllo" << 3 << 6 << Span{2, 3};
        QTest::newRow("second byte of é") << "é" << 1 << 2 << Span{0, 1};
        QTest::newRow("first byte of é") << "éb" << 0 << 1 << Span{0, 1};
        // The emoji is bytes 1 to 4, and both ends fall inside it. The start goes back to byte 1
        // and the end on to byte 5, which is units 1 to 3.
        QTest::newRow("inside an emoji") << "a😀b" << 2 << 4 << Span{1, 2};
        // A line break is kept whole like a character: from the LF at byte 3 the start moves back
        // to the CR at 2.
        QTest::newRow("LF of a line break") << "ab\r\ncd" << 3 << 5 << Span{2, 3};
        QTest::newRow("CR of a line break") << "ab\r\ncd" << 1 << 3 << Span{1, 3};
        // An empty range stays empty. Its place moves back to the front of the é, and the
        // character is not selected as it would be if both ends moved outward.
        QTest::newRow("empty inside é") << "xé" << 2 << 2 << Span{1, 0};
        // An end before the start counts as an empty range at the start; the two are not swapped.
        QTest::newRow("end before start") << "abcd" << 3 << 1 << Span{3, 0};
        QTest::newRow("past the end") << "ab" << 1 << 9 << Span{1, 1};
    }
    void selectBytesRoundsOutward()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(Span, got);
        TMemo memo;
        memo.SetText(text);
        memo.SelectBytes(std::size_t(from), std::size_t(to));
        QCOMPARE(selection(memo), got);
        // The caret is at the upper end, so the selection runs forwards.
        QCOMPARE(memo.CaretPosition(), got.first + got.second);
    }

    void selLengthKeepsTheLowerEnd()
    {
        TMemo memo;
        memo.SetText("abc\r\ndef");
        // The anchor is 6 and the caret 2, so the selection is "c", CR, LF, "d". Setting the
        // length to 0 must leave the caret at 2, not take it back to the anchor.
        memo.SetSelection(6, 2); // selected backwards
        QCOMPARE(selection(memo), Span(2, 4));
        memo.SetSelLength(0);
        QCOMPARE(selection(memo), Span(2, 0));
    }

    void caretKeysMoveAndSelect_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("caret");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // A -1 here and in the next column marks the page keys: how far they go depends on font
        // and height, so the test checks their rows by other rules.
        QTest::addColumn<Span>("after"); // SelStart, SelLength
        QTest::addColumn<qsizetype>("caretAfter");
        const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier),
            ctrlShift(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Right") << "abc" << qsizetype(1) << Qt::Key_Right << none << Span{2, 0} << qsizetype(2);
        // The emoji is units 1 and 2, so one step goes from 1 to 3 and never stops between the
        // halves.
        QTest::newRow("Right over a surrogate pair") << "a😀b" << qsizetype(1) << Qt::Key_Right << none << Span{3, 0} << qsizetype(3);
        // The e and the combining accent are two code points that show as one character, and the
        // caret passes both in one step.
        QTest::newRow("Right over a combining mark") << "ae\u0301b" << qsizetype(1) << Qt::Key_Right << none << Span{3, 0} << qsizetype(3);
        // Two emoji of two units each and the joiner between them make five units, so the step
        // goes from 1 to 6.
        QTest::newRow("Right over an emoji sequence") << "a👩‍👧b" << qsizetype(1) << Qt::Key_Right << none << Span{6, 0} << qsizetype(6);
        QTest::newRow("Right over a line break") << "ab\r\ncd" << qsizetype(2) << Qt::Key_Right << none << Span{4, 0} << qsizetype(4);
        QTest::newRow("Left over a line break") << "ab\r\ncd" << qsizetype(4) << Qt::Key_Left << none << Span{2, 0} << qsizetype(2);
        QTest::newRow("Left over a surrogate pair") << "a😀b" << qsizetype(3) << Qt::Key_Left << none << Span{1, 0} << qsizetype(1);
        QTest::newRow("Shift+Right") << "abc" << qsizetype(1) << Qt::Key_Right << shift << Span{1, 1} << qsizetype(2);
        QTest::newRow("Shift+Left") << "abc" << qsizetype(2) << Qt::Key_Left << shift << Span{1, 1} << qsizetype(1);
        // Ctrl+Right goes to the start of the next word, past the space, not to the end of the
        // current word at 3.
        QTest::newRow("Ctrl+Right") << "one two three" << qsizetype(1) << Qt::Key_Right << ctrl << Span{4, 0} << qsizetype(4);
        QTest::newRow("Ctrl+Left") << "one two three" << qsizetype(9) << Qt::Key_Left << ctrl << Span{8, 0} << qsizetype(8);
        QTest::newRow("Ctrl+Shift+Right") << "one two" << qsizetype(0) << Qt::Key_Right << ctrlShift << Span{0, 4} << qsizetype(4);
        QTest::newRow("Home") << "ab\r\ncdef" << qsizetype(6) << Qt::Key_Home << none << Span{4, 0} << qsizetype(4);
        // End stops before the break: "cdef" takes units 4 to 7, so the caret lands at 8 and the
        // CR stays to its right.
        QTest::newRow("End") << "ab\r\ncdef\r\ng" << qsizetype(5) << Qt::Key_End << none << Span{8, 0} << qsizetype(8);
        // The selection starts at 4 and the caret is there as well, with the anchor left at 6. The
        // last column tells this from a selection made forwards.
        QTest::newRow("Shift+Home") << "ab\r\ncdef" << qsizetype(6) << Qt::Key_Home << shift << Span{4, 2} << qsizetype(4);
        QTest::newRow("Shift+End") << "abcd" << qsizetype(1) << Qt::Key_End << shift << Span{1, 3} << qsizetype(4);
        QTest::newRow("Ctrl+Home") << "ab\r\ncd" << qsizetype(5) << Qt::Key_Home << ctrl << Span{0, 0} << qsizetype(0);
        QTest::newRow("Ctrl+End") << "ab\r\ncd" << qsizetype(1) << Qt::Key_End << ctrl << Span{6, 0} << qsizetype(6);
        QTest::newRow("Ctrl+Shift+End") << "ab\r\ncd" << qsizetype(1) << Qt::Key_End << ctrlShift << Span{1, 5} << qsizetype(6);
        // The second line starts at 6, so column 2 there is position 8.
        QTest::newRow("Down keeps the column") << "abcd\r\nefgh" << qsizetype(2) << Qt::Key_Down << none << Span{8, 0} << qsizetype(8);
        QTest::newRow("Up keeps the column") << "abcd\r\nefgh" << qsizetype(9) << Qt::Key_Up << none << Span{3, 0} << qsizetype(3);
        // The line below has only one character, so the caret goes to its end, 6 + 1.
        QTest::newRow("Down onto a shorter line") << "abcd\r\ne" << qsizetype(3) << Qt::Key_Down << none << Span{7, 0} << qsizetype(7);
        QTest::newRow("Shift+Down") << "abcd\r\nefgh" << qsizetype(1) << Qt::Key_Down << shift << Span{1, 6} << qsizetype(7);
        // Without Shift the caret stays where it is when there is no row to go to. With Shift,
        // three rows further on, it goes to the start of the text instead.
        QTest::newRow("Up on the first line stays") << "abcd\r\nefgh" << qsizetype(2) << Qt::Key_Up << none << Span{2, 0} << qsizetype(2);
        QTest::newRow("Down on the last line stays") << "abcd\r\nefgh" << qsizetype(8) << Qt::Key_Down << none << Span{8, 0} << qsizetype(8);
        QTest::newRow("Shift+Up on the first line selects to the start") << "abcd\r\nefgh" << qsizetype(2) << Qt::Key_Up << shift << Span{0, 2} << qsizetype(0);
        QTest::newRow("Ctrl+A") << "ab\r\ncd" << qsizetype(1) << Qt::Key_A << ctrl << Span{0, 6} << qsizetype(6);
        // A word longer than the box's pieces of work is still one word.
        const QString longWord = QStringLiteral("start ") + QString(7000, QLatin1Char('x')) + QStringLiteral(" end");
        // The x's take units 6 to 7005 and a space is at 7006, so the next word starts at 7007.
        // From 5000, Ctrl+Left in the row below must come back all the way to 6.
        QTest::newRow("Ctrl+Right in a long word") << longWord << qsizetype(3000) << Qt::Key_Right << ctrl << Span{7007, 0} << qsizetype(7007);
        QTest::newRow("Ctrl+Left in a long word") << longWord << qsizetype(5000) << Qt::Key_Left << ctrl << Span{6, 0} << qsizetype(6);
        // Each line is 6 units long, so line starts are the multiples of 6 and the text ends at
        // 600, on an empty last line.
        const QString lines = QStringLiteral("line\r\n").repeated(100);
        QTest::newRow("Page Down") << lines << qsizetype(0) << Qt::Key_PageDown << none << Span{-1, 0} << qsizetype(-1);
        QTest::newRow("Shift+Page Down") << lines << qsizetype(0) << Qt::Key_PageDown << shift << Span{0, -1} << qsizetype(-1);
        QTest::newRow("Page Up") << lines << qsizetype(600) << Qt::Key_PageUp << none << Span{-1, 0} << qsizetype(-1);
    }
    void caretKeysMoveAndSelect()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, caret);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Span, after);
        QFETCH(qsizetype, caretAfter);
        ShownMemo shown(text);
        TMemo &memo = shown.memo;
        // Anchor and caret at the same place: nothing is selected, and a Shift key starts from
        // here.
        memo.SetSelection(caret, caret);
        QTest::keyClick(&memo, key, modifiers);
        if (caretAfter >= 0) {
            QCOMPARE(selection(memo), after);
            QCOMPARE(memo.CaretPosition(), caretAfter);
        } else {
            // A page: several lines at once, the caret still at a line's start
            // and in view.
            const qsizetype moved = memo.CaretPosition() - caret;
            // At least five lines of 6 units. Page Up moves by a negative amount, hence std::abs.
            QVERIFY2(std::abs(moved) >= 5 * 6 && memo.CaretPosition() % 6 == 0, qPrintable(QString::number(moved)));
            // The plain page rows have -1 as their start and must leave nothing selected. The
            // Shift row has 0, and its selection is as long as the way the caret went.
            QCOMPARE(memo.SelLength(), after.first < 0 ? 0 : std::abs(moved));
        }
        // Checked in every row: after a key the caret is inside the viewport, also where the key
        // did not move it.
        QVERIFY(shown.viewport()->rect().contains(memo.CharacterRect(memo.CaretPosition())));
    }

    // End and Home on a row of a wrapped paragraph stay on that row: End
    // stops before the space it wrapped at, so that typing lands at the end
    // of the row's last word, not at the start of the next row's first.
    void homeAndEndKeepToTheirWrappedRow_data()
    {
        QTest::addColumn<qsizetype>("caret");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("after");
        // At this width the rows are "alpha beta gamma delta epsilon " and
        // "zeta eta theta iota kappa".
        QTest::newRow("End") << qsizetype(12) << Qt::Key_End << Qt::KeyboardModifiers()
                             << "alpha beta gamma delta epsilonx zeta eta theta iota kappa";
        // Caret 25 is after "ep", and the row's last word ends at 30. Typing x replaces "silon"
        // and leaves the space the row was wrapped at.
        QTest::newRow("Shift+End") << qsizetype(25) << Qt::Key_End << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                   << "alpha beta gamma delta epx zeta eta theta iota kappa";
        // The last row was not wrapped, so there is no space to stop before, and the caret goes to
        // the end of the text.
        QTest::newRow("End on the last row") << qsizetype(33) << Qt::Key_End << Qt::KeyboardModifiers()
                                             << "alpha beta gamma delta epsilon zeta eta theta iota kappax";
        // Caret 40 is in the second row, which starts at 31. Home goes there and not to the start
        // of the paragraph.
        QTest::newRow("Home on the second row") << qsizetype(40) << Qt::Key_Home << Qt::KeyboardModifiers()
                                                << "alpha beta gamma delta epsilon xzeta eta theta iota kappa";
    }
    void homeAndEndKeepToTheirWrappedRow()
    {
        QFETCH(qsizetype, caret);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        ShownMemo shown(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa"), QSize(240, 200));
        TMemo &memo = shown.memo;
        // The expected texts hold only if the first row ends after the space at unit 30. With a
        // font that wraps elsewhere the test stops here, with a clear cause.
        QCOMPARE(memo.RowUnitsAt(0), std::make_pair(qsizetype(0), qsizetype(31)));
        memo.SetSelection(caret, caret);
        QTest::keyClick(&memo, key, modifiers);
        // Position 31 is both the end of the first row and the start of the second, so a position
        // would say little to a reader. The typed letter shows where text really goes.
        QTest::keyClick(&memo, Qt::Key_X);
        QTEST(memo.Text(), "after");
    }

    void editingKeysChangeTheText_data()
    {
        QTest::addColumn<QString>("text");
        // Unlike the other Span columns, this one holds two positions, so {3, 1} is a selection
        // made backwards.
        QTest::addColumn<Span>("selected"); // anchor, caret
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("after");
        QTest::addColumn<qsizetype>("caretAfter");
        const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier);
        QTest::newRow("typing") << "ac" << Span{1, 1} << Qt::Key_B << none << "abc" << qsizetype(2);
        QTest::newRow("typing over a selection") << "axyc" << Span{1, 3} << Qt::Key_B << none << "abc" << qsizetype(2);
        // The break is two units, so the caret goes from 1 to 3.
        QTest::newRow("Enter inserts CR LF") << "ab" << Span{1, 1} << Qt::Key_Return << none << "a\r\nb" << qsizetype(3);
        QTest::newRow("Shift+Enter inserts CR LF") << "ab" << Span{1, 1} << Qt::Key_Return << shift << "a\r\nb" << qsizetype(3);
        QTest::newRow("keypad Enter inserts CR LF") << "ab" << Span{1, 1} << Qt::Key_Enter << none << "a\r\nb" << qsizetype(3);
        QTest::newRow("Tab inserts a tab") << "ab" << Span{1, 1} << Qt::Key_Tab << none << "a\tb" << qsizetype(2);
        QTest::newRow("Backspace") << "abc" << Span{2, 2} << Qt::Key_Backspace << none << "ac" << qsizetype(1);
        // One key press removes both units of the break; a CR or LF left alone would still be a
        // line break.
        QTest::newRow("Backspace joins lines") << "ab\r\ncd" << Span{4, 4} << Qt::Key_Backspace << none << "abcd" << qsizetype(2);
        QTest::newRow("Backspace removes a surrogate pair") << "a😀" << Span{3, 3} << Qt::Key_Backspace << none << "a" << qsizetype(1);
        // Backspace takes the last code point, the accent, and leaves the e. Delete, two rows
        // down, removes the letter and its accent together.
        QTest::newRow("Backspace removes the mark only") << "ae\u0301" << Span{3, 3} << Qt::Key_Backspace << none << "ae" << qsizetype(2);
        QTest::newRow("Backspace removes the selection") << "abcd" << Span{3, 1} << Qt::Key_Backspace << none << "ad" << qsizetype(1);
        QTest::newRow("Delete removes a cluster") << "ae\u0301b" << Span{1, 1} << Qt::Key_Delete << none << "ab" << qsizetype(1);
        QTest::newRow("Delete joins lines") << "ab\r\ncd" << Span{2, 2} << Qt::Key_Delete << none << "abcd" << qsizetype(2);
        // Only the word goes; the space before it stays.
        QTest::newRow("Ctrl+Backspace removes a word") << "one two" << Span{7, 7} << Qt::Key_Backspace << ctrl << "one " << qsizetype(4);
        // In this direction the space after the word goes too, up to the start of the next word.
        QTest::newRow("Ctrl+Delete removes a word") << "one two" << Span{0, 0} << Qt::Key_Delete << ctrl << "two" << qsizetype(0);
        QTest::newRow("Shift+Delete cuts") << "abcd" << Span{1, 3} << Qt::Key_Delete << shift << "ad" << qsizetype(1);
        QTest::newRow("Ctrl+X cuts") << "abcd" << Span{1, 3} << Qt::Key_X << ctrl << "ad" << qsizetype(1);
    }
    void editingKeysChangeTheText()
    {
        QFETCH(QString, text);
        QFETCH(Span, selected);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, after);
        QFETCH(qsizetype, caretAfter);
        ShownMemo shown(text);
        shown.memo.SetSelection(selected.first, selected.second);
        // Made after the text and the selection are set, so it counts only what the key causes.
        QSignalSpy changes(&shown.memo, &TMemo::textChanged);
        QTest::keyClick(&shown.memo, key, modifiers);
        QCOMPARE(shown.memo.Text(), after);
        QCOMPARE(shown.memo.CaretPosition(), caretAfter);
        // One key is one change, also where typing replaces a selection and text is both removed
        // and inserted.
        QCOMPARE(changes.count(), 1);
        // The box keeps the focus, which matters most for Tab: in an ordinary widget that key
        // would move it on.
        QCOMPARE(QApplication::focusWidget(), &shown.memo);
    }

    // Tab is text in the box; the focus still leaves it from the keyboard.
    void tabInsertsWhileOtherTabKeysMoveTheFocus_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("text");
        QTest::newRow("Tab") << Qt::Key_Tab << Qt::KeyboardModifiers() << "memo" << "\t";
        QTest::newRow("Ctrl+Tab") << Qt::Key_Tab << Qt::KeyboardModifiers(Qt::ControlModifier) << "after" << "";
        // Qt reports Tab with Shift held as a key of its own, Key_Backtab, so the memo has to deal
        // with both keys.
        QTest::newRow("Shift+Tab") << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier) << "before" << "";
        QTest::newRow("Ctrl+Shift+Tab") << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
                                        << "before" << "";
    }
    void tabInsertsWhileOtherTabKeysMoveTheFocus()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, focus);
        QFETCH(QString, text);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // Tab order follows the order in which the widgets are made, so the memo has a field on
        // each side for the focus to go to.
        for (const char *name : {"before", "memo", "after"}) {
            QWidget *w = QByteArray(name) == "memo" ? static_cast<QWidget *>(new TMemo) : new QLineEdit;
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
        }
        auto *memo = window.findChild<TMemo *>("memo");
        window.show();
        window.activateWindow();
        // Qt gives the focus to a widget only in the active window, so the test waits before it
        // sets the focus and sends a key.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        memo->setFocus();
        QTest::keyClick(memo, key, modifiers);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(memo->Text(), text);
    }

    void clipboardKeys_data()
    {
        QTest::addColumn<Qt::Key>("copyKey");
        QTest::addColumn<Qt::KeyboardModifiers>("copyModifiers");
        QTest::addColumn<Qt::Key>("pasteKey");
        QTest::addColumn<Qt::KeyboardModifiers>("pasteModifiers");
        QTest::newRow("Ctrl+C, Ctrl+V") << Qt::Key_C << Qt::KeyboardModifiers(Qt::ControlModifier) << Qt::Key_V
                                        << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Ctrl+Insert, Shift+Insert") << Qt::Key_Insert << Qt::KeyboardModifiers(Qt::ControlModifier)
                                                   << Qt::Key_Insert << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }
    void clipboardKeys()
    {
        QFETCH(Qt::Key, copyKey);
        QFETCH(Qt::KeyboardModifiers, copyModifiers);
        QFETCH(Qt::Key, pasteKey);
        QFETCH(Qt::KeyboardModifiers, pasteModifiers);
        ShownMemo shown("ab\r\ncd");
        // Emptied first, so that text left by an earlier test cannot pass for a copy.
        QGuiApplication::clipboard()->clear();
        // Units 1 to 5 are b, CR, LF and c, so the copy contains a break that has to be converted.
        shown.memo.SetSelection(1, 5);
        QTest::keyClick(&shown.memo, copyKey, copyModifiers);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("b\nc")); // LF, as other programs expect
        // The paste goes at the end of the text, where it replaces nothing. The LF from the
        // clipboard becomes CR LF again on its way in.
        shown.memo.SetSelection(6, 6);
        QTest::keyClick(&shown.memo, pasteKey, pasteModifiers);
        QCOMPARE(shown.memo.Text(), QString("ab\r\ncdb\r\nc"));
    }

    void undoAndRedoGroupTypedRuns()
    {
        ShownMemo shown;
        TMemo &memo = shown.memo;
        QTest::keyClicks(&memo, "abc");
        // Moving the caret ends the run, so the letters typed next form an undo step of their own.
        QTest::keyClick(&memo, Qt::Key_Left);
        QTest::keyClicks(&memo, "XY");
        QCOMPARE(memo.Text(), QString("abXYc"));
        // One undo takes back X and Y together and leaves the older run alone.
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo.Text(), QString("abc")); // the run after the caret moved
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo.Text(), QString());
        QVERIFY(!memo.CanUndo());
        // Both usual redo keys are covered, one for each of the two steps.
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(memo.Text(), QString("abc"));
        QTest::keyClick(&memo, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(memo.Text(), QString("abXYc"));
        QVERIFY(!memo.CanRedo());
        // An edit after an undo drops what could be redone.
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        // The undo left the caret at 2, before the c, so Delete leaves "ab". This new edit takes
        // the place of the XY step.
        QTest::keyClick(&memo, Qt::Key_Delete);
        QVERIFY(!memo.CanRedo());
        QCOMPARE(memo.Text(), QString("ab"));
        // The history from before still works: the deletion itself can be undone.
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo.Text(), QString("abc"));
    }

    void setTextClearsTheUndoHistory()
    {
        ShownMemo shown;
        QTest::keyClicks(&shown.memo, "typed");
        shown.memo.SetText("set");
        // Setting the text is not itself an undoable step, so there is nothing to go back to, and
        // the key below must leave "set" as it is.
        QVERIFY(!shown.memo.CanUndo());
        QTest::keyClick(&shown.memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shown.memo.Text(), QString("set"));
    }

    void mouseClicksPlaceAndSelect()
    {
        ShownMemo shown("alpha beta gamma\r\nsecond line here");
        TMemo &memo = shown.memo;
        QWidget *view = shown.viewport();
        // The point is just inside the left edge of character 7, the nearer half, so the caret
        // goes before it and not after.
        QTest::mouseClick(view, Qt::LeftButton, {}, shown.memo.CharacterRect(7).topLeft() + QPoint(1, 2));
        QCOMPARE(selection(memo), Span(7, 0));
        // Shift keeps the anchor at 7 and takes the caret to 20, in the second line. That is 13
        // units, two of them the break.
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, shown.memo.CharacterRect(20).topLeft() + QPoint(1, 2));
        QCOMPARE(selection(memo), Span(7, 13));
        // Unit 8 is inside "beta", which runs from 6 to 9; the spaces around it are not selected.
        QTest::mouseDClick(view, Qt::LeftButton, {}, shown.pointAt(8));
        QCOMPARE(memo.SelectedText(), QString("beta"));
        // A third click right after the double click takes the whole line
        // and its break, so that deleting it leaves no empty line.
        QTest::mouseClick(view, Qt::LeftButton, {}, shown.pointAt(8));
        QCOMPARE(memo.SelectedText(), QString("alpha beta gamma\r\n"));
    }

    void mouseDragSelects()
    {
        ShownMemo shown("alpha beta gamma");
        QWidget *view = shown.viewport();
        const QPoint from = shown.memo.CharacterRect(2).topLeft() + QPoint(1, 2);
        const QPoint to = shown.memo.CharacterRect(9).topLeft() + QPoint(1, 2);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // The move event names no button of its own but says that the left one is held, which is
        // what tells a drag from the pointer passing over.
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        // The selection runs from the press at 2 to the point of release at 9.
        QCOMPARE(selection(shown.memo), Span(2, 7));
    }

    void middleClickPastesThePrimarySelection()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("this platform has no primary selection");
        ShownMemo shown("one two");
        // Selecting with the mouse is enough to fill the primary selection; no copy key is
        // pressed.
        QTest::mouseDClick(shown.viewport(), Qt::LeftButton, {}, shown.pointAt(5));
        QCOMPARE(clipboard->text(QClipboard::Selection), QString("two"));
        // The paste goes where the middle button was clicked, at 0, not over the word that is
        // still selected.
        QTest::mouseClick(shown.viewport(), Qt::MiddleButton, {}, shown.memo.CharacterRect(0).topLeft() + QPoint(1, 2));
        QCOMPARE(shown.memo.Text(), QString("twoone two"));
    }

    void contextMenuEnablesWhatApplies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Span>("selected");
        QTest::addColumn<bool>("clipboardHasText");
        QTest::addColumn<bool>("edited");
        // Only the entries that should be enabled, in menu order; the full list is the same for
        // every row.
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("empty") << "" << Span{0, 0} << false << false << QStringList{};
        QTest::newRow("text, nothing selected") << "abc" << Span{1, 1} << false << false << QStringList{"Select All"};
        QTest::newRow("selection") << "abc" << Span{0, 2} << false << false
                                   << QStringList{"Cut", "Copy", "Delete", "Select All"};
        // Select All is off because everything is selected already, and Paste is on because the
        // clipboard has text.
        QTest::newRow("all selected, clipboard full") << "abc" << Span{0, 3} << true << false
                                                      << QStringList{"Cut", "Copy", "Paste", "Delete"};
        // The edit types a letter and deletes it again, so the text is still "abc" and only the
        // history differs.
        QTest::newRow("after an edit") << "abc" << Span{3, 3} << false << true << QStringList{"Undo", "Select All"};
    }
    void contextMenuEnablesWhatApplies()
    {
        QFETCH(QString, text);
        QFETCH(Span, selected);
        QFETCH(bool, clipboardHasText);
        QFETCH(bool, edited);
        QFETCH(QStringList, enabled);
        ShownMemo shown(text);
        if (clipboardHasText)
            QGuiApplication::clipboard()->setText("x");
        else
            QGuiApplication::clipboard()->clear();
        // Done before the selection is set, since typing would change or remove it.
        if (edited) {
            QTest::keyClick(&shown.memo, Qt::Key_D);
            QTest::keyClick(&shown.memo, Qt::Key_Backspace);
        }
        shown.memo.SetSelection(selected.first, selected.second);
        // The menu belongs to the caller, and the unique_ptr deletes it when the test ends.
        std::unique_ptr<QMenu> menu(shown.memo.createStandardContextMenu());
        QStringList all, on;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // The & marks the access key in the entry's text and is taken out to compare the plain
            // name.
            const QString name = action->text().remove(QLatin1Char('&'));
            all << name;
            if (action->isEnabled())
                on << name;
        }
        // The order and the names are checked for the disabled entries too, so an entry cannot
        // vanish instead of being greyed out.
        QCOMPARE(all, (QStringList{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"}));
        QCOMPARE(on, enabled);
    }

    // Double-clicking a word longer than the box's pieces of work selects
    // all of it.
    void doubleClickSelectsALongWordWhole()
    {
        ShownMemo shown(QStringLiteral("start ") + QString(7000, QLatin1Char('x')) + QStringLiteral(" end"));
        TMemo &memo = shown.memo;
        // One place near the middle and one close to the word's end at 7006, so the search has to
        // go a long way in both directions.
        for (qsizetype at : {3000, 6990}) {
            // Putting the caret there first scrolls the place into view, since the word takes many
            // rows and a click needs a point that shows.
            memo.SetSelStart(at);
            QTest::mouseDClick(shown.viewport(), Qt::LeftButton, Qt::NoModifier, shown.pointAt(at));
            QCOMPARE(selection(memo), Span(6, 7000));
        }
    }

    // A paragraph far longer than the box's pieces of work shows the rows it
    // would have laid out whole, also at its end, reached in one jump: once
    // the box has wrapped it in the background, if not at once.
    void aLongParagraphShowsTheRowsOfTheWholeParagraph()
    {
        // Rows of identical words fall into step with the whole paragraph's
        // rows only if they start where those do.
        const QString paragraph = QStringLiteral("word ").repeated(8000).trimmed();
        // 8000 words of five units, less the last space, make one paragraph of 39999 units.
        ShownMemo shown(paragraph);
        TMemo &memo = shown.memo;
        // The jump goes straight to the end, so the rows there are needed before those between
        // have been shown.
        QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);

        // The box leaves four pixels each side, as Qt's own text boxes do.
        QTextLayout whole(paragraph, memo.font());
        // The reference is Qt's own layout of the whole paragraph in one piece, with the same
        // font. The wrap mode has to match the box's, or the rows would differ for that reason
        // alone.
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        whole.setTextOption(option);
        whole.beginLayout();
        for (QTextLine row = whole.createLine(); row.isValid(); row = whole.createLine())
            row.setLineWidth(shown.viewport()->width() - 8);
        whole.endLayout();
        QList<int> expected;
        for (int i = 0; i < whole.lineCount(); ++i)
            expected << whole.lineAt(i).textStart();
        // This makes sure that the paragraph really wraps into many rows; with few of them the
        // comparison would prove little.
        QVERIFY(expected.size() > 300);

        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&memo)->textInterface();
        // Walks the rows as a screen reader would: it asks for the line at an offset, notes its
        // start and goes on from its end.
        const auto rows = [&] {
            QList<int> starts;
            for (int offset = 0, start = 0, end = 0; offset < paragraph.size(); offset = end) {
                text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
                starts << start;
                // A line that does not end beyond the offset would keep the loop in place forever.
                if (end <= offset)
                    break;
            }
            return starts;
        };
        // The rows are read again until they match or 20 seconds have gone by, because the box may
        // still be wrapping the paragraph in the background.
        QTRY_COMPARE_WITH_TIMEOUT(rows(), expected, 20000);
        // The view shows the last row at the bottom, the caret on it.
        QVERIFY(shown.viewport()->rect().contains(memo.CharacterRect(memo.CaretPosition())));
        // Less than two lines are blank below the text, so the view has not scrolled far past the
        // last row.
        QVERIFY(shown.blankBelowText() < 2 * shown.lineSpacing());
    }

    void viewFollowsTheCaret()
    {
        // 500 short lines take up 3000 units, and after them comes one word of 20000 that has to
        // be broken over many rows. The end is thus far away both in lines and within a line.
        ShownMemo shown(QStringLiteral("line\r\n").repeated(500) + QString(20000, QLatin1Char('w')));
        TMemo &memo = shown.memo;
        QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(shown.viewport()->rect().contains(memo.CharacterRect(memo.CaretPosition())));
        QVERIFY(memo.CharacterRect(0).bottom() < 0); // the start is above the view, not nowhere
        QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
        QVERIFY(shown.viewport()->rect().contains(memo.CharacterRect(0)));
        // Position 3000 is the start of the long word. With a length of 6 the caret is at 3006,
        // and the last selected character must be in view.
        memo.SetSelStart(3000);
        memo.SetSelLength(6);
        QVERIFY(shown.viewport()->rect().contains(memo.CharacterRect(3005)));
    }

    // Scrolled into a wrapped paragraph, the box shows nothing of the row
    // above the top one in the margin over it.
    void marginAboveTheTopRowStaysBlank()
    {
        // The letters g, y, p and j reach below the line, so ink of the row above would come
        // closest to the margin.
        ShownMemo shown(QStringLiteral("gypsy jig ").repeated(300));
        QTest::keyClick(&shown.memo, Qt::Key_PageDown);
        QTest::keyClick(&shown.memo, Qt::Key_PageDown);
        // Without this, a view still at the top would have a blank margin for a simpler reason,
        // and the test would pass for nothing.
        QVERIFY(shown.memo.CharacterRect(0).bottom() < 0);
        const QImage image = shown.viewport()->grab().toImage();
        const QRgb base = shown.viewport()->palette().color(QPalette::Base).rgb();
        // The top four rows of pixels are compared one by one with the background colour, so even
        // a faint, smoothed edge of a letter counts as ink.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY2(image.pixel(x, y) == base, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
    }

    void wheelScrollsTheView_data()
    {
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<QPoint>("angle");
        // A wheel reports angles only, in eighths of a degree with 120 to a usual notch, so this
        // is two notches down. A touchpad also gives pixels, as in the row below.
        QTest::newRow("mouse wheel") << QPoint() << QPoint(0, -240);
        QTest::newRow("touchpad") << QPoint(0, -200) << QPoint(0, -200);
    }
    void wheelScrollsTheView()
    {
        QFETCH(QPoint, pixels);
        QFETCH(QPoint, angle);
        ShownMemo shown(QStringLiteral("line\r\n").repeated(200));
        const QPoint at(10, 10);
        QWheelEvent down(at, shown.viewport()->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(shown.viewport(), &down);
        // The first character is above the view now, not merely partly cut off.
        QVERIFY(shown.memo.CharacterRect(0).bottom() < 0);
        QCOMPARE(shown.memo.CaretPosition(), 0); // scrolling leaves the caret
        // The same amounts with the sign turned round must bring the start back into view.
        QWheelEvent up(at, shown.viewport()->mapToGlobal(at), -pixels, -angle, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(shown.viewport(), &up);
        QVERIFY(shown.viewport()->rect().contains(shown.memo.CharacterRect(0)));
    }

    void inputMethodPreeditAndCommit()
    {
        ShownMemo shown("ab");
        TMemo &memo = shown.memo;
        memo.SetSelection(1, 1);
        // A preedit without attributes: the input method sets neither a format nor a cursor.
        QInputMethodEvent preedit(QStringLiteral("に"), {});
        QApplication::sendEvent(&memo, &preedit);
        QCOMPARE(memo.Text(), QString("ab")); // preedit is shown, not yet text
        const QRect caret = memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The rectangle is in the memo's own coordinates and has to fall within the memo, for the
        // input method to open its window near the text.
        QVERIFY(memo.rect().intersects(caret));
        // The surrounding text and the position in it leave out what is being composed, so the
        // position is still 1.
        QCOMPARE(memo.inputMethodQuery(Qt::ImSurroundingText).toString(), QString("ab"));
        QCOMPARE(memo.inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
        // This event has no preedit string, so it ends the composition, and the commit string goes
        // in at the caret. Its two units take the caret from 1 to 3.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("日本"));
        QApplication::sendEvent(&memo, &commit);
        QCOMPARE(memo.Text(), QString("a日本b"));
        QCOMPARE(memo.CaretPosition(), 3);
    }

    // Reconversion and autocorrection replace text near the caret; where,
    // the input method says relative to the caret.
    void inputMethodReplacesTextAroundTheCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("caret");
        // The start counts from the caret and may be negative; the length counts from that start.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("after");
        QTest::addColumn<qsizetype>("caretAfter");
        QTest::newRow("the word before the caret")
            << "teh cat" << qsizetype(3) << -3 << 3 << "the" << "the cat" << qsizetype(3);
        // The caret is at 3 and the start one before it, so units 2 to 5 are replaced and the
        // caret ends after the new word, at 5.
        QTest::newRow("a word the caret is in")
            << "a teh cat" << qsizetype(3) << -1 << 3 << "the" << "a the cat" << qsizetype(5);
        QTest::newRow("the word after the caret")
            << "teh cat" << qsizetype(0) << 0 << 3 << "the" << "the cat" << qsizetype(3);
        // The first line and its break take up 4 units, so the word is at 4 to 7. Counting the
        // break as one unit would replace the wrong three characters.
        QTest::newRow("before the caret, in a later line")
            << "ab\r\nteh cat" << qsizetype(7) << -3 << 3 << "the" << "ab\r\nthe cat" << qsizetype(7);
    }
    void inputMethodReplacesTextAroundTheCaret()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, caret);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, commit);
        ShownMemo shown(text);
        TMemo &memo = shown.memo;
        memo.SetSelection(caret, caret);
        QInputMethodEvent replacement;
        replacement.setCommitString(commit, start, length);
        QApplication::sendEvent(&memo, &replacement);
        QTEST(memo.Text(), "after");
        QTEST(memo.CaretPosition(), "caretAfter");
        QVERIFY(memo.CanUndo());
        // Removing the old word and inserting the new one is a single step: one undo brings back
        // the original text.
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo.Text(), text);
    }

    // Text after a preedit is where it shows: a character there is placed,
    // and its row found, as once the preedit is committed.
    void textAfterAPreeditIsWhereItShows()
    {
        // 60 words of five units, 300 in all, wrapped over several rows so that the preedit moves
        // words from one row to another.
        const QString paragraph = QStringLiteral("word ").repeated(60);
        ShownMemo shown(paragraph);
        TMemo &memo = shown.memo;
        memo.SetSelection(5, 5);
        // 27 units, long enough to push the text behind it noticeably further along.
        const QString composed = QStringLiteral("composing").repeated(3);
        QInputMethodEvent preedit(composed, {});
        QApplication::sendEvent(&memo, &preedit);
        QList<QRect> whileComposing;
        // While composing, these positions leave the preedit out: 40 is the 40th unit of the
        // committed text, though it shows after the 27 composed ones.
        for (qsizetype at : {40, 120, 250})
            whileComposing << memo.CharacterRect(at);
        // The pair is a row's start and end, both in the same count, without the preedit.
        const auto row = memo.RowUnitsAt(120);
        QInputMethodEvent commit;
        commit.setCommitString(composed);
        QApplication::sendEvent(&memo, &commit);
        QList<QRect> committed;
        for (qsizetype at : {40, 120, 250})
            committed << memo.CharacterRect(at + composed.size());
        QCOMPARE(whileComposing, committed);
        const auto committedRow = memo.RowUnitsAt(120 + composed.size());
        // Start and end both move by 27. A row that holds other characters than before would fail
        // one of these two checks.
        QCOMPARE(row.first + composed.size(), committedRow.first);
        QCOMPARE(row.second + composed.size(), committedRow.second);
    }

    // The input method asks where the caret is each time it hears of a
    // change; what it is told last must be where the caret ends up.
    void inputMethodFollowsTheCaretAndTheView_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Ctrl+End") << "Ctrl+End";
        QTest::newRow("typing") << "type";
        QTest::newRow("Shift+Down") << "Shift+Down";
        QTest::newRow("wheel") << "wheel";
        QTest::newRow("narrower box") << "resize";
    }
    void inputMethodFollowsTheCaretAndTheView()
    {
        QFETCH(QString, action);
        // A line is 17 units with its break, so position 20 is three characters into the second
        // line.
        ShownMemo shown(QStringLiteral("a line of words\r\n").repeated(100));
        TMemo &memo = shown.memo;
        memo.SetSelection(20, 20);
        // Input method notices concern the object that has the focus, so the test waits until that
        // is the memo.
        QTRY_COMPARE(QGuiApplication::focusObject(), &memo);
        QInputMethod *inputMethod = QGuiApplication::inputMethod();
        QList<QRect> told;
        const QMetaObject::Connection connection = connect(inputMethod, &QInputMethod::cursorRectangleChanged, this, [&] {
            // The rectangle is asked for at the moment of the notice, as an input method would do
            // it. A notice sent before the caret has its final place therefore records a wrong
            // one.
            told << memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        });
        // The lambda uses told and memo, which are local. This guard is declared after both, so it
        // runs before they are gone, also when a check leaves the test early.
        const auto disconnect = qScopeGuard([&] { QObject::disconnect(connection); });
        // Notices still waiting from the set-up are let through and thrown away, so that what
        // follows comes from the action.
        QCoreApplication::processEvents(); // what the set-up itself told
        told.clear();
        const QRect before = memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        if (action == "Ctrl+End") {
            QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
        } else if (action == "type") {
            QTest::keyClick(&memo, Qt::Key_X);
        } else if (action == "Shift+Down") {
            QTest::keyClick(&memo, Qt::Key_Down, Qt::ShiftModifier);
        } else if (action == "wheel") {
            const QPoint at(10, 10);
            QWheelEvent wheel(at, shown.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(shown.viewport(), &wheel);
        } else {
            // At 40 pixels the lines wrap, so the caret gets another place although neither the
            // text nor its position has changed.
            memo.resize(40, memo.height());
        }
        QTRY_VERIFY(!told.isEmpty());
        // A notice may still be waiting after the first one, and the comparison is with the last.
        QCoreApplication::processEvents();
        const QRect after = memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The action must really have moved the caret, or an old rectangle would pass as the right
        // one.
        QVERIFY(after != before);
        QCOMPARE(told.last(), after);
        if (action == "wheel") // the caret scrolled out of view is still placed, above the box
            QVERIFY2(after.bottom() < 0 && after.height() > 0, qPrintable(QStringLiteral("%1").arg(after.bottom())));
    }

    // Text being composed is drawn with the formats the input method sends:
    // here red, as an underline or as the highlighted segment's background.
    void inputMethodPreeditIsDrawnWithItsFormats_data()
    {
        QTest::addColumn<bool>("underline");
        QTest::newRow("underline") << true;
        QTest::newRow("highlighted segment") << false;
    }
    void inputMethodPreeditIsDrawnWithItsFormats()
    {
        QFETCH(bool, underline);
        ShownMemo shown("ab");
        shown.memo.SetSelection(1, 1);
        QTextCharFormat format;
        if (underline) {
            format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            format.setUnderlineColor(Qt::red);
        } else {
            format.setBackground(Qt::red);
        }
        // The format covers all four characters, and the cursor is after the last of them.
        QInputMethodEvent preedit(QStringLiteral("にほんご"), {{QInputMethodEvent::TextFormat, 0, 4, format},
                                                               {QInputMethodEvent::Cursor, 4, 1, QVariant()}});
        QApplication::sendEvent(&shown.memo, &preedit);
        // In RGB32 a plain red pixel has exactly the value of qRgb(255, 0, 0), whatever format the
        // picture had.
        const QImage image = shown.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixel(x, y) == qRgb(255, 0, 0);
        // Only pure red is counted. The text has no other source of it, and a threshold of 10
        // leaves room for thin or smoothed lines.
        QVERIFY2(red > 10, qPrintable(QString::number(red)));
        QCOMPARE(shown.memo.Text(), QString("ab"));
    }

    // The candidate list opens where the input method's cursor stands in the
    // text being composed, not at its start.
    void inputMethodCursorIsInsideThePreedit()
    {
        ShownMemo shown("ab");
        shown.memo.SetSelection(1, 1);
        // Taken before anything is composed, as the place to compare the others with.
        const QRect atCaret = shown.memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Cursor position 4 is after all four characters of the preedit.
        QInputMethodEvent preedit(QStringLiteral("にほんご"), {{QInputMethodEvent::Cursor, 4, 1, QVariant()}});
        QApplication::sendEvent(&shown.memo, &preedit);
        const QRect inside = shown.memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The preedit fits on the row, so the cursor moves sideways only.
        QCOMPARE(inside.top(), atCaret.top());
        // Four wide characters further right.
        QVERIFY2(inside.left() >= atCaret.left() + 4 * QFontMetrics(shown.memo.font()).height() / 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(inside.left()).arg(atCaret.left())));
        // With the cursor at 0 the rectangle is back exactly where the caret stood before
        // composing, so it is the attribute that decides and not the length of the preedit.
        QInputMethodEvent atStart(QStringLiteral("にほんご"), {{QInputMethodEvent::Cursor, 0, 1, QVariant()}});
        QApplication::sendEvent(&shown.memo, &atStart);
        QCOMPARE(shown.memo.inputMethodQuery(Qt::ImCursorRectangle).toRect(), atCaret);
    }

    // While converting, an input method hides the caret with a cursor of
    // length 0, and shows it again with any other length.
    void inputMethodShowsOrHidesTheCaret()
    {
        QStyleHints *hints = QGuiApplication::styleHints();
        const int flashTime = hints->cursorFlashTime();
        hints->setCursorFlashTime(0); // a caret that does not blink between the pictures
        // The flash time belongs to the whole application, so it is put back for the later tests
        // even if a check here fails.
        const auto restore = qScopeGuard([&] { hints->setCursorFlashTime(flashTime); });
        ShownMemo shown("ab");
        shown.memo.SetSelection(1, 1);
        // The preedit and the cursor's place are the same in every picture; only the length
        // changes, so a difference can come only from the caret.
        const auto picture = [&](int cursorLength) {
            QInputMethodEvent preedit(QStringLiteral("にほん"), {{QInputMethodEvent::Cursor, 1, cursorLength, QVariant()}});
            QApplication::sendEvent(&shown.memo, &preedit);
            return shown.viewport()->grab().toImage();
        };
        const QImage shownCaret = picture(1);
        const QImage hiddenCaret = picture(0);
        QVERIFY(shownCaret != hiddenCaret);
        // Repeating the first picture shows that the caret comes back and that two equal states
        // are painted alike.
        QCOMPARE(picture(1), shownCaret);
    }

    void accessibleAsEditableMultiLineText()
    {
        ShownMemo shown("ab\r\ncd");
        TMemo &memo = shown.memo;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&memo);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QVERIFY(iface->state().multiLine);
        QVERIFY(iface->state().editable);
        QAccessibleTextInterface *text = iface->textInterface();
        QAccessibleEditableTextInterface *editable = iface->editableTextInterface();
        QVERIFY(text && editable);
        // Accessible offsets count as the memo does, with the break as two.
        QCOMPARE(text->characterCount(), 6);
        QCOMPARE(text->text(1, 5), QString("b\r\nc"));
        memo.SetSelection(4, 6);
        int start = -1, end = -1;
        QCOMPARE(text->selectionCount(), 1);
        // The selection is given as a start and an end, not as a start and a length.
        text->selection(0, &start, &end);
        QCOMPARE(Span(start, end), Span(4, 6));
        QCOMPARE(text->cursorPosition(), 6);
        // The arguments are the selection's index, its start and its end. Setting it from outside
        // changes the memo's own selection.
        text->setSelection(0, 0, 2);
        QCOMPARE(memo.SelectedText(), QString("ab"));
        QVERIFY(!text->characterRect(0).isEmpty());
        // Both calls use screen coordinates, so the middle of a character's rectangle must lead
        // back to the same character.
        QCOMPARE(text->offsetAtPoint(text->characterRect(4).center()), 4);
        QVERIFY(text->attributes(0, &start, &end).contains("font-family"));

        // Offset 2 is the end of the first line, before the break, so the X must not land in the
        // second line.
        editable->insertText(2, "X");
        QCOMPARE(memo.Text(), QString("abX\r\ncd"));
        editable->deleteText(0, 1);
        QCOMPARE(memo.Text(), QString("bX\r\ncd"));
        // Start and end again, with the end left out: units 0 and 1, "bX", are replaced by "new".
        editable->replaceText(0, 2, "new");
        QCOMPARE(memo.Text(), QString("new\r\ncd"));
        // Text from a client has its breaks converted like pasted text.
        iface->setText(QAccessible::Value, "set\nby a client");
        QCOMPARE(memo.Text(), QString("set\r\nby a client"));
    }

    void accessibilityHearsEveryChange()
    {
        ShownMemo shown("ab");
        // The update handler is a plain function pointer, so the lambda cannot capture anything
        // and needs a static list to write to. The list outlives the test and is therefore cleared
        // first.
        static QList<QAccessible::Event> seen;
        seen.clear();
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) { seen << event->type(); });
        if (!accessibilityBridgeUp()) {
            // QSKIP leaves the test at once, so the handler has to be taken out before it.
            QAccessible::installUpdateHandler(nullptr);
            QSKIP("this platform has no accessibility bridge, so no events are sent");
        }
        // The four keys insert, remove, select and move, one for each kind of event looked for
        // below.
        QTest::keyClick(&shown.memo, Qt::Key_X);
        QTest::keyClick(&shown.memo, Qt::Key_Backspace);
        QTest::keyClick(&shown.memo, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&shown.memo, Qt::Key_Right);
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::setActive(false);
        // Only the presence of each kind is checked, not order or number. The next test compares
        // the exact sequence.
        QVERIFY(seen.contains(QAccessible::TextInserted));
        QVERIFY(seen.contains(QAccessible::TextRemoved));
        QVERIFY(seen.contains(QAccessible::TextSelectionChanged));
        QVERIFY(seen.contains(QAccessible::TextCaretMoved));
    }

    // What a screen reader is told as the caret and the selection change,
    // "caret n" for text-caret-moved and "selection a-b" for
    // text-selection-changed (a-a when the selection went away).
    void accessibilityHearsCaretAndSelection_data()
    {
        QTest::addColumn<Span>("selected"); // anchor, caret in "abc"
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("heard");
        // The anchor stays at 2 while the caret goes to 1. The selection is given from its lower
        // end, so the caret event is what tells on which side the caret is.
        QTest::newRow("Shift+Left") << Span{2, 2} << "Shift+Left" << QStringList{"selection 1-2", "caret 1"};
        QTest::newRow("Shift+Left again") << Span{2, 1} << "Shift+Left" << QStringList{"selection 0-2", "caret 0"};
        QTest::newRow("Left") << Span{1, 1} << "Left" << QStringList{"caret 0"};
        // The caret is at 2 already and stays there, so only the end of the selection is told and
        // no caret event may follow.
        QTest::newRow("Right ends a selection at its end") << Span{1, 2} << "Right" << QStringList{"selection 2-2"};
        QTest::newRow("a click ends a selection") << Span{1, 3} << "click" << QStringList{"selection 0-0", "caret 0"};
        // The text becomes "ax", with the caret after the x at 2. Here the caret is told before
        // the selection, unlike in the rows above.
        QTest::newRow("typing over a selection") << Span{1, 3} << "type" << QStringList{"caret 2", "selection 2-2"};
        // A text set by the program puts the caret at the start and ends the selection, and both
        // are told.
        QTest::newRow("a new text") << Span{1, 3} << "set" << QStringList{"selection 0-0", "caret 0"};
    }
    void accessibilityHearsCaretAndSelection()
    {
        QFETCH(Span, selected);
        QFETCH(QString, action);
        QFETCH(QStringList, heard);
        ShownMemo shown("abc");
        // The starting selection is made before the handler goes in, so its own events are not in
        // the list.
        shown.memo.SetSelection(selected.first, selected.second);
        static QStringList seen;
        seen.clear();
        // The type of the event is checked before each cast, as it says which class the event
        // belongs to. Other types are passed over, for instance the insertion that typing causes.
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            if (event->type() == QAccessible::TextCaretMoved)
                seen << QStringLiteral("caret %1").arg(static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition());
            else if (event->type() == QAccessible::TextSelectionChanged)
                seen << QStringLiteral("selection %1-%2")
                            .arg(static_cast<QAccessibleTextSelectionEvent *>(event)->selectionStart())
                            .arg(static_cast<QAccessibleTextSelectionEvent *>(event)->selectionEnd());
        });
        // A guard is used because both the skip below and a failed comparison leave the test
        // early.
        const auto uninstall = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });
        if (!accessibilityBridgeUp())
            QSKIP("this platform has no accessibility bridge, so no events are sent");
        if (action == "Shift+Left")
            QTest::keyClick(&shown.memo, Qt::Key_Left, Qt::ShiftModifier);
        else if (action == "Left")
            QTest::keyClick(&shown.memo, Qt::Key_Left);
        else if (action == "Right")
            QTest::keyClick(&shown.memo, Qt::Key_Right);
        else if (action == "click")
            QTest::mouseClick(shown.viewport(), Qt::LeftButton, {}, shown.memo.CharacterRect(0).topLeft() + QPoint(1, 2));
        else if (action == "type")
            QTest::keyClick(&shown.memo, Qt::Key_X);
        else
            shown.memo.SetText("new");
        // The whole list is compared, so an event that comes twice, or in another order, fails as
        // well.
        QCOMPARE(seen, heard);
    }

    void accessibleLinesAreRows_data()
    {
        QTest::addColumn<int>("offset");
        // The text of the line at the offset, followed by the bounds of that line and of the lines
        // before and after it. {-1, -1} means that there is no such line.
        QTest::addColumn<QString>("at");
        QTest::addColumn<Span>("atSpan");
        QTest::addColumn<Span>("beforeSpan");
        QTest::addColumn<Span>("afterSpan");
        // In "ab", CR LF, "cd", CR LF, nothing: three lines, each with its break.
        QTest::newRow("first line") << 1 << "ab\r\n" << Span{0, 4} << Span{-1, -1} << Span{4, 8};
        // Position 4 is the end of the first line and the start of the second. It belongs to the
        // second, because a line's end is not part of it.
        QTest::newRow("second line, at its start") << 4 << "cd\r\n" << Span{4, 8} << Span{0, 4} << Span{8, 8};
        // The CR at 6 belongs to the line it closes, so the result is the same as at the line's
        // start.
        QTest::newRow("on the break") << 6 << "cd\r\n" << Span{4, 8} << Span{0, 4} << Span{8, 8};
        // The text ends with a break, so there is an empty line at 8, with start and end equal. It
        // counts as a line of its own, with one before it and none after.
        QTest::newRow("the empty last line") << 8 << "" << Span{8, 8} << Span{4, 8} << Span{-1, -1};
    }
    void accessibleLinesAreRows()
    {
        QFETCH(int, offset);
        QFETCH(QString, at);
        QFETCH(Span, atSpan);
        QFETCH(Span, beforeSpan);
        QFETCH(Span, afterSpan);
        ShownMemo shown("ab\r\ncd\r\n");
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&shown.memo)->textInterface();
        QVERIFY(text);
        int start = 0, end = 0;
        QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), at);
        QCOMPARE(Span(start, end), atSpan);
        // The same two variables are used for all three calls, so each result is compared before
        // the next call overwrites it.
        text->textBeforeOffset(offset, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(Span(start, end), beforeSpan);
        text->textAfterOffset(offset, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(Span(start, end), afterSpan);
    }

    // A paragraph wrapped over several rows is read a row at a time, as it
    // shows: every character of a line on one row, its neighbours on the
    // rows above and below.
    void accessibleLineOfAWrappedParagraphIsOneRow()
    {
        // 1000 units in one paragraph, followed by another line, so that a row and a paragraph
        // cannot be mistaken for each other.
        const QString paragraph = QStringLiteral("word ").repeated(200);
        ShownMemo shown(paragraph + "\r\nnext");
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&shown.memo)->textInterface();
        int start = 0, end = 0;
        const QString line = text->textAtOffset(102, QAccessible::LineBoundary, &start, &end);
        // The row has to begin after the paragraph's start and end before its end, or there would
        // be no rows on both sides to compare with.
        QVERIFY2(start > 0 && start <= 102 && end > 102 && end < paragraph.size(),
                 qPrintable(QStringLiteral("%1-%2").arg(start).arg(end)));
        QCOMPARE(line, paragraph.mid(start, end - start));
        const int top = shown.memo.CharacterRect(start).top();
        for (int i = start; i < end; ++i)
            QCOMPARE(shown.memo.CharacterRect(i).top(), top);
        // The characters just outside lie on other rows, so the reported line is a whole row and
        // not a part of one.
        QVERIFY(shown.memo.CharacterRect(start - 1).top() < top);
        QVERIFY(shown.memo.CharacterRect(end).top() > top);
        int before = 0, beforeEnd = 0, after = 0, afterEnd = 0;
        text->textBeforeOffset(102, QAccessible::LineBoundary, &before, &beforeEnd);
        text->textAfterOffset(102, QAccessible::LineBoundary, &after, &afterEnd);
        // The rows meet without a gap or an overlap: the one before ends where this one starts,
        // and the one after starts where this one ends.
        QCOMPARE(beforeEnd, start);
        QCOMPARE(after, end);
        QVERIFY(before < start && afterEnd > end);
    }

    // A magnifier or a reader's review cursor asks for characters out of
    // view: they get where the character would be, not an empty box.
    void accessibleCharacterOutOfViewIsPlacedOutside_data()
    {
        QTest::addColumn<int>("lines"); // lines above the one in view
        QTest::newRow("just above") << 20;
        QTest::newRow("far above") << 5000;
    }
    void accessibleCharacterOutOfViewIsPlacedOutside()
    {
        QFETCH(int, lines);
        ShownMemo shown(QStringLiteral("line\r\n").repeated(lines) + "last");
        QTest::keyClick(&shown.memo, Qt::Key_End, Qt::ControlModifier);
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&shown.memo)->textInterface();
        // characterRect() answers in screen coordinates, so the viewport has to be put into them
        // too before the two are compared.
        const QRect box(shown.viewport()->mapToGlobal(QPoint(0, 0)), shown.viewport()->size());
        const QRect first = text->characterRect(0);
        QVERIFY(!first.isEmpty());
        // Wholly above the box: the rectangle keeps a size and a direction even with 5000 lines in
        // between.
        QVERIFY2(first.bottom() < box.top(), qPrintable(QStringLiteral("%1 vs %2").arg(first.bottom()).arg(box.top())));
        // The same in the other direction: from the top, the last character has to be placed below
        // the box.
        QTest::keyClick(&shown.memo, Qt::Key_Home, Qt::ControlModifier);
        const QRect last = text->characterRect(text->characterCount() - 1);
        QVERIFY(!last.isEmpty());
        QVERIFY(last.top() > box.bottom());
    }

    void droppedTextIsInsertedWhereItFalls()
    {
        ShownMemo shown("abcd");
        QMimeData mime;
        mime.setText("XY");
        // Just inside the left edge of the c, so the text goes before it.
        const QPoint at = shown.memo.CharacterRect(2).topLeft() + QPoint(1, 2);
        drop(shown.viewport(), at, mime);
        QCOMPARE(shown.memo.Text(), QString("abXYcd"));
    }

    void droppedFileIsInsertedOrRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("size"); // a sparse file of this size, when not 0
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message");
        // The bytes C3 A9 are é in UTF-8, and the file's LF becomes CR LF in the box.
        QTest::newRow("UTF-8 text") << QByteArray("caf\xC3\xA9\nbar") << qint64(0) << "[caf\u00E9\r\nbar]" << "";
        // FF never occurs in UTF-8; the file is still taken, with that one byte replaced. The
        // literal is in two parts because b is a hex digit and would be read into the escape.
        QTest::newRow("bad bytes become U+FFFD") << QByteArray("a\xFF" "b") << qint64(0) << "[a\uFFFDb]" << "";
        // The length of 7 is given because the data contains NULs, at which a C string would end.
        QTest::newRow("binary") << QByteArray("\x7F" "ELF\0\0\x01", 7) << qint64(0) << "[]" << "not a text file";
        // One byte over the limit, so this is the smallest file that must be refused for its size.
        QTest::newRow("too large") << QByteArray() << TMemo::kLargestDroppedFile + 1 << "[]" << "larger than";
    }
    void droppedFileIsInsertedOrRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, size);
        QFETCH(QString, after);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QFile file(dir.filePath("dropped.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Resizing makes the file longer without writing its content, so the large row costs
        // little time and, where the file system allows it, little space.
        if (size > 0)
            QVERIFY(file.resize(size));
        // The buffered content has to be in the file before the drop opens it by name.
        file.close();

        ShownMemo shown("[]");
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file.fileName())});
        const QPoint at = shown.memo.CharacterRect(1).topLeft() + QPoint(1, 2);
        ModalBoxes boxes;
        drop(shown.viewport(), at, mime);
        QCOMPARE(shown.memo.Text(), after);
        if (message.isEmpty()) {
            QVERIFY(boxes.seen.isEmpty());
        } else {
            // A refusal shows one message, and it names both the reason and the file.
            QCOMPARE(boxes.seen.size(), 1);
            QVERIFY2(boxes.seen.first().text.contains(message), qPrintable(boxes.seen.first().text));
            QVERIFY(boxes.seen.first().text.contains("dropped.txt"));
        }
    }

    // The window's font and colour reach the text; the selection keeps its
    // active colours while another control has the focus.
    void selectionStaysDrawnWithoutTheFocus()
    {
        QWidget window;
        auto *memo = new TMemo(&window);
        auto *other = new QLineEdit(&window);
        memo->setGeometry(0, 0, 200, 100);
        other->setGeometry(0, 110, 200, 20);
        // This setting is what is tested: without it the box need not keep the active colours once
        // the focus has gone.
        memo->keepSelectionVisible();
        memo->SetText(QStringLiteral("selected"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        memo->SetSelection(0, 8);
        other->setFocus();
        // The focus may move a little later, and a picture taken before that would show the
        // ordinary, focused selection.
        QTRY_VERIFY(!memo->hasFocus());
        const QImage image = memo->viewport()->grab().toImage();
        // The colour is taken from the Active group by name, because the memo no longer has the
        // focus when it is painted.
        const QColor highlight = memo->palette().color(QPalette::Active, QPalette::Highlight);
        // A character in the middle of the selection. The point used is one pixel in from its top
        // left corner, where background is expected rather than the letter's ink.
        const QRect selected = memo->CharacterRect(3);
        // The image counts device pixels, twice the widget's on a 2x screen.
        const QPointF inside = QPointF(selected.left() + 1, selected.top() + 1) * image.devicePixelRatio();
        QCOMPARE(image.pixelColor(inside.toPoint()), highlight);
    }
};

// QTEST_MAIN creates the QApplication the widgets need before it runs the slots.
QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
