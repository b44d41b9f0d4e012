// The subject box as assistive technology reads it: an editable multi-line
// text whose lines are the rows it shows, its characters placed also out of
// view, and the events a screen reader hears as the text, the caret and the
// selection change, so that a user who cannot see the box reads and edits
// it as any other. The events need the AT-SPI bus and run again on a real
// X screen.
#include "Accessibility.h"
#include "AccessibilityBridge.h"
#include "Memo.h"
#include "MemoTestHelpers.h"
#include "ShownMemo.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QtTest>

// Queries the memo's accessible interface through QAccessible and compares what it reports with
// the memo's own state, in offsets that count CR LF as two units. One group of tests reads and
// edits through the text interfaces; another records the events sent while keys, a click or a new
// text act on the memo; the rest check line boundaries and character rectangles. The event tests
// share a pattern: a static list, cleared first, is filled by a global update handler that must be
// removed before the test ends.
class TestMemoAccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installAccessibility(); }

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
        QCOMPARE(text->characterCount(), 6);
        // The end offset is exclusive, and the break counts as two: in "ab", CR LF, "cd" the units
        // 1 to 4 are b, CR, LF and c.
        QCOMPARE(text->text(1, 5), QString("b\r\nc"));
        memo.SetSelection(4, 6);
        int start = -1, end = -1;
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(Span(start, end), Span(4, 6));
        QCOMPARE(text->cursorPosition(), 6);
        text->setSelection(0, 0, 2);
        QCOMPARE(memo.SelectedText(), QString("ab"));
        QVERIFY(!text->characterRect(0).isEmpty());
        QCOMPARE(text->offsetAtPoint(text->characterRect(4).center()), 4);
        QVERIFY(text->attributes(0, &start, &end).contains("font-family"));

        editable->insertText(2, "X");
        QCOMPARE(memo.Text(), QString("abX\r\ncd"));
        editable->deleteText(0, 1);
        QCOMPARE(memo.Text(), QString("bX\r\ncd"));
        editable->replaceText(0, 2, "new");
        QCOMPARE(memo.Text(), QString("new\r\ncd"));
        // A client may send a bare LF; the memo's text has CR LF for it.
        iface->setText(QAccessible::Value, "set\nby a client");
        QCOMPARE(memo.Text(), QString("set\r\nby a client"));
    }

    void accessibilityHearsEveryChange()
    {
        ShownMemo shown("ab");
        static QList<QAccessible::Event> seen;
        seen.clear();
        // The handler is a plain function pointer, so the lambda can't capture and the list it
        // fills has to be static; that is also why the list is cleared above.
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) { seen << event->type(); });
        // QSKIP returns from the test, so the handler is taken out before it.
        if (!accessibilityBridgeUp()) {
            QAccessible::installUpdateHandler(nullptr);
            QSKIP("this platform has no accessibility bridge, so no events are sent");
        }
        // In turn an insertion, its removal, a one-letter selection and the end of that selection,
        // which together should raise the four kinds of event looked for below.
        QTest::keyClick(&shown.memo, Qt::Key_X);
        QTest::keyClick(&shown.memo, Qt::Key_Backspace);
        QTest::keyClick(&shown.memo, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&shown.memo, Qt::Key_Right);
        // Removed before the checks, because a failing QVERIFY returns at once and would leave the
        // handler installed for the tests that follow.
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::setActive(false);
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
        QTest::newRow("Shift+Left") << Span{2, 2} << "Shift+Left" << QStringList{"selection 1-2", "caret 1"};
        // The range is told lowest first although the caret is its lower end: anchor 2 and caret 0
        // give 0-2.
        QTest::newRow("Shift+Left again") << Span{2, 1} << "Shift+Left" << QStringList{"selection 0-2", "caret 0"};
        QTest::newRow("Left") << Span{1, 1} << "Left" << QStringList{"caret 0"};
        // The caret is already at 2, the end it goes to, so a caret event would report no move and
        // none is expected.
        QTest::newRow("Right ends a selection at its end") << Span{1, 2} << "Right" << QStringList{"selection 2-2"};
        QTest::newRow("a click ends a selection") << Span{1, 3} << "click" << QStringList{"selection 0-0", "caret 0"};
        // The x replaces "bc" and leaves "ax" with the caret at 2; here the caret is told before
        // the selection, the reverse of the other rows with both.
        QTest::newRow("typing over a selection") << Span{1, 3} << "type" << QStringList{"caret 2", "selection 2-2"};
        QTest::newRow("a new text") << Span{1, 3} << "set" << QStringList{"selection 0-0", "caret 0"};
    }

    void accessibilityHearsCaretAndSelection()
    {
        QFETCH(Span, selected);
        QFETCH(QString, action);
        QFETCH(QStringList, heard);
        ShownMemo shown("abc");
        // Done before the handler goes in, so that setting up the selection leaves nothing in the
        // list.
        shown.memo.SetSelection(selected.first, selected.second);
        static QStringList seen;
        seen.clear();
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            if (event->type() == QAccessible::TextCaretMoved)
                seen << QStringLiteral("caret %1")
                            .arg(static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition());
            else if (event->type() == QAccessible::TextSelectionChanged)
                seen << QStringLiteral("selection %1-%2")
                            .arg(static_cast<QAccessibleTextSelectionEvent *>(event)->selectionStart())
                            .arg(static_cast<QAccessibleTextSelectionEvent *>(event)->selectionEnd());
        });
        // Covers each way out, since both QSKIP and a failing QCOMPARE return early.
        const auto uninstall = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });
        if (!accessibilityBridgeUp())
            QSKIP("this platform has no accessibility bridge, so no events are sent");
        // The click aims just inside the left edge of "a", so the caret lands before that letter,
        // at 0.
        if (action == "Shift+Left")
            QTest::keyClick(&shown.memo, Qt::Key_Left, Qt::ShiftModifier);
        else if (action == "Left")
            QTest::keyClick(&shown.memo, Qt::Key_Left);
        else if (action == "Right")
            QTest::keyClick(&shown.memo, Qt::Key_Right);
        else if (action == "click")
            QTest::mouseClick(shown.viewport(), Qt::LeftButton, {},
                              shown.memo.CharacterRect(0).topLeft() + QPoint(1, 2));
        else if (action == "type")
            QTest::keyClick(&shown.memo, Qt::Key_X);
        else
            shown.memo.SetText("new");
        // Whole lists are compared, so a repeated, an extra or a misordered event fails as much as
        // a lacking one.
        QCOMPARE(seen, heard);
    }

    void accessibleLinesAreRows_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("at");
        QTest::addColumn<Span>("atSpan");
        QTest::addColumn<Span>("beforeSpan");
        QTest::addColumn<Span>("afterSpan");
        // In "ab", CR LF, "cd", CR LF, nothing: three lines, each with its break.
        QTest::newRow("first line") << 1 << "ab\r\n" << Span{0, 4} << Span{-1, -1} << Span{4, 8};
        // After the second line comes an empty one, 8-8, which is not the same as no line at all,
        // -1 to -1, as before the first line.
        QTest::newRow("second line, at its start") << 4 << "cd\r\n" << Span{4, 8} << Span{0, 4} << Span{8, 8};
        QTest::newRow("on the break") << 6 << "cd\r\n" << Span{4, 8} << Span{0, 4} << Span{8, 8};
        // Offset 8 equals the character count, one past the last LF, and still names a line.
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
        // Starting at 0 makes the -1 expected for a neighbour that does not exist something the
        // call has to write.
        int start = 0, end = 0;
        QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), at);
        QCOMPARE(Span(start, end), atSpan);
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
        // The paragraph has 1000 units, and offset 102 is in its 21st word (20 x 5 = 100). The
        // test needs a row that is neither the first nor the last, hence start > 0 and end < 1000.
        const QString paragraph = QStringLiteral("word ").repeated(200);
        ShownMemo shown(paragraph + "\r\nnext");
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&shown.memo)->textInterface();
        int start = 0, end = 0;
        const QString line = text->textAtOffset(102, QAccessible::LineBoundary, &start, &end);
        QVERIFY2(start > 0 && start <= 102 && end > 102 && end < paragraph.size(),
                 qPrintable(QStringLiteral("%1-%2").arg(start).arg(end)));
        QCOMPARE(line, paragraph.mid(start, end - start));
        const int top = shown.memo.CharacterRect(start).top();
        for (int i = start; i < end; ++i)
            QCOMPARE(shown.memo.CharacterRect(i).top(), top);
        // The units on either side of the line lie on other rows, so the line is the whole row and
        // not a part of it.
        QVERIFY(shown.memo.CharacterRect(start - 1).top() < top);
        QVERIFY(shown.memo.CharacterRect(end).top() > top);
        int before = 0, beforeEnd = 0, after = 0, afterEnd = 0;
        text->textBeforeOffset(102, QAccessible::LineBoundary, &before, &beforeEnd);
        text->textAfterOffset(102, QAccessible::LineBoundary, &after, &afterEnd);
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
        // Ctrl+End brings the last line into view and leaves character 0 above it.
        QTest::keyClick(&shown.memo, Qt::Key_End, Qt::ControlModifier);
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&shown.memo)->textInterface();
        // Accessible rectangles are in screen coordinates, so the viewport is mapped to the screen
        // before the two are compared.
        const QRect box(shown.viewport()->mapToGlobal(QPoint(0, 0)), shown.viewport()->size());
        const QRect first = text->characterRect(0);
        QVERIFY(!first.isEmpty());
        QVERIFY2(first.bottom() < box.top(), qPrintable(QStringLiteral("%1 vs %2").arg(first.bottom()).arg(box.top())));
        QTest::keyClick(&shown.memo, Qt::Key_Home, Qt::ControlModifier);
        const QRect last = text->characterRect(text->characterCount() - 1);
        QVERIFY(!last.isEmpty());
        QVERIFY(last.top() > box.bottom());
    }
};

QTEST_MAIN(TestMemoAccessible)
#include "tst_memoaccessible.moc"
