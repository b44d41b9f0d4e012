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

#include <limits>

// Each test shows a memo, takes its interface from QAccessible::queryAccessibleInterface and
// compares the answers with the memo's own text, selection and character rectangles. Where a test
// has a partner ending in _data, Qt Test runs it once for each row the partner adds, with a new
// memo each time. Offsets count UTF-16 units, CR LF counts as two, and the end of a span is
// exclusive. The event tests replace the process-wide update handler, so they must take it out
// again on each way out, a skip or a failed check included.
class TestMemoAccessible : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the interfaces queried below are made after
    // the installation.
    void initTestCase() { installAccessibility(); }

    // One memo is carried through reading, selecting and editing. Each edit works on the text the
    // edit before it left, so the order of the steps matters.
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
        // The units are a, b, CR, LF, c, d: the break counts as two characters, so offsets here
        // match those of memo.Text().
        QCOMPARE(text->characterCount(), 6);
        // The end is exclusive: units 1 to 4 are b, CR, LF and c.
        QCOMPARE(text->text(1, 5), QString("b\r\nc"));
        // The anchor is 4 and the caret 6, so the selection covers "cd" and the cursor position
        // reported must be its far end.
        memo.control().SetSelection(4, 6);
        int start = -1, end = -1;
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(Span(start, end), Span(4, 6));
        QCOMPARE(text->cursorPosition(), 6);
        // Selection number 0 is the one the box has. Setting it through the interface must change
        // the memo's own selection, which is read back from the control.
        text->setSelection(0, 0, 2);
        QCOMPARE(memo.control().SelectedText(), QString("ab"));
        QVERIFY(!text->characterRect(0).isEmpty());
        // A round trip between offset and point: 4 is the "c" that starts the second line, and the
        // centre of its box must lead back to 4. The centre keeps the point away from the edges
        // shared with neighbours.
        QCOMPARE(text->offsetAtPoint(text->characterRect(4).center()), 4);
        QVERIFY(text->attributes(0, &start, &end).contains("font-family"));

        // Offset 2 lies between "b" and the CR, so the letter joins the first line and the break
        // stays whole.
        editable->insertText(2, "X");
        QCOMPARE(memo.Text(), QString("abX\r\ncd"));
        editable->deleteText(0, 1);
        QCOMPARE(memo.Text(), QString("bX\r\ncd"));
        // By now the text begins with "bX", and the range 0 to 2 covers just those two letters.
        editable->replaceText(0, 2, "new");
        QCOMPARE(memo.Text(), QString("new\r\ncd"));
        // The client sends a bare LF, and the memo must hold it as CR LF, the break that the
        // offsets elsewhere count on.
        iface->setText(QAccessible::Value, "set\nby a client");
        QCOMPARE(memo.Text(), QString("set\r\nby a client"));
    }

    void accessibilityHearsEveryChange()
    {
        ShownMemo shown("ab");
        // The list is static because installUpdateHandler takes a plain function pointer, so the
        // lambda can capture nothing. It outlives the call and has to be emptied first.
        static QList<QAccessible::Event> seen;
        seen.clear();
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) { seen << event->type(); });
        // QSKIP returns from the function, so the handler must be taken out before it.
        if (!accessibilityBridgeUp()) {
            QAccessible::installUpdateHandler(nullptr);
            QSKIP("this platform has no accessibility bridge, so no events are sent");
        }
        // The letter gives the insertion and taking it back the removal. Shift+Right then makes a
        // selection, and the plain Right gives it up.
        QTest::keyClick(&shown.memo, Qt::Key_X);
        QTest::keyClick(&shown.memo, Qt::Key_Backspace);
        QTest::keyClick(&shown.memo, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&shown.memo, Qt::Key_Right);
        // The handler and the active flag belong to the whole process. Both are reset before the
        // checks, since a failed QVERIFY returns at once and would leave them set for later tests.
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::setActive(false);
        // These checks ask only that each kind of event was heard, not how often or in what order.
        // accessibilityHearsCaretAndSelection compares exact sequences.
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
        // The anchor stays at 2 and the caret goes to 1. The selection is told with its lower end
        // first, whichever end the caret is on.
        QTest::newRow("Shift+Left") << Span{2, 2} << "Shift+Left" << QStringList{"selection 1-2", "caret 1"};
        QTest::newRow("Shift+Left again") << Span{2, 1} << "Shift+Left" << QStringList{"selection 0-2", "caret 0"};
        QTest::newRow("Left") << Span{1, 1} << "Left" << QStringList{"caret 0"};
        // The caret already stands at 2, the end of the selection. It does not move, so only the
        // end of the selection is told.
        QTest::newRow("Right ends a selection at its end") << Span{1, 2} << "Right" << QStringList{"selection 2-2"};
        QTest::newRow("a click ends a selection") << Span{1, 3} << "click" << QStringList{"selection 0-0", "caret 0"};
        // "x" takes the place of "bc", which gives "ax" with the caret at 2. This is the one row
        // in which the caret is heard before the selection.
        QTest::newRow("typing over a selection") << Span{1, 3} << "type" << QStringList{"caret 2", "selection 2-2"};
        // Setting a new text puts the caret at 0 and drops the selection, and both must be told
        // although no key was pressed.
        QTest::newRow("a new text") << Span{1, 3} << "set" << QStringList{"selection 0-0", "caret 0"};
    }

    // Prepares a selection in "abc", carries out one action and compares the whole list of caret
    // and selection events it caused.
    void accessibilityHearsCaretAndSelection()
    {
        QFETCH(Span, selected);
        QFETCH(QString, action);
        QFETCH(QStringList, heard);
        ShownMemo shown("abc");
        // The selection is made before the handler goes in, so that its own events are not among
        // those heard.
        shown.memo.control().SetSelection(selected.first, selected.second);
        static QStringList seen;
        seen.clear();
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            // The event type decides which cast is valid. Other events, such as the insertion when
            // a letter is typed, are left out of the list.
            if (event->type() == QAccessible::TextCaretMoved)
                seen << QStringLiteral("caret %1")
                            .arg(static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition());
            else if (event->type() == QAccessible::TextSelectionChanged)
                seen << QStringLiteral("selection %1-%2")
                            .arg(static_cast<QAccessibleTextSelectionEvent *>(event)->selectionStart())
                            .arg(static_cast<QAccessibleTextSelectionEvent *>(event)->selectionEnd());
        });
        // Unlike a plain call at the end, the guard also runs when QSKIP or a failed QCOMPARE
        // returns early.
        const auto uninstall = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });
        if (!accessibilityBridgeUp())
            QSKIP("this platform has no accessibility bridge, so no events are sent");
        // The names match the action column, and the last branch stands for "set". The click lands
        // one pixel in from the left edge of "a", so the caret goes before that letter rather than
        // after it.
        if (action == "Shift+Left")
            QTest::keyClick(&shown.memo, Qt::Key_Left, Qt::ShiftModifier);
        else if (action == "Left")
            QTest::keyClick(&shown.memo, Qt::Key_Left);
        else if (action == "Right")
            QTest::keyClick(&shown.memo, Qt::Key_Right);
        else if (action == "click")
            QTest::mouseClick(shown.viewport(), Qt::LeftButton, {},
                              shown.memo.control().CharacterRect(0).topLeft() + QPoint(1, 2));
        else if (action == "type")
            QTest::keyClick(&shown.memo, Qt::Key_X);
        else
            shown.memo.SetText("new");
        // Comparing whole lists also catches a wrong order, a repeated event and one that should
        // not have been sent.
        QCOMPARE(seen, heard);
    }

    void accessibleLinesAreRows_data()
    {
        // A span of -1, -1 means that there is no such line. It differs from 8, 8, which is a line
        // that exists but is empty.
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("at");
        QTest::addColumn<Span>("atSpan");
        QTest::addColumn<Span>("beforeSpan");
        QTest::addColumn<Span>("afterSpan");
        // In "ab", CR LF, "cd", CR LF, nothing: three lines, each with its break.
        QTest::newRow("first line") << 1 << "ab\r\n" << Span{0, 4} << Span{-1, -1} << Span{4, 8};
        // The offsets are a 0, b 1, CR 2, LF 3, c 4, d 5, CR 6, LF 7, and 8 is the end. Offset 4
        // belongs to the line it starts, not to the one that ends there.
        QTest::newRow("second line, at its start") << 4 << "cd\r\n" << Span{4, 8} << Span{0, 4} << Span{8, 8};
        // Offset 6 is the CR, which belongs to the line it ends, so the answer is the same as for
        // the letters before it.
        QTest::newRow("on the break") << 6 << "cd\r\n" << Span{4, 8} << Span{0, 4} << Span{8, 8};
        // Offset 8 equals the character count and is still a valid place: the text ends in a
        // break, so an empty line follows it.
        QTest::newRow("the empty last line") << 8 << "" << Span{8, 8} << Span{4, 8} << Span{-1, -1};
    }

    // Asks for the line at, before and after one offset. The same two variables take each answer,
    // so each call must write them, also when there is no such line.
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
        // "word " is five units, so the paragraph has 1000, far more than one row holds, and
        // offset 102 is the "r" of the 21st word.
        const QString paragraph = QStringLiteral("word ").repeated(200);
        ShownMemo shown(paragraph + "\r\nnext");
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&shown.memo)->textInterface();
        int start = 0, end = 0;
        const QString line = text->textAtOffset(102, QAccessible::LineBoundary, &start, &end);
        // The row must begin after the start of the paragraph and end before its last unit. That
        // gives it a row above and one below, which the checks on start - 1 and end need.
        QVERIFY2(start > 0 && start <= 102 && end > 102 && end < paragraph.size(),
                 qPrintable(QStringLiteral("%1-%2").arg(start).arg(end)));
        QCOMPARE(line, paragraph.mid(start, end - start));
        const int top = shown.memo.control().CharacterRect(start).top();
        for (int i = start; i < end; ++i)
            QCOMPARE(shown.memo.control().CharacterRect(i).top(), top);
        // The units just outside the span must stand on other rows. Without this, an answer that
        // covered only part of a row would pass.
        QVERIFY(shown.memo.control().CharacterRect(start - 1).top() < top);
        QVERIFY(shown.memo.control().CharacterRect(end).top() > top);
        int before = 0, beforeEnd = 0, after = 0, afterEnd = 0;
        text->textBeforeOffset(102, QAccessible::LineBoundary, &before, &beforeEnd);
        text->textAfterOffset(102, QAccessible::LineBoundary, &after, &afterEnd);
        // The neighbouring rows must meet this one exactly, so that a reader going row by row
        // neither skips nor repeats a unit.
        QCOMPARE(beforeEnd, start);
        QCOMPARE(after, end);
        QVERIFY(before < start && afterEnd > end);
    }

    // A reader asks by character, word, sentence, line or paragraph, at,
    // before and after any offset, -1 (the end) and one past the end too;
    // every request answers at once. The text is "Hi there. Bye now.",
    // CR LF, "ab": 22 units.
    void everyBoundaryAnswersAtEveryOffset_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("at");
        QTest::addColumn<Span>("atSpan");
        QTest::addColumn<Span>("beforeSpan");
        QTest::addColumn<Span>("afterSpan");
        // "Hi there. " takes 0 to 10, "Bye now." 10 to 18, CR LF 18 to 20 and "ab" 20 to 22. All
        // the spans below follow from this.
        const QString t = QStringLiteral("Hi there. Bye now.\r\nab");
        const Span none(-1, -1);
        struct Row {
            const char *name;
            QAccessible::TextBoundaryType type;
        };
        // The names serve as row labels and as keys for the lambda below, so a name used there
        // must be spelled as it is here.
        const Row types[] = {{"character", QAccessible::CharBoundary}, {"word", QAccessible::WordBoundary},
                             {"sentence", QAccessible::SentenceBoundary}, {"line", QAccessible::LineBoundary},
                             {"paragraph", QAccessible::ParagraphBoundary}, {"whole text", QAccessible::NoBoundary}};
        // Adds a row holding the text, the type and the offset, and returns it so that the caller
        // streams in the expected answers. The name must be one from the table, since the result
        // for another is null and callers dereference it. In the rows below, a word asked for at a
        // break is the one before it: at 18 the answer is the full stop at 17.
        const auto row = [&](const char *type, int offset) {
            for (const Row &r : types)
                if (qstrcmp(r.name, type) == 0)
                    return &(QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(type).arg(offset)))
                             << t << int(r.type) << offset);
            return static_cast<QTestData *>(nullptr);
        };
        *row("character", 0) << "H" << Span(0, 1) << none << Span(1, 2);
        *row("character", 18) << "\r\n" << Span(18, 20) << Span(17, 18) << Span(20, 21);
        *row("character", 22) << "" << Span(22, 22) << Span(21, 22) << none;
        *row("character", -1) << "" << Span(22, 22) << Span(21, 22) << none;
        *row("character", 23) << "" << none << none << none;
        *row("word", 0) << "Hi" << Span(0, 2) << none << Span(2, 3);
        *row("word", 2) << " " << Span(2, 3) << Span(0, 2) << Span(3, 8);
        *row("word", 18) << "." << Span(17, 18) << Span(14, 17) << Span(20, 22);
        *row("word", 22) << "ab" << Span(20, 22) << Span(17, 18) << none;
        *row("word", -1) << "ab" << Span(20, 22) << Span(17, 18) << none;
        *row("word", 23) << "" << none << none << none;
        *row("sentence", 0) << "Hi there. " << Span(0, 10) << none << Span(10, 18);
        *row("sentence", 12) << "Bye now." << Span(10, 18) << Span(0, 10) << Span(20, 22);
        *row("sentence", 22) << "ab" << Span(20, 22) << Span(10, 18) << none;
        *row("sentence", -1) << "ab" << Span(20, 22) << Span(10, 18) << none;
        *row("sentence", 23) << "" << none << none << none;
        *row("line", 0) << "Hi there. Bye now.\r\n" << Span(0, 20) << none << Span(20, 22);
        *row("line", 22) << "ab" << Span(20, 22) << Span(0, 20) << none;
        *row("line", -1) << "ab" << Span(20, 22) << Span(0, 20) << none;
        *row("line", 23) << "" << none << none << none;
        *row("paragraph", 0) << "Hi there. Bye now.\r\n" << Span(0, 20) << none << Span(20, 22);
        *row("paragraph", 22) << "ab" << Span(20, 22) << Span(0, 20) << none;
        *row("paragraph", -1) << "ab" << Span(20, 22) << Span(0, 20) << none;
        *row("paragraph", 23) << "" << none << none << none;
        *row("whole text", 0) << t << Span(0, 22) << none << none;
        *row("whole text", 22) << t << Span(0, 22) << none << none;
        *row("whole text", -1) << t << Span(0, 22) << none << none;
        *row("whole text", 23) << "" << none << none << none;
        // An empty text has one empty item of every kind, at 0 and -1.
        for (const Row &r : types) {
            // In an empty text offset 0 is both start and end. The answer is an empty item at 0, 0
            // rather than none.
            QTest::newRow(qPrintable(QStringLiteral("%1 in no text at 0").arg(r.name)))
                << QString() << int(r.type) << 0 << "" << Span(0, 0) << none << none;
            QTest::newRow(qPrintable(QStringLiteral("%1 in no text at -1").arg(r.name)))
                << QString() << int(r.type) << -1 << "" << Span(0, 0) << none << none;
            // Offset 1 is already past the end of an empty text, so even the item at the offset is
            // none, -1, -1.
            QTest::newRow(qPrintable(QStringLiteral("%1 in no text at 1").arg(r.name)))
                << QString() << int(r.type) << 1 << "" << none << none << none;
        }
    }

    // Each row checks the strings as well as the spans. The strings before and after need no
    // columns of their own, because they are cut from the text by the spans.
    void everyBoundaryAnswersAtEveryOffset()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(int, offset);
        QFETCH(QString, at);
        QFETCH(Span, atSpan);
        QFETCH(Span, beforeSpan);
        QFETCH(Span, afterSpan);
        ShownMemo shown(text);
        QAccessibleTextInterface *iface = QAccessible::queryAccessibleInterface(&shown.memo)->textInterface();
        const auto boundary = QAccessible::TextBoundaryType(type);
        int start = 0, end = 0;
        QCOMPARE(iface->textAtOffset(offset, boundary, &start, &end), at);
        QCOMPARE(Span(start, end), atSpan);
        const QString before = iface->textBeforeOffset(offset, boundary, &start, &end);
        QCOMPARE(Span(start, end), beforeSpan);
        // Where there is no item, the string must be empty as well, so a reader does not speak
        // text that has no place.
        QCOMPARE(before, beforeSpan.first < 0 ? QString() : text.mid(start, end - start));
        const QString after = iface->textAfterOffset(offset, boundary, &start, &end);
        QCOMPARE(Span(start, end), afterSpan);
        QCOMPARE(after, afterSpan.first < 0 ? QString() : text.mid(start, end - start));
    }

    // Orca's Say All reads a long text a sentence at a time, up to its end;
    // Qt's own answer there never came back, and each request copied the
    // whole text.
    void sentenceAtTheEndOfALongTextAnswers()
    {
        // The repeated sentence has 17 units, so 150000 of them make 2550000, and the 8 of "The
        // end." bring the count to 2550008.
        ShownMemo shown(QStringLiteral("Some words here. ").repeated(150000) + QStringLiteral("The end."));
        QAccessibleTextInterface *iface = QAccessible::queryAccessibleInterface(&shown.memo)->textInterface();
        const int count = iface->characterCount();
        QCOMPARE(count, 2550008);
        int start = 0, end = 0;
        // The offset is the character count itself, one past the last character, and must still
        // give the sentence that ends there.
        QCOMPARE(iface->textAtOffset(count, QAccessible::SentenceBoundary, &start, &end), QString("The end."));
        QCOMPARE(Span(start, end), Span(2550000, 2550008));
        QCOMPARE(iface->textBeforeOffset(count, QAccessible::SentenceBoundary, &start, &end),
                 QString("Some words here. "));
        // The sentence before starts 17 units earlier, at 2550000 - 17 = 2549983, and includes its
        // closing space.
        QCOMPARE(Span(start, end), Span(2549983, 2550000));
        // Offset -1 stands for the end, where the last item is the full stop alone and not the
        // word "end" with it.
        QCOMPARE(iface->textAtOffset(-1, QAccessible::WordBoundary, &start, &end), QString("."));
        QCOMPARE(Span(start, end), Span(2550007, 2550008));
    }

    // What a reader or a voice-control program sends is held to the text:
    // an insertion goes in at one point, clamped to the text and never
    // inside CR LF or a character; a range reaching outside the text changes
    // nothing; one whose ends fall inside characters takes only the whole
    // characters within it. The text is "ab", CR LF, "cd", U+1F600, "e".
    void peerEditsKeepToTheText_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("after");
        // The character is a surrogate pair of two units. It takes 6 and 7 in the text, "e" is 8,
        // and the count is 9.
        const QString smiley = QString::fromUcs4(U"\U0001F600");
        const QString t = "ab\r\ncd" + smiley + "e";
        QTest::newRow("insert before the start") << "insert" << -5 << -5 << "X" << "X" + t;
        // The smallest int shows up arithmetic that overflows before the offset is clamped to 0.
        // An insertion does not use the second number.
        QTest::newRow("insert far before the start") << "insert" << std::numeric_limits<int>::min() << 0 << "X"
                                                     << "X" + t;
        // Offset 3 splits the break, so the insertion goes back to 2, before the CR.
        QTest::newRow("insert between CR and LF") << "insert" << 3 << 3 << "|" << "ab|\r\ncd" + smiley + "e";
        QTest::newRow("insert inside a character") << "insert" << 7 << 7 << "|" << "ab\r\ncd|" + smiley + "e";
        QTest::newRow("insert past the end") << "insert" << 100 << 100 << "X" << t + "X";
        // The range starts outside the text, so the whole edit is refused: nothing is removed and
        // "X" does not go in either.
        QTest::newRow("replace from before the start") << "replace" << -1 << 3 << "X" << t;
        QTest::newRow("replace to past the end") << "replace" << 0 << 10 << "X" << t;
        QTest::newRow("replace all, told as a million each side") << "replace" << -1000000 << 2000000 << "" << t;
        // The start at 3 is inside the break and moves forward to 4, so only "c" is deleted and
        // the CR LF stays whole.
        QTest::newRow("delete from between CR and LF") << "delete" << 3 << 5 << "" << "ab\r\nd" + smiley + "e";
        // Ends given the wrong way round count as the same range, 3 to 5, with the same result as
        // the row above.
        QTest::newRow("delete backwards") << "delete" << 5 << 3 << "" << "ab\r\nd" + smiley + "e";
        // The range 6 to 7 covers only the first unit of the pair. No whole character lies in it,
        // so nothing goes.
        QTest::newRow("delete half a character") << "delete" << 6 << 7 << "" << t;
        QTest::newRow("delete the other half") << "delete" << 7 << 8 << "" << t;
        QTest::newRow("replace a whole line break") << "replace" << 2 << 4 << "-" << "ab-cd" + smiley + "e";
        // An empty range makes the replacement an insertion, and it moves from 7 back to 6 as one
        // would.
        QTest::newRow("replace inside a character") << "replace" << 7 << 7 << "|" << "ab\r\ncd|" + smiley + "e";
        // Unit 8 could be deleted, but the end at 10 is beyond the count of 9, so the range is
        // refused rather than cut. The next row, ending at 9, is the furthest that works.
        QTest::newRow("delete past the end") << "delete" << 8 << 10 << "" << t;
        QTest::newRow("delete the last character") << "delete" << 8 << 9 << "" << "ab\r\ncd" + smiley;
    }

    void peerEditsKeepToTheText()
    {
        QFETCH(QString, edit);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, inserted);
        QFETCH(QString, after);
        ShownMemo shown("ab\r\ncd" + QString::fromUcs4(U"\U0001F600") + "e");
        // The user's selection, 1 to 5, differs from the ranges in the rows. An edit that worked
        // on the selection instead of the range it was given would leave another text.
        shown.memo.control().SetSelection(1, 5);
        QAccessibleEditableTextInterface *editable =
            QAccessible::queryAccessibleInterface(&shown.memo)->editableTextInterface();
        if (edit == "insert")
            editable->insertText(from, inserted);
        else if (edit == "delete")
            editable->deleteText(from, to);
        else
            editable->replaceText(from, to, inserted);
        QCOMPARE(shown.memo.Text(), after);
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
        // Ctrl+End brings the last line into view, which leaves the first character above the
        // viewport.
        QTest::keyClick(&shown.memo, Qt::Key_End, Qt::ControlModifier);
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&shown.memo)->textInterface();
        // characterRect answers in screen coordinates, so the viewport must be mapped to the
        // screen before the two can be compared.
        const QRect box(shown.viewport()->mapToGlobal(QPoint(0, 0)), shown.viewport()->size());
        const QRect first = text->characterRect(0);
        QVERIFY(!first.isEmpty());
        QVERIFY2(first.bottom() < box.top(), qPrintable(QStringLiteral("%1 vs %2").arg(first.bottom()).arg(box.top())));
        // The same check the other way round: with the top in view, the last character must be
        // placed below the box.
        QTest::keyClick(&shown.memo, Qt::Key_Home, Qt::ControlModifier);
        const QRect last = text->characterRect(text->characterCount() - 1);
        QVERIFY(!last.isEmpty());
        QVERIFY(last.top() > box.bottom());
    }
};

// The test class is declared in a .cpp file, so the output of moc must be included after it.
// Without that, the code Q_OBJECT declares has no definition here.
QTEST_MAIN(TestMemoAccessible)
#include "tst_memoaccessible.moc"
