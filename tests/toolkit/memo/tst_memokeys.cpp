// The subject box from the keyboard: the caret and editing keys, each
// standard key with the platform's bindings beside Qt's own multi-line box,
// the keys the box keeps from the window (Tab among them) and those it lets
// through, and input methods composing, replacing and following the caret.
// A user's fingers know the desktop's text boxes, so the box answers as
// they do; the X11 bindings (Ctrl+K among them) run again on a real X
// screen.
#include "FontConfiguration.h"
#include "Memo.h"
#include "MemoTestHelpers.h"
#include "ShownMemo.h"

#include <QClipboard>
#include <QFontInfo>
#include <QInputMethod>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

namespace {
// Wine's Tahoma, the window's face, added before Qt reads the fonts.
const bool kConfigured = (LoadFontConfiguration(), true);
} // namespace

// Most tests here show a memo, place the caret or a selection through control(), send a key or an
// input method event, and then read back the text, the selection and the caret. Expected results
// come from data rows, or from a QPlainTextEdit given the same keys. Positions count UTF-16 units
// with CR LF as two, while Qt's box counts a break as one, so the comparison converts between
// them. The input method tests send events straight to the memo, so they need no input method
// running.
class TestMemoKeys : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() again before each test and each data row, not once for the whole class.
    void init() { holdTheCaretStill(); }

    // ---- Moving the caret ---------------------------------------------------

    void caretKeysMoveAndSelect_data()
    {
        // "after" holds a start and a length, not an anchor and a caret, so caretAfter is needed
        // to tell which end the caret is on. Shift+Right from 1 and Shift+Left from 2 both select
        // 1, 1 but leave the caret at 2 and at 1.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("caret");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Span>("after"); // SelStart, SelLength
        QTest::addColumn<qsizetype>("caretAfter");
        const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier),
            ctrlShift(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Right") << "abc" << qsizetype(1) << Qt::Key_Right << none << Span{2, 0} << qsizetype(2);
        // The emoji is two units, 1 and 2, and one key press must cross both. A caret at 2 would
        // split the pair.
        QTest::newRow("Right over a surrogate pair")
            << "a😀b" << qsizetype(1) << Qt::Key_Right << none << Span{3, 0} << qsizetype(3);
        // The "e" at 1 and its accent at 2 make one character on screen, so the caret goes
        // straight to 3.
        QTest::newRow("Right over a combining mark")
            << "ae\u0301b" << qsizetype(1) << Qt::Key_Right << none << Span{3, 0} << qsizetype(3);
        // Two surrogate pairs and the joiner between them are five units, 1 to 5, and they are
        // crossed as one character.
        QTest::newRow("Right over an emoji sequence")
            << "a👩‍👧b" << qsizetype(1) << Qt::Key_Right << none << Span{6, 0} << qsizetype(6);
        // The caret goes from before the CR to after the LF, 2 to 4, and does not stop between
        // them.
        QTest::newRow("Right over a line break")
            << "ab\r\ncd" << qsizetype(2) << Qt::Key_Right << none << Span{4, 0} << qsizetype(4);
        QTest::newRow("Left over a line break")
            << "ab\r\ncd" << qsizetype(4) << Qt::Key_Left << none << Span{2, 0} << qsizetype(2);
        QTest::newRow("Left over a surrogate pair")
            << "a😀b" << qsizetype(3) << Qt::Key_Left << none << Span{1, 0} << qsizetype(1);
        QTest::newRow("Shift+Right") << "abc" << qsizetype(1) << Qt::Key_Right << shift << Span{1, 1} << qsizetype(2);
        QTest::newRow("Shift+Left") << "abc" << qsizetype(2) << Qt::Key_Left << shift << Span{1, 1} << qsizetype(1);
        QTest::newRow("Ctrl+Right") << "one two three" << qsizetype(1) << Qt::Key_Right << ctrl << Span{4, 0}
                                    << qsizetype(4);
        // Position 9 is inside "three", which starts at 8, so the caret stops at the start of the
        // word it is in.
        QTest::newRow("Ctrl+Left") << "one two three" << qsizetype(9) << Qt::Key_Left << ctrl << Span{8, 0}
                                   << qsizetype(8);
        // The next word starts at 4, so the space after "one" is selected with it.
        QTest::newRow("Ctrl+Shift+Right")
            << "one two" << qsizetype(0) << Qt::Key_Right << ctrlShift << Span{0, 4} << qsizetype(4);
        QTest::newRow("Home") << "ab\r\ncdef" << qsizetype(6) << Qt::Key_Home << none << Span{4, 0} << qsizetype(4);
        // End stops at 8, before the CR LF, so that typing goes on in the same line.
        QTest::newRow("End") << "ab\r\ncdef\r\ng" << qsizetype(5) << Qt::Key_End << none << Span{8, 0} << qsizetype(8);
        QTest::newRow("Shift+Home") << "ab\r\ncdef" << qsizetype(6) << Qt::Key_Home << shift << Span{4, 2}
                                    << qsizetype(4);
        QTest::newRow("Shift+End") << "abcd" << qsizetype(1) << Qt::Key_End << shift << Span{1, 3} << qsizetype(4);
        QTest::newRow("Ctrl+Home") << "ab\r\ncd" << qsizetype(5) << Qt::Key_Home << ctrl << Span{0, 0} << qsizetype(0);
        QTest::newRow("Ctrl+End") << "ab\r\ncd" << qsizetype(1) << Qt::Key_End << ctrl << Span{6, 0} << qsizetype(6);
        QTest::newRow("Ctrl+Shift+End") << "ab\r\ncd" << qsizetype(1) << Qt::Key_End << ctrlShift << Span{1, 5}
                                        << qsizetype(6);
        // The second line starts at 6, and column 2 there is 8.
        QTest::newRow("Down keeps the column")
            << "abcd\r\nefgh" << qsizetype(2) << Qt::Key_Down << none << Span{8, 0} << qsizetype(8);
        QTest::newRow("Up keeps the column")
            << "abcd\r\nefgh" << qsizetype(9) << Qt::Key_Up << none << Span{3, 0} << qsizetype(3);
        // The second line holds one letter, at 6, so column 3 does not exist there and the caret
        // stops at the line's end, 7.
        QTest::newRow("Down onto a shorter line")
            << "abcd\r\ne" << qsizetype(3) << Qt::Key_Down << none << Span{7, 0} << qsizetype(7);
        // The caret goes from column 1 of the first line to 7. The length of 6 is "bcd", the two
        // units of the break and "e".
        QTest::newRow("Shift+Down") << "abcd\r\nefgh" << qsizetype(1) << Qt::Key_Down << shift << Span{1, 6}
                                    << qsizetype(7);
        QTest::newRow("Up on the first line stays")
            << "abcd\r\nefgh" << qsizetype(2) << Qt::Key_Up << none << Span{2, 0} << qsizetype(2);
        QTest::newRow("Down on the last line stays")
            << "abcd\r\nefgh" << qsizetype(8) << Qt::Key_Down << none << Span{8, 0} << qsizetype(8);
        // Plain Up leaves the caret at 2 here, but with Shift the selection reaches back to the
        // start of the text.
        QTest::newRow("Shift+Up on the first line selects to the start")
            << "abcd\r\nefgh" << qsizetype(2) << Qt::Key_Up << shift << Span{0, 2} << qsizetype(0);
        QTest::newRow("Ctrl+A") << "ab\r\ncd" << qsizetype(1) << Qt::Key_A << ctrl << Span{0, 6} << qsizetype(6);
        // A word longer than the box's pieces of work is still one word.
        const QString longWord = QStringLiteral("start ") + QString(7000, QLatin1Char('x')) + QStringLiteral(" end");
        // The word runs from 6 to 7006, and after the space the next one starts at 7007. The caret
        // must get there in one step.
        QTest::newRow("Ctrl+Right in a long word")
            << longWord << qsizetype(3000) << Qt::Key_Right << ctrl << Span{7007, 0} << qsizetype(7007);
        QTest::newRow("Ctrl+Left in a long word")
            << longWord << qsizetype(5000) << Qt::Key_Left << ctrl << Span{6, 0} << qsizetype(6);
        const QString lines = QStringLiteral("line\r\n").repeated(100);
        // Eleven rows show whole, six units a line.
        QTest::newRow("Page Down") << lines << qsizetype(0) << Qt::Key_PageDown << none << Span{66, 0} << qsizetype(66);
        // Eleven rows of six units make 66, and the anchor stays at 0.
        QTest::newRow("Shift+Page Down") << lines << qsizetype(0) << Qt::Key_PageDown << shift << Span{0, 66}
                                         << qsizetype(66);
        // The text has 600 units, so the caret starts on the empty line after the last break and
        // goes back eleven rows: 600 - 66 = 534.
        QTest::newRow("Page Up") << lines << qsizetype(600) << Qt::Key_PageUp << none << Span{534, 0} << qsizetype(534);
    }

    // Presses one key from a bare caret and checks the selection, the caret and that the caret's
    // place is in view afterwards.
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
        memo.control().SetSelection(caret, caret);
        QTest::keyClick(&memo, key, modifiers);
        QCOMPARE(selection(memo), after);
        QCOMPARE(memo.control().CaretPosition(), caretAfter);
        // The character at the caret must lie wholly inside the viewport. This fails if a key
        // moves the caret without scrolling after it, as could happen with the page keys.
        QVERIFY(shown.viewport()->rect().contains(memo.control().CharacterRect(memo.control().CaretPosition())));
    }

    // A page moves the caret by the rows wholly shown, counted as the box
    // draws them: Tahoma at 12 pixels has a leading of -1, so that its line
    // spacing is 11 pixels while its rows stand 12 apart. A box whose
    // bottom edge cuts a row pages by the rows above it, however little of
    // that row shows. A font set after the box was shown pages by its own
    // rows, and rows of a script the face takes from another stand as tall
    // as that face makes them (Hebrew beside Tahoma at 12 pixels: 14). Lines
    // "1" to "30", each after a word, the caret on the first or the last
    // line; the line Page Down or Page Up lands on.
    void pageMovesByTheRowsWhollyShown_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("height"); // the viewport's, no frame
        QTest::addColumn<int>("lines");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("line"); // counted from 1
        QFont tahoma(QStringLiteral("Tahoma"));
        tahoma.setPixelSize(12);
        // Four pixels of margin above and below the rows.
        QTest::newRow("Tahoma, 23 rows exactly") << "" << tahoma << 284 << 30 << Qt::Key_PageDown << 24;
        QTest::newRow("Tahoma, half the 24th row cut") << "" << tahoma << 290 << 30 << Qt::Key_PageDown << 24;
        // 295 less 8 is 287, one pixel less than 24 rows need. The next row, at 296, has just
        // enough and lands on 25.
        QTest::newRow("Tahoma, the 24th row a pixel short") << "" << tahoma << 295 << 30 << Qt::Key_PageDown << 24;
        QTest::newRow("Tahoma, 24 rows exactly") << "" << tahoma << 296 << 30 << Qt::Key_PageDown << 25;
        QTest::newRow("Tahoma, Page Up, half a row cut") << "" << tahoma << 290 << 30 << Qt::Key_PageUp << 7;
        QTest::newRow("Tahoma, 80 lines") << "" << tahoma << 290 << 80 << Qt::Key_PageDown << 24;
        // At 14 pixels a row, 282 pixels hold 20 whole rows, so the caret lands on 21. Counting 12
        // pixels a row would give 24.
        QTest::newRow("Tahoma, Hebrew rows") << "שלום " << tahoma << 290 << 30 << Qt::Key_PageDown << 21;
        QTest::newRow("a bigger font set after showing")
            << "" << QFont(QStringLiteral("DejaVu Sans"), 20) << 196 << 200 << Qt::Key_PageDown << 6;
    }
    void pageMovesByTheRowsWhollyShown()
    {
        QFETCH(QString, word);
        QFETCH(QFont, font);
        QFETCH(int, height);
        QFETCH(int, lines);
        QFETCH(Qt::Key, key);
        QFETCH(int, line);
        // The value is true whatever happens. What counts is the initialiser, which loads the font
        // configuration before main() starts.
        QVERIFY(kConfigured);
        // Qt quietly uses another face when the one asked for is missing, and its rows would have
        // other heights. QFontInfo tells which face is really in use.
        QVERIFY2(QFontInfo(font).family() == font.family(), qPrintable(font.family() + " is not installed"));
        ShownMemo shown;
        TMemo &memo = shown.memo;
        // Without a frame the viewport can be as tall as the widget, so the height in the row is
        // the height the rows are counted in.
        memo.setFrameShape(QFrame::NoFrame);
        memo.resize(300, height);
        // The font is set while the box is already on screen, so row heights measured at showing
        // time would be wrong here.
        memo.setFont(font);
        QTRY_COMPARE(shown.viewport()->height(), height);
        QStringList numbers;
        for (int i = 1; i <= lines; ++i)
            numbers << word + QString::number(i);
        // The lines go in as a user's paste, joined by LF. They must arrive as CR LF, because the
        // check below counts those breaks.
        QGuiApplication::clipboard()->setText(numbers.join('\n'));
        QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
        // Page Down starts from the first line and Page Up from the last. A paste leaves the caret
        // at its end, so it has to be placed first.
        QTest::keyClick(&memo, key == Qt::Key_PageDown ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&memo, key);
        const QString before = memo.control().TextRange(0, memo.control().CaretPosition());
        // The breaks before the caret plus one give its line counted from 1, the way the data rows
        // count.
        QCOMPARE(before.count(QStringLiteral("\r\n")) + 1, line);
        QVERIFY(shown.viewport()->rect().contains(memo.control().CharacterRect(memo.control().CaretPosition())));
    }

    // End and Home on a row of a wrapped paragraph stay on that row: End
    // stops before the space it wrapped at, so that typing lands at the end
    // of the row's last word, not at the start of the next row's first.
    void homeAndEndKeepToTheirWrappedRow_data()
    {
        // The expected text shows where the caret was, since the test types an "x" after the key.
        // The first row is 31 units long with its closing space, so End must stop at 30.
        QTest::addColumn<qsizetype>("caret");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("after");
        // At this width the rows are "alpha beta gamma delta epsilon " and
        // "zeta eta theta iota kappa".
        QTest::newRow("End") << qsizetype(12) << Qt::Key_End << Qt::KeyboardModifiers()
                             << "alpha beta gamma delta epsilonx zeta eta theta iota kappa";
        // The selection runs from 25 to 30, "silon", and the typed letter replaces it. The space
        // at 30 stays, which shows that Shift+End stops before it as well.
        QTest::newRow("Shift+End") << qsizetype(25) << Qt::Key_End << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                   << "alpha beta gamma delta epx zeta eta theta iota kappa";
        QTest::newRow("End on the last row") << qsizetype(33) << Qt::Key_End << Qt::KeyboardModifiers()
                                             << "alpha beta gamma delta epsilon zeta eta theta iota kappax";
        // The second row starts at 31, and Home from 40 must stop there rather than at the start
        // of the paragraph.
        QTest::newRow("Home on the second row") << qsizetype(40) << Qt::Key_Home << Qt::KeyboardModifiers()
                                                << "alpha beta gamma delta epsilon xzeta eta theta iota kappa";
    }

    // Position 31 is both the end of one row and the start of the next, so a caret on the wrong
    // row could look right by number. Typing a letter settles where the caret stands in the text.
    void homeAndEndKeepToTheirWrappedRow()
    {
        QFETCH(qsizetype, caret);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        ShownMemo shown(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa"), QSize(240, 200));
        TMemo &memo = shown.memo;
        // The rows in the data hold only if the text wraps after unit 31 at this width. Another
        // font would wrap elsewhere, and this stops the test before it gives a misleading result.
        QCOMPARE(memo.control().RowUnitsAt(0), std::make_pair(qsizetype(0), qsizetype(31)));
        memo.control().SetSelection(caret, caret);
        QTest::keyClick(&memo, key, modifiers);
        QTest::keyClick(&memo, Qt::Key_X);
        QTEST(memo.Text(), "after");
    }

    // Offsets follow the order of reading, which runs leftwards in Hebrew. In that line the Left
    // key therefore raises the offset and Right lowers it, while in a left-to-right line it is the
    // other way round.
    void arrowsMoveOnScreenInRightToLeftLines_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        // "first", then a Hebrew line from unit 7 (its right edge) to 16.
        QTest::newRow("Left from the right edge goes into the word")
            << 7 << Qt::Key_Left << Qt::KeyboardModifiers() << 8 << 8;
        // The anchor stays at 7, the right edge, and the caret goes to 8, so the selection is the
        // first letter of the line.
        QTest::newRow("Shift+Left selects the letter on its left")
            << 7 << Qt::Key_Left << Qt::KeyboardModifiers(Qt::ShiftModifier) << 7 << 8;
        QTest::newRow("Right moves toward the right edge") << 9 << Qt::Key_Right << Qt::KeyboardModifiers() << 8 << 8;
        QTest::newRow("Shift+Right selects toward the right edge")
            << 9 << Qt::Key_Right << Qt::KeyboardModifiers(Qt::ShiftModifier) << 9 << 8;
        QTest::newRow("Right from the left edge goes back into the word")
            << 16 << Qt::Key_Right << Qt::KeyboardModifiers() << 15 << 15;
        // At 16, the left edge, the Hebrew line is over. Left goes on in reading order across CR
        // LF to 18, the start of "last".
        QTest::newRow("Left from the left edge goes on to the next line")
            << 16 << Qt::Key_Left << Qt::KeyboardModifiers() << 18 << 18;
        QTest::newRow("left-to-right line unchanged") << 2 << Qt::Key_Left << Qt::KeyboardModifiers() << 1 << 1;
    }

    void arrowsMoveOnScreenInRightToLeftLines()
    {
        QFETCH(int, from);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        ShownMemo shown("first\r\n\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\r\nlast");
        TMemo &memo = shown.memo;
        memo.SetSelStart(from);
        // The place on screen is measured before the key, so that the direction of the move can be
        // checked as well as the offset.
        const int xBefore = memo.control().CharacterRect(from).center().x();
        QTest::keyClick(&memo, key, modifiers);
        QCOMPARE(memo.control().CaretPosition(), qsizetype(caret));
        // SelStart gives the lower end whichever way the selection was made, so the expected value
        // is the smaller of anchor and caret.
        QCOMPARE(memo.SelStart(), qsizetype(qMin(anchor, caret)));
        QCOMPARE(memo.SelLength(), qsizetype(qAbs(anchor - caret)));
        // Within a line, the caret moved the way the arrow points.
        if (caret > 6 && caret < 16 && from > 6 && from < 16) {
            // In lines of one direction the offset alone would tell the way. Here only the x
            // positions show that Left really went left.
            const int xAfter = memo.control().CharacterRect(caret).center().x();
            QVERIFY(key == Qt::Key_Left ? xAfter < xBefore : xAfter > xBefore);
        }
    }

    // ---- Every standard key -------------------------------------------------

    // Every standard key a text box knows, with each of its keys on this
    // platform, does to the text and selection what it does in Qt's own
    // multi-line box.
    void standardKeysActAsInPlainTextEdit_data()
    {
        // Both boxes start from the same anchor and caret, given in positions that count a break
        // as one unit, as Qt's box does.
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("prepare"); // 0, or 1 a letter typed first, 2 also taken back
        // The list names actions, not keys. Which keys perform an action, if any, depends on the
        // platform.
        const QList<QKeySequence::StandardKey> standard = {
            QKeySequence::MoveToPreviousChar,
            QKeySequence::MoveToNextChar,
            QKeySequence::MoveToPreviousWord,
            QKeySequence::MoveToNextWord,
            QKeySequence::MoveToPreviousLine,
            QKeySequence::MoveToNextLine,
            QKeySequence::MoveToStartOfLine,
            QKeySequence::MoveToEndOfLine,
            QKeySequence::MoveToStartOfBlock,
            QKeySequence::MoveToEndOfBlock,
            QKeySequence::MoveToStartOfDocument,
            QKeySequence::MoveToEndOfDocument,
            QKeySequence::SelectPreviousChar,
            QKeySequence::SelectNextChar,
            QKeySequence::SelectPreviousWord,
            QKeySequence::SelectNextWord,
            QKeySequence::SelectPreviousLine,
            QKeySequence::SelectNextLine,
            QKeySequence::SelectStartOfLine,
            QKeySequence::SelectEndOfLine,
            QKeySequence::SelectStartOfBlock,
            QKeySequence::SelectEndOfBlock,
            QKeySequence::SelectStartOfDocument,
            QKeySequence::SelectEndOfDocument,
            QKeySequence::SelectAll,
            QKeySequence::Deselect,
            QKeySequence::Backspace,
            QKeySequence::Delete,
            QKeySequence::DeleteStartOfWord,
            QKeySequence::DeleteEndOfWord,
            QKeySequence::DeleteEndOfLine,
            QKeySequence::DeleteCompleteLine,
            QKeySequence::InsertParagraphSeparator,
            QKeySequence::Undo,
            QKeySequence::Redo,
        };
        const QMetaEnum names = QMetaEnum::fromType<QKeySequence::StandardKey>();
        for (QKeySequence::StandardKey key : standard) {
            // Undo needs an edit to take back, and Redo needs one already taken back. The other
            // keys start from the text as it was set.
            const int prepare = key == QKeySequence::Redo ? 2 : key == QKeySequence::Undo ? 1 : 0;
            // An action may have several bindings or none. Each binding gets rows of its own, and
            // an unbound action simply adds none.
            for (const QKeySequence &keys : QKeySequence::keyBindings(key)) {
                const QString name = QString("%1 %2").arg(names.valueToKey(key), keys.toString());
                // On the middle line, which has lines above and below: the
                // caret inside "gamma", then at the line's end, then a
                // selection across a break.
                QTest::newRow(qPrintable(name + " in a word")) << keys << 14 << 14 << prepare;
                // The middle line runs from 11 to 22, so 22 is just before its break. The
                // selection in the next row, 8 to 13, takes "ta", the break and "ga".
                QTest::newRow(qPrintable(name + " at a line end")) << keys << 22 << 22 << prepare;
                QTest::newRow(qPrintable(name + " on a selection")) << keys << 8 << 13 << prepare;
            }
        }
    }

    // Qt's box is the reference, so the rows hold no expected results. The same keys go to both
    // boxes, and then text, caret and selection are compared in a common form.
    void standardKeysActAsInPlainTextEdit()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(int, prepare);
        // Positions count the text with LF breaks, as the plain box has them.
        const QString text = "alpha beta\ngamma delta\nepsilon";
        QPlainTextEdit plain;
        plain.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        plain.resize(300, 200);
        plain.setPlainText(text);
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        ShownMemo shown(text);
        TMemo &memo = shown.memo;
        // Each LF before a position is two units in the memo, so the count of them is what must be
        // added. Position 14 has one break before it and becomes 15.
        const auto crBefore = [&](int position) { return int(text.left(position).count('\n')); };
        QTextCursor cursor = plain.textCursor();
        cursor.setPosition(anchor);
        // Setting the anchor first and then moving with KeepAnchor gives the selection its
        // direction, which the Shift keys depend on.
        cursor.setPosition(caret, QTextCursor::KeepAnchor);
        plain.setTextCursor(cursor);
        memo.control().SetSelection(anchor + crBefore(anchor), caret + crBefore(caret));
        // Something to undo, or to redo: a typed letter, taken back.
        for (QWidget *box : {static_cast<QWidget *>(&plain), static_cast<QWidget *>(&memo)}) {
            // The letter goes into both boxes, so their undo histories match. On a row with a
            // selection it also replaces that selection, and Undo has to bring it back.
            if (prepare >= 1)
                QTest::keyClick(box, Qt::Key_X);
            if (prepare == 2)
                QTest::keySequence(box, QKeySequence(QKeySequence::Undo));
        }
        QTest::keySequence(&plain, keys);
        QTest::keySequence(&memo, keys);

        // The replacement changes the string in place, so it works on a copy and the memo's own
        // text stays as it is.
        QString memoText = memo.Text();
        QCOMPARE(memoText.replace("\r\n", "\n"), plain.toPlainText());
        const QString memoBefore = memo.control().TextRange(0, memo.control().CaretPosition());
        const QTextCursor after = plain.textCursor();
        // The conversion goes back the other way: each break before the caret counts one too many
        // in the memo and is taken off.
        QCOMPARE(memo.control().CaretPosition() - memoBefore.count("\r\n"), qsizetype(after.position()));
        // QTextCursor marks breaks in selected text with the paragraph separator, the memo with CR
        // LF. Both become LF before they are compared.
        QCOMPARE(memo.control().SelectedText().replace("\r\n", "\n"),
                 after.selectedText().replace(QChar::ParagraphSeparator, '\n'));
    }

    void deleteEndOfLineKey_data()
    {
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("text");
        QTest::newRow("inside a line") << 2 << "ab\r\ncd";
        // At position 5 nothing is left on the line, and the key must not take the break and join
        // the next line on.
        QTest::newRow("at a line's end") << 5 << "abcde\r\ncd";
        QTest::newRow("at the text's end") << 9 << "abcde\r\ncd";
    }

    // The key deletes forward only, so the caret must be where it was before, even when nothing
    // was deleted.
    void deleteEndOfLineKey()
    {
        QFETCH(int, caret);
        QFETCH(QString, text);
        const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine);
        // Without a binding there is no key to press, so the test is skipped rather than failed.
        if (keys.isEmpty())
            QSKIP("this platform binds no key to deleting to the end of the line (Ctrl+K on X11)");
        ShownMemo shown("abcde\r\ncd");
        shown.memo.SetSelStart(caret);
        QTest::keySequence(&shown.memo, keys.first());
        QCOMPARE(shown.memo.Text(), text);
        QCOMPARE(shown.memo.control().CaretPosition(), qsizetype(caret));
    }

    // ---- Editing keys -------------------------------------------------------

    void editingKeysChangeTheText_data()
    {
        // The selection is given as anchor and caret, and equal numbers mean a bare caret. Each
        // row must change the text, because the test expects one change signal.
        QTest::addColumn<QString>("text");
        QTest::addColumn<Span>("selected"); // anchor, caret
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("after");
        QTest::addColumn<qsizetype>("caretAfter");
        const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier);
        QTest::newRow("typing") << "ac" << Span{1, 1} << Qt::Key_B << none << "abc" << qsizetype(2);
        QTest::newRow("typing over a selection") << "axyc" << Span{1, 3} << Qt::Key_B << none << "abc" << qsizetype(2);
        // The break is two units, so the caret goes from 1 to 3.
        QTest::newRow("Enter inserts CR LF")
            << "ab" << Span{1, 1} << Qt::Key_Return << none << "a\r\nb" << qsizetype(3);
        QTest::newRow("Shift+Enter inserts CR LF")
            << "ab" << Span{1, 1} << Qt::Key_Return << shift << "a\r\nb" << qsizetype(3);
        QTest::newRow("keypad Enter inserts CR LF")
            << "ab" << Span{1, 1} << Qt::Key_Enter << none << "a\r\nb" << qsizetype(3);
        QTest::newRow("Tab inserts a tab") << "ab" << Span{1, 1} << Qt::Key_Tab << none << "a\tb" << qsizetype(2);
        QTest::newRow("Backspace") << "abc" << Span{2, 2} << Qt::Key_Backspace << none << "ac" << qsizetype(1);
        // The caret at 4 is just after the LF, and one press must take both units of the break.
        // Removing only the LF would leave a lone CR.
        QTest::newRow("Backspace joins lines")
            << "ab\r\ncd" << Span{4, 4} << Qt::Key_Backspace << none << "abcd" << qsizetype(2);
        QTest::newRow("Backspace removes a surrogate pair")
            << "a😀" << Span{3, 3} << Qt::Key_Backspace << none << "a" << qsizetype(1);
        // Backspace takes back only the accent at 2 and leaves the "e". Delete, in a row further
        // down, removes letter and accent together.
        QTest::newRow("Backspace removes the mark only")
            << "ae\u0301" << Span{3, 3} << Qt::Key_Backspace << none << "ae" << qsizetype(2);
        // The selection was made backwards, with the caret at 1. Both its letters go, not the "a"
        // before the caret.
        QTest::newRow("Backspace removes the selection")
            << "abcd" << Span{3, 1} << Qt::Key_Backspace << none << "ad" << qsizetype(1);
        QTest::newRow("Delete removes a cluster")
            << "ae\u0301b" << Span{1, 1} << Qt::Key_Delete << none << "ab" << qsizetype(1);
        QTest::newRow("Delete joins lines")
            << "ab\r\ncd" << Span{2, 2} << Qt::Key_Delete << none << "abcd" << qsizetype(2);
        QTest::newRow("Ctrl+Backspace removes a word")
            << "one two" << Span{7, 7} << Qt::Key_Backspace << ctrl << "one " << qsizetype(4);
        // The space after the word goes with it, while Ctrl+Backspace in the row above leaves the
        // space before its word.
        QTest::newRow("Ctrl+Delete removes a word")
            << "one two" << Span{0, 0} << Qt::Key_Delete << ctrl << "two" << qsizetype(0);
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
        shown.memo.control().SetSelection(selected.first, selected.second);
        // The spy is made after the text and selection are set, so it counts only what the key
        // does.
        QSignalSpy changes(&shown.memo, &TMemo::textChanged);
        QTest::keyClick(&shown.memo, key, modifiers);
        QCOMPARE(shown.memo.Text(), after);
        QCOMPARE(shown.memo.control().CaretPosition(), caretAfter);
        // One key press is one change, also when it both removes a selection and puts in a letter.
        // A listener must not be told of the state between.
        QCOMPARE(changes.count(), 1);
        // The focus must still be on the memo. This matters most for Tab, which in many widgets
        // would move it on.
        QCOMPARE(QApplication::focusWidget(), &shown.memo);
    }

    // These keys could also mean something to the window around the box, such as moving the focus
    // or pressing a default button. The text shows that the box used them itself.
    void keysTheMemoKeeps_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("Tab") << Qt::Key_Tab << Qt::KeyboardModifiers() << "a\tb";
        QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers() << "a\r\nb";
        QTest::newRow("Shift+Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ShiftModifier) << "a\r\nb";
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << "a\r\nb";
        // With Shift held the key still deletes backwards, so the "a" before the caret at 1 goes.
        QTest::newRow("Shift+Backspace") << Qt::Key_Backspace << Qt::KeyboardModifiers(Qt::ShiftModifier) << "b";
    }

    void keysTheMemoKeeps()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        ShownMemo shown("ab");
        shown.memo.SetSelStart(1);
        QTest::keyClick(&shown.memo, key, modifiers);
        QCOMPARE(shown.memo.Text(), text);
    }

    // Tab is text in the box; the focus still leaves it from the keyboard.
    void tabInsertsWhileOtherTabKeysMoveTheFocus_data()
    {
        // "focus" holds the object name of the widget that should have the focus afterwards, and
        // "text" what the memo should hold.
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("text");
        QTest::newRow("Tab") << Qt::Key_Tab << Qt::KeyboardModifiers() << "memo"
                             << "\t";
        QTest::newRow("Ctrl+Tab") << Qt::Key_Tab << Qt::KeyboardModifiers(Qt::ControlModifier) << "after"
                                  << "";
        // Qt reports Tab with Shift held as Key_Backtab, so the rows that go backwards send that
        // key and not Key_Tab.
        QTest::newRow("Shift+Tab") << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier) << "before"
                                   << "";
        QTest::newRow("Ctrl+Shift+Tab") << Qt::Key_Backtab
                                        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << "before"
                                        << "";
    }

    void tabInsertsWhileOtherTabKeysMoveTheFocus()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, focus);
        QFETCH(QString, text);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The order in which the widgets are made and added is also their tab order, which puts
        // one field on each side of the memo. The layout gives them to the window, which deletes
        // them.
        for (const char *name : {"before", "memo", "after"}) {
            QWidget *w = QByteArray(name) == "memo" ? static_cast<QWidget *>(new TMemo) : new QLineEdit;
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
        }
        auto *memo = window.findChild<TMemo *>("memo");
        window.show();
        window.activateWindow();
        // A widget holds the keyboard focus only in an active window. Without the wait,
        // focusWidget() could be null below.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        memo->setFocus();
        QTest::keyClick(memo, key, modifiers);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // When the focus moves on, the text must still be empty, so a key does not both insert a
        // tab and leave.
        QCOMPARE(memo->Text(), text);
    }

    // ---- Input methods ------------------------------------------------------

    void inputMethodPreeditAndCommit()
    {
        // Follows one composition from the first letter shown to the text committed, with the
        // caret between "a" and "b".
        ShownMemo shown("ab");
        TMemo &memo = shown.memo;
        memo.control().SetSelection(1, 1);
        QInputMethodEvent preedit(QStringLiteral("に"), {});
        QApplication::sendEvent(&memo, &preedit);
        QCOMPARE(memo.Text(), QString("ab")); // preedit is shown, not yet text
        const QRect caret = memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY(memo.rect().intersects(caret));
        // The surrounding text and the position in it leave out the letter being composed, since
        // the input method already knows it and would count it twice.
        QCOMPARE(memo.inputMethodQuery(Qt::ImSurroundingText).toString(), QString("ab"));
        QCOMPARE(memo.inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
        // The second event carries no preedit text, so it ends the composition. Only the committed
        // string is left.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("日本"));
        QApplication::sendEvent(&memo, &commit);
        QCOMPARE(memo.Text(), QString("a日本b"));
        // The caret was at 1 and the commit has two units, so it ends at 3, after the new text.
        QCOMPARE(memo.control().CaretPosition(), 3);
    }

    // Reconversion and autocorrection replace text near the caret; where,
    // the input method says relative to the caret.
    void inputMethodReplacesTextAroundTheCaret_data()
    {
        // The start is relative to the caret and may be negative, so the range begins at caret +
        // start. The length counts from there, not from the caret.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("caret");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("after");
        QTest::addColumn<qsizetype>("caretAfter");
        QTest::newRow("the word before the caret") << "teh cat" << qsizetype(3) << -3 << 3 << "the"
                                                   << "the cat" << qsizetype(3);
        // The caret at 3 is inside "teh", and 3 - 1 = 2 is where the word starts. Units 2 to 4 are
        // replaced, and the caret ends after the new word, at 5.
        QTest::newRow("a word the caret is in") << "a teh cat" << qsizetype(3) << -1 << 3 << "the"
                                                << "a the cat" << qsizetype(5);
        QTest::newRow("the word after the caret") << "teh cat" << qsizetype(0) << 0 << 3 << "the"
                                                  << "the cat" << qsizetype(3);
        // The caret at 7 counts the break as two units, so 7 - 3 = 4 is the start of the second
        // line. An offset taken within the line only would hit the wrong text.
        QTest::newRow("before the caret, in a later line") << "ab\r\nteh cat" << qsizetype(7) << -3 << 3 << "the"
                                                           << "ab\r\nthe cat" << qsizetype(7);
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
        memo.control().SetSelection(caret, caret);
        QInputMethodEvent replacement;
        replacement.setCommitString(commit, start, length);
        QApplication::sendEvent(&memo, &replacement);
        QTEST(memo.Text(), "after");
        QTEST(memo.control().CaretPosition(), "caretAfter");
        // One Ctrl+Z must bring back the whole old text. The deletion and the insertion are a
        // single step for the user, not two.
        QVERIFY(memo.control().CanUndo());
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo.Text(), text);
    }

    // A replacement the method names outside the text, as a hostile or
    // confused engine may, deletes nothing; its commit still goes in at the
    // caret, as in Qt's box. The text is "ab", CR LF, "cd", the caret after "ab".
    void inputMethodRangeOutsideTheTextDeletesNothing_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("after");
        // With the caret at 2 the range reaches far beyond both ends. It is not cut to the text,
        // which would delete everything, but ignored.
        QTest::newRow("a million each side") << -1000000 << 2000000 << "" << "ab\r\ncd";
        // The range begins at 2 - 3 = -1, just outside the text, so nothing is deleted and "X"
        // goes in at the caret, 2.
        QTest::newRow("from before the start") << -3 << 1 << "X" << "abX\r\ncd";
        QTest::newRow("to past the end") << 0 << 100 << "X" << "abX\r\ncd";
        QTest::newRow("a negative length") << 0 << -2 << "" << "ab\r\ncd";
        // The range starts at 2 + 1 = 3 and covers only the LF. Deleting it would leave a lone CR,
        // so nothing goes.
        QTest::newRow("half a line break") << 1 << 1 << "" << "ab\r\ncd";
    }

    void inputMethodRangeOutsideTheTextDeletesNothing()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, commit);
        ShownMemo shown("ab\r\ncd");
        shown.memo.control().SetSelection(2, 2);
        QInputMethodEvent replacement;
        replacement.setCommitString(commit, start, length);
        QApplication::sendEvent(&shown.memo, &replacement);
        QTEST(shown.memo.Text(), "after");
    }

    // Format ranges past the text being composed are cut to it: Qt's layout
    // reads as far as a range says.
    void inputMethodFormatsPastThePreeditAreCut_data()
    {
        // The same start is used for the format and for the cursor, so each row tests a cursor
        // position as well as a range.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        // 2 and this length add up to the largest int exactly, so the sum itself does not
        // overflow, but one added to it would.
        QTest::newRow("to the largest length") << 2 << std::numeric_limits<int>::max() - 2;
        // The range runs from -5 to 5, past both ends of a preedit text that has only two units.
        QTest::newRow("from before the start") << -5 << 10;
        QTest::newRow("from past the end") << 1000 << 1000;
        QTest::newRow("a negative length") << 1 << -100;
    }

    void inputMethodFormatsPastThePreeditAreCut()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        ShownMemo shown("ab");
        shown.memo.control().SetSelection(1, 1);
        QTextCharFormat format;
        format.setBackground(Qt::red);
        QInputMethodEvent preedit(QStringLiteral("にほ"), {{QInputMethodEvent::TextFormat, start, length, format},
                                                         {QInputMethodEvent::Cursor, start, 1, QVariant()}});
        QApplication::sendEvent(&shown.memo, &preedit);
        // Taking a picture makes the box draw the composed text, which is when the formats are
        // read. Sending the event alone would not show a range that reaches too far.
        QVERIFY(!shown.viewport()->grab().isNull());
        // A cursor position outside the preedit must still give a usable rectangle, as the input
        // method places its windows by it.
        QVERIFY(shown.memo.inputMethodQuery(Qt::ImCursorRectangle).toRect().isValid());
        QCOMPARE(shown.memo.Text(), QString("ab"));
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
        ShownMemo shown(QStringLiteral("a line of words\r\n").repeated(100));
        TMemo &memo = shown.memo;
        // A line has 17 units with its break, so 20 is the fourth place in the second line. The
        // caret has room to move and starts in view.
        memo.control().SetSelection(20, 20);
        // QInputMethod works for the focus object of the application. The rest makes sense only
        // once that is the memo.
        QTRY_COMPARE(QGuiApplication::focusObject(), &memo);
        QInputMethod *inputMethod = QGuiApplication::inputMethod();
        QList<QRect> told;
        // The rectangle is read inside the signal, as an input method would do it, so the list
        // shows what was true at each notice and not only at the end.
        const QMetaObject::Connection connection
            = connect(inputMethod, &QInputMethod::cursorRectangleChanged, this,
                      [&] { told << memo.inputMethodQuery(Qt::ImCursorRectangle).toRect(); });
        // The lambda refers to locals of this function. The guard is declared after them and so
        // runs first, on an early return too, before they are gone.
        const auto disconnect = qScopeGuard([&] { QObject::disconnect(connection); });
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
            // An angle of -120 is one notch of the wheel towards the user. It scrolls the view and
            // leaves the caret where it is in the text.
            QWheelEvent wheel(at, shown.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(shown.viewport(), &wheel);
        } else {
            // At 40 pixels the lines wrap into many more rows, so the caret's row moves down
            // although the text and the caret position do not change.
            memo.resize(40, memo.height());
        }
        // The notice may come only after events are handled, so the test waits for the first one,
        // then handles what is left so that the last one is final.
        QTRY_VERIFY(!told.isEmpty());
        QCoreApplication::processEvents();
        const QRect after = memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // If the action had not moved the rectangle, the comparison below would prove nothing.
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

    // Composes with one red format over all four characters, takes a picture and counts the red
    // pixels.
    void inputMethodPreeditIsDrawnWithItsFormats()
    {
        QFETCH(bool, underline);
        ShownMemo shown("ab");
        shown.memo.control().SetSelection(1, 1);
        QTextCharFormat format;
        if (underline) {
            format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            format.setUnderlineColor(Qt::red);
        } else {
            format.setBackground(Qt::red);
        }
        QInputMethodEvent preedit(QStringLiteral("にほんご"), {{QInputMethodEvent::TextFormat, 0, 4, format},
                                                               {QInputMethodEvent::Cursor, 4, 1, QVariant()}});
        QApplication::sendEvent(&shown.memo, &preedit);
        // The fixed pixel format lets each pixel be compared directly with qRgb(255, 0, 0).
        const QImage image = shown.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixel(x, y) == qRgb(255, 0, 0);
        // Only pure red is counted, not shades mixed at the edges of letters. A threshold rather
        // than an exact number allows for differences between fonts.
        QVERIFY2(red > 10, qPrintable(QString::number(red)));
        QCOMPARE(shown.memo.Text(), QString("ab"));
    }

    // The candidate list opens where the input method's cursor stands in the
    // text being composed, not at its start.
    void inputMethodCursorIsInsideThePreedit()
    {
        ShownMemo shown("ab");
        shown.memo.control().SetSelection(1, 1);
        // This is taken before anything is composed and serves as the reference for both cursor
        // positions below.
        const QRect atCaret = shown.memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QInputMethodEvent preedit(QStringLiteral("にほんご"), {{QInputMethodEvent::Cursor, 4, 1, QVariant()}});
        QApplication::sendEvent(&shown.memo, &preedit);
        const QRect inside = shown.memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The text is short enough to stay on one row, so the cursor may move sideways only.
        QCOMPARE(inside.top(), atCaret.top());
        // Four wide characters further right.
        QVERIFY2(inside.left() >= atCaret.left() + 4 * QFontMetrics(shown.memo.font()).height() / 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(inside.left()).arg(atCaret.left())));
        // A new preedit replaces the one before it. With the cursor at its start, the rectangle
        // must be back where the caret stood before composing.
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
        // The flash time belongs to the whole application, so it is put back even when a check
        // fails and returns.
        const auto restore = qScopeGuard([&] { hints->setCursorFlashTime(flashTime); });
        ShownMemo shown("ab");
        shown.memo.control().SetSelection(1, 1);
        // Each call sends the same text and the same cursor position, and only the cursor length
        // differs. A difference between two pictures can then come only from the caret.
        const auto picture = [&](int cursorLength) {
            QInputMethodEvent preedit(QStringLiteral("にほん"),
                                      {{QInputMethodEvent::Cursor, 1, cursorLength, QVariant()}});
            QApplication::sendEvent(&shown.memo, &preedit);
            return shown.viewport()->grab().toImage();
        };
        const QImage shownCaret = picture(1);
        const QImage hiddenCaret = picture(0);
        QVERIFY(shownCaret != hiddenCaret);
        // A third picture, with the caret shown again, must equal the first. This proves that
        // hiding does not last and that the pictures do not differ by chance.
        QCOMPARE(picture(1), shownCaret);
    }
};

// As the class with Q_OBJECT is in this .cpp file, the moc output has to be included below it for
// the program to link.
QTEST_MAIN(TestMemoKeys)
#include "tst_memokeys.moc"
