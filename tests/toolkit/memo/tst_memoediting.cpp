// The subject box edited and viewed as a user meets it beside a native text
// box: what one Ctrl+Z takes back, a view that never shows blank space below
// the text, selection by mouse beyond an edge and by words and lines, pasted
// and dropped text in any plain-text form, and the platform's key bindings.
#include "Memo.h"
#include "ShownMemo.h"

#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// Plays keys, mouse and drag events into a memo on show and compares its text, caret, selection or
// picture with what is expected. Many cases come from a _data slot, whose rows the slot of the
// same name fetches; the clipboard is shared between runs, so a paste test fills it first. Whole
// clicks go through QTest and held gestures through sendMouse, and the scrolling that follows is
// awaited for up to kDefaultTimeout milliseconds. One group replays the same keys in a
// QPlainTextEdit and takes its result as the model.
constexpr int kDefaultTimeout = 5000;

// "line 000" to "line <count - 1>", CR LF between: ten units a line.
QString numberedLines(int count, int first = 0)
{
    QStringList lines;
    for (int i = first; i < first + count; ++i)
        lines << QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0'));
    return lines.join(QStringLiteral("\r\n"));
}

// Delivers one event at once and leaves the button state to the caller, so a press can stay down
// across several calls, which a QTest click would not allow. The buttons argument is the state
// after the event: a press passes LeftButton, a release NoButton.
void sendMouse(QWidget *view, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A move is caused by no button, even while one is held; that the left one is down shows only
    // in buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(view, &event);
}

// Double (or triple) clicks at a point and keeps the button down, as a user
// does before dragging to grow the selection by words (or lines).
void multiClickAndHold(QWidget *view, const QPoint &at, int clicks)
{
    sendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
    sendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    // A further press at the same point makes the third click. It is not released either, so in
    // both cases the caller's next move is a drag and the caller must send the release.
    if (clicks == 3) {
        sendMouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
        sendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    }
}

// Plays a script of keys: lower-case letters, digits and spaces are typed;
//   B Backspace   D Delete   N Return   L Left   S Shift+Left
//   H Ctrl+Home   E Ctrl+End   X Ctrl+X   V Ctrl+V
void play(QWidget *target, const QString &script)
{
    // Keys are sent one by one in script order, so "EBBxy" on "abc" goes to the end, deletes c and
    // b, then types x and y, giving "axy".
    for (const QChar c : script) {
        switch (c.unicode()) {
        case 'B': QTest::keyClick(target, Qt::Key_Backspace); break;
        case 'D': QTest::keyClick(target, Qt::Key_Delete); break;
        case 'N': QTest::keyClick(target, Qt::Key_Return); break;
        case 'L': QTest::keyClick(target, Qt::Key_Left); break;
        case 'S': QTest::keyClick(target, Qt::Key_Left, Qt::ShiftModifier); break;
        case 'H': QTest::keyClick(target, Qt::Key_Home, Qt::ControlModifier); break;
        case 'E': QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier); break;
        case 'X': QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier); break;
        case 'V': QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier); break;
        default: QTest::keyClicks(target, QString(c)); break;
        }
    }
}

// The line the caret is on, in a text of numberedLines.
int caretLine(const TMemo &memo)
{
    return int(memo.CaretPosition() / 10);
}

// The caret's line each time the memo is about to take a timer event, so
// that what one step of a timer did is the change from one entry to the
// next, however late a busy machine delivers the steps.
class TimerSteps : public QObject
{
public:
    // The filter sits on the memo itself, so it sees timers that belong to the memo and not those
    // of its viewport. It keeps a reference, so the memo has to outlive it.
    explicit TimerSteps(TMemo &memo) : FMemo(memo) { memo.installEventFilter(this); }

    // The rows the caret moved by in each step that moved it.
    QList<int> moves() const
    {
        QList<int> moves;
        for (qsizetype i = 1; i < FLines.size(); ++i)
            if (FLines[i] != FLines[i - 1])
                moves << FLines[i] - FLines[i - 1];
        return moves;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The filter runs before the memo handles the event, so the line noted is the one the
        // previous step left.
        if (event->type() == QEvent::Timer)
            FLines << caretLine(FMemo);
        // False lets the event go on to the memo; true would stop the scrolling being measured.
        return false;
    }

private:
    TMemo &FMemo;
    QList<int> FLines;
};

} // namespace

class TestMemoEditing : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A caret that does not blink, so that two pictures of the box differ
        // only where something else changed.
        QApplication::setCursorFlashTime(0);
    }

    // ---- Undo ----------------------------------------------------------------

    void oneUndoForEachUserAction_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QStringList>("undone"); // the text after each Ctrl+Z
        QTest::newRow("eight Backspaces") << "abcdefghij" << "EBBBBBBBB" << "ab" << QStringList{"abcdefghij"};
        QTest::newRow("five Deletes") << "abcdef" << "HDDDDD" << "f" << QStringList{"abcdef"};
        // A Return ends a step and belongs to it: the first undo takes "three", the second "two"
        // with its break, the third "one" with its break.
        QTest::newRow("typing over three paragraphs")
            << "" << "oneNtwoNthree" << "one\r\ntwo\r\nthree" << QStringList{"one\r\ntwo\r\n", "one\r\n", ""};
        QTest::newRow("a caret move ends typing") << "" << "abLcd" << "acdb" << QStringList{"ab", ""};
        QTest::newRow("typing after Backspaces") << "abc" << "EBBxy" << "axy" << QStringList{"a", "abc"};
        QTest::newRow("each paste") << "" << "VV" << "pqpq" << QStringList{"pq", ""};
        QTest::newRow("a cut, then typing") << "abcdef" << "ESSSXz" << "abcz" << QStringList{"abc", "abcdef"};
        // Deleting the selection "ef" is a step of its own, and the Backspace after it, which
        // takes d, does not join it, though the same key did both.
        QTest::newRow("a selection deleted by Backspace, then Backspaces")
            << "abcdef" << "ESSBB" << "abc" << QStringList{"abcd", "abcdef"};
    }
    void oneUndoForEachUserAction()
    {
        QFETCH(QString, initial);
        QFETCH(QString, keys);
        QFETCH(QString, edited);
        QFETCH(QStringList, undone);
        // Set for each row, since the row that cuts leaves "def" on the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("pq"));
        ShownMemo shown(initial);
        play(&shown.memo, keys);
        QCOMPARE(shown.memo.Text(), edited);
        QStringList texts;
        // Undoes until nothing is left instead of a fixed number of times, so a superfluous step,
        // such as one for loading the initial text, shows as an extra entry.
        while (shown.memo.CanUndo()) {
            QTest::keyClick(&shown.memo, Qt::Key_Z, Qt::ControlModifier);
            texts << shown.memo.Text();
        }
        QCOMPARE(texts, undone);
        for (int i = 0; i < undone.size(); ++i)
            QTest::keyClick(&shown.memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(shown.memo.Text(), edited);
    }

    // ---- The view ----------------------------------------------------------------

    void lastPageStaysFull_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("lastLine"); // where the caret ends up
        QTest::newRow("undo of a paste at the end") << 60 << "paste, undo" << 59;
        QTest::newRow("selection at the end deleted") << 200 << "select up, delete" << 169;
        QTest::newRow("box grows") << 200 << "grow" << 199;
        QTest::newRow("smaller font") << 200 << "smaller font" << 199;
    }
    void lastPageStaysFull()
    {
        QFETCH(int, lines);
        QFETCH(QString, action);
        ShownMemo shown(numberedLines(lines));
        TMemo &memo = shown.memo;
        QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
        if (action == "paste, undo") {
            QGuiApplication::clipboard()->setText("\n" + numberedLines(100, lines).replace("\r\n", "\n"));
            QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(memo.Text(), numberedLines(lines));
        } else if (action == "select up, delete") {
            for (int i = 0; i < 30; ++i)
                QTest::keyClick(&memo, Qt::Key_Up, Qt::ShiftModifier);
            QTest::keyClick(&memo, Qt::Key_Delete);
            QCOMPARE(memo.TextLength(), qsizetype(170 * 10 - 2));
        } else if (action == "grow") {
            memo.resize(300, 500);
        } else {
            // More rows fit into the same box, so a view kept at the same first row would end in
            // blank space.
            memo.setFont(QFont(QStringLiteral("DejaVu Sans"), 6));
        }
        // The viewport may get its new size only through the event loop, so the blank space is
        // measured once it has grown.
        if (action == "grow")
            QTRY_VERIFY(shown.viewport()->height() > 400);
        // At most a row's height and the margin stay below the last row.
        QVERIFY2(shown.blankBelowText() < 2 * shown.lineSpacing(),
                 qPrintable(QString("%1 px blank below the text").arg(shown.blankBelowText())));
        QTEST(caretLine(memo), "lastLine");
    }

    void textThatFitsStaysAtTheTop()
    {
        // Four lines with the caret on the last, then a taller box: a view that fills its last
        // page must not do so by moving a short text down from the top.
        ShownMemo shown(numberedLines(4));
        QTest::keyClick(&shown.memo, Qt::Key_End, Qt::ControlModifier);
        shown.memo.resize(300, 500);
        QTRY_COMPARE(shown.viewport()->height() > 300, true);
        QVERIFY(shown.memo.CharacterRect(0).top() < shown.lineSpacing());
    }

    // ---- Mouse ---------------------------------------------------------------

    void dragSelectionHeldBeyondAnEdgeKeepsScrolling_data()
    {
        QTest::addColumn<bool>("down");
        QTest::newRow("below the box") << true;
        QTest::newRow("above the box") << false;
    }
    void dragSelectionHeldBeyondAnEdgeKeepsScrolling()
    {
        QFETCH(bool, down);
        ShownMemo shown(numberedLines(200));
        TMemo &memo = shown.memo;
        QWidget *view = shown.viewport();
        // The upward case starts from the end of the text, so that there are lines above to scroll
        // through.
        if (!down)
            QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
        const QPoint press = down ? shown.pointAt(3) : shown.pointAt(memo.TextLength() - 3);
        sendMouse(view, QEvent::MouseButtonPress, press, Qt::LeftButton);
        // One move beyond the edge, then the pointer is held still.
        const QPoint beyond(down ? view->width() - 5 : 2, down ? view->height() + 30 : -30);
        sendMouse(view, QEvent::MouseMove, beyond, Qt::LeftButton);
        // Going down, the moving end must reach the end of the text, 1998; going up, it is the
        // start of the selection, which must reach 0.
        if (down)
            QTRY_COMPARE_WITH_TIMEOUT(memo.SelStart() + memo.SelLength(), qsizetype(200 * 10 - 2), kDefaultTimeout);
        else
            QTRY_COMPARE_WITH_TIMEOUT(memo.SelStart(), 0, kDefaultTimeout);
        sendMouse(view, QEvent::MouseButtonRelease, beyond, Qt::NoButton);
        // From about unit 3 to 1998, or from 0 to about 1995, is well over 1900; if the anchor had
        // moved along with the view, less would be selected.
        QVERIFY(memo.SelLength() > 1900); // the pressed end stayed
    }

    void scrollingIsFasterFartherOut_data()
    {
        QTest::addColumn<int>("beyond");
        QTest::addColumn<int>("fewestRows");
        QTest::addColumn<int>("mostRows");
        // Two pixels beyond the edge must give exactly one row a step; at 150 pixels a step of 4
        // to 20 rows passes.
        QTest::newRow("just beyond") << 2 << 1 << 1;
        QTest::newRow("far beyond") << 150 << 4 << 20;
    }
    void scrollingIsFasterFartherOut()
    {
        QFETCH(int, beyond);
        QFETCH(int, fewestRows);
        QFETCH(int, mostRows);
        ShownMemo shown(numberedLines(200));
        TMemo &memo = shown.memo;
        QWidget *view = shown.viewport();
        sendMouse(view, QEvent::MouseButtonPress, shown.pointAt(3), Qt::LeftButton);
        // In place before the move that starts the scrolling, so its first entry is the caret's
        // line before the first step.
        const TimerSteps steps(memo);
        sendMouse(view, QEvent::MouseMove, QPoint(20, view->height() + beyond), Qt::LeftButton);
        // The caret follows the pointer to the last row in view, then moves
        // by as many rows as each step scrolls.
        QTRY_VERIFY_WITH_TIMEOUT(steps.moves().size() >= 3, kDefaultTimeout);
        sendMouse(view, QEvent::MouseButtonRelease, QPoint(20, view->height() + beyond), Qt::NoButton);
        for (const int step : steps.moves().first(3))
            QVERIFY2(step >= fewestRows && step <= mostRows, qPrintable(QString("a step of %1 rows").arg(step)));
    }

    void dragOverAnEdgeScrollsTheView()
    {
        ShownMemo shown(numberedLines(200));
        QWidget *view = shown.viewport();
        QMimeData mime;
        mime.setText("dragged");
        const QPoint beyond(20, view->height() + 20);
        QDragEnterEvent enter(QPoint(20, view->height() - 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        QDragMoveEvent move(beyond, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTRY_VERIFY_WITH_TIMEOUT(shown.memo.PositionAt(QPoint(20, 10)) >= 100, kDefaultTimeout);
        QDragLeaveEvent leave;
        QApplication::sendEvent(view, &leave);
        QCOMPARE(shown.memo.Text(), numberedLines(200));
    }

    void tripleClickTakesTheLineWithItsBreak()
    {
        ShownMemo shown("one\r\ntwo\r\nthree");
        QWidget *view = shown.viewport();
        // The click right after the double click, at the same point, is the third of a triple
        // click. Unit 6 is the w of "two", which starts at 5.
        QTest::mouseDClick(view, Qt::LeftButton, {}, shown.pointAt(6));
        QTest::mouseClick(view, Qt::LeftButton, {}, shown.pointAt(6));
        QCOMPARE(shown.memo.SelectedText(), QString("two\r\n"));
        // With the break selected too, Delete leaves no empty line behind.
        QTest::keyClick(&shown.memo, Qt::Key_Delete);
        QCOMPARE(shown.memo.Text(), QString("one\r\nthree"));
    }

    void multiClickThenDragGrowsByItsUnit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("clickAt");
        QTest::addColumn<int>("dragTo");
        QTest::addColumn<QString>("selected");
        // From "single" the pointer goes to unit 12 in "second" (8 to 14), nearer its end, so the
        // word is taken up to 14 and the break between is selected as well.
        QTest::newRow("a word alone on its line, into the next line")
            << "single\r\nsecond line here" << 2 << 2 << 12 << "single\r\nsecond";
        // A word is taken up to its edge nearer the pointer, as in Qt's boxes.
        QTest::newRow("words forward") << "alpha beta gamma delta" << 2 << 12 << 20 << "gamma delta";
        // In "delta" (17 to 22), unit 18 is nearer 17, so the selection stops before the word and
        // keeps the space; unit 20 in the row above is nearer 22 and takes it whole.
        QTest::newRow("words forward, nearer a word's start") << "alpha beta gamma delta" << 2 << 12 << 18
                                                              << "gamma ";
        // Going back, the fixed end becomes 16, the end of "gamma", so the word first clicked
        // stays selected: 6 to 16.
        QTest::newRow("words back keep the first word") << "alpha beta gamma delta" << 2 << 12 << 7 << "beta gamma";
        QTest::newRow("lines forward") << "one\r\ntwo\r\nthree\r\nfour" << 3 << 6 << 11 << "two\r\nthree\r\n";
        QTest::newRow("lines back keep the first line") << "one\r\ntwo\r\nthree\r\nfour" << 3 << 11 << 1
                                                        << "one\r\ntwo\r\nthree\r\n";
    }
    void multiClickThenDragGrowsByItsUnit()
    {
        QFETCH(QString, text);
        QFETCH(int, clicks);
        QFETCH(int, clickAt);
        QFETCH(int, dragTo);
        QFETCH(QString, selected);
        ShownMemo shown(text);
        QWidget *view = shown.viewport();
        multiClickAndHold(view, shown.pointAt(clickAt), clicks);
        sendMouse(view, QEvent::MouseMove, shown.pointAt(dragTo), Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, shown.pointAt(dragTo), Qt::NoButton);
        QCOMPARE(shown.memo.SelectedText(), selected);
    }

    void shiftClickAfterDoubleClickGrowsByWords_data()
    {
        QTest::addColumn<int>("shiftClickAt");
        QTest::addColumn<QString>("selected");
        // Unit 26 lies inside "epsilon" (23 to 30); growing by words takes it to 30, where growing
        // by characters would stop at 26 with "gamma delta eps".
        QTest::newRow("inside a later word") << 26 << "gamma delta epsilon";
        QTest::newRow("on an earlier word") << 7 << "beta gamma";
    }
    void shiftClickAfterDoubleClickGrowsByWords()
    {
        QFETCH(int, shiftClickAt);
        QFETCH(QString, selected);
        ShownMemo shown("alpha beta gamma delta epsilon zeta");
        QTest::mouseDClick(shown.viewport(), Qt::LeftButton, {}, shown.pointAt(12));
        QCOMPARE(shown.memo.SelectedText(), QString("gamma"));
        QTest::mouseClick(shown.viewport(), Qt::LeftButton, Qt::ShiftModifier, shown.pointAt(shiftClickAt));
        QCOMPARE(shown.memo.SelectedText(), selected);
    }

    // Once the selection changed by other means than the pointer, a
    // Shift+click grows it by characters again.
    void shiftClickAfterTheSelectionChangedGrowsByCharacters_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("selected");
        // Ctrl+A puts the anchor at 0, so the selection reaches from there to 26; in the other two
        // rows it stays at 11, the start of "gamma".
        QTest::newRow("Ctrl+A") << 0 << "alpha beta gamma delta eps";
        QTest::newRow("Shift+End") << 1 << "gamma delta eps";
        QTest::newRow("the window selects") << 2 << "gamma delta eps";
    }
    void shiftClickAfterTheSelectionChangedGrowsByCharacters()
    {
        QFETCH(int, change);
        QFETCH(QString, selected);
        ShownMemo shown("alpha beta gamma delta epsilon zeta");
        QTest::mouseDClick(shown.viewport(), Qt::LeftButton, {}, shown.pointAt(12));
        QCOMPARE(shown.memo.SelectedText(), QString("gamma"));
        if (change == 0)
            QTest::keyClick(&shown.memo, Qt::Key_A, Qt::ControlModifier);
        else if (change == 1)
            QTest::keyClick(&shown.memo, Qt::Key_End, Qt::ShiftModifier);
        else
            shown.memo.SelectRange(11, 24);
        // Just inside the left edge of unit 26 the caret falls before the letter, so the selection
        // ends with "eps" (23 to 25).
        QTest::mouseClick(shown.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          shown.memo.CharacterRect(26).topLeft() + QPoint(1, 2));
        QCOMPARE(shown.memo.SelectedText(), selected);
    }

    void shiftClickAfterAPlainClickGrowsByCharacters()
    {
        ShownMemo shown("alpha beta gamma delta epsilon zeta");
        QTest::mouseDClick(shown.viewport(), Qt::LeftButton, {}, shown.pointAt(12));
        QTest::keyClick(&shown.memo, Qt::Key_Right);
        // The plain click sets a new anchor at 13, the first m of "gamma", and the Shift+click
        // then counts from it by characters.
        QTest::mouseClick(shown.viewport(), Qt::LeftButton, {}, shown.memo.CharacterRect(13).topLeft() + QPoint(1, 2));
        QTest::mouseClick(shown.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          shown.memo.CharacterRect(26).topLeft() + QPoint(1, 2));
        QCOMPARE(shown.memo.SelectedText(), QString("mma delta eps"));
    }

    // ---- Clipboard and drops ----------------------------------------------------

    void anyPlainTextFormPastesAndDrops_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Only this one format is on offer, with no bare text/plain beside it, so the memo has to
        // find it by its full name and decode C3 A9 as one letter. The bare LF becomes CR LF.
        QTest::newRow("UTF-8 by name only") << "text/plain;charset=utf-8" << QByteArray("h\xC3\xA9llo\nthere")
                                            << "h\u00E9llo\r\nthere";
        QTest::newRow("Latin-1") << "text/plain;charset=ISO-8859-1" << QByteArray("h\xE9llo") << "h\u00E9llo";
        QTest::newRow("bare name") << "text/plain" << QByteArray("plain") << "plain";
    }
    void anyPlainTextFormPastesAndDrops()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        ShownMemo shown("[]");
        TMemo &memo = shown.memo;
        // The clipboard takes ownership of this object, so it is on the heap; the one dragged
        // below stays with the test.
        auto *mime = new QMimeData;
        mime->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(mime);
        memo.SetSelStart(1);
        QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo.Text(), "[" + text + "]");

        memo.SetText("[]");
        QMimeData dragged;
        dragged.setData(format, bytes);
        // The left edge of "]" is position 1, between the brackets, the same place the paste used.
        const QPoint at = memo.CharacterRect(1).topLeft() + QPoint(1, 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shown.viewport(), &enter);
        // A drag that is not accepted on entering would get no drop from the platform; here both
        // events are sent by hand, so it has to be checked apart.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shown.viewport(), &drop);
        QCOMPARE(memo.Text(), "[" + text + "]");
    }

    void middleClickPastesAUtf8OnlySelection()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("this platform has no primary selection");
        ShownMemo shown("ab");
        auto *mime = new QMimeData;
        mime->setData("text/plain;charset=utf-8", QByteArray("\xC3\xA9"));
        clipboard->setMimeData(mime, QClipboard::Selection);
        QTest::mouseClick(shown.viewport(), Qt::MiddleButton, {}, shown.memo.CharacterRect(1).topLeft() + QPoint(1, 2));
        QCOMPARE(shown.memo.Text(), QString("a\u00E9b"));
    }

    void dragAndDropMoveUndoesInOneStep()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("a drag inside the program needs the X11 drag and drop");
        ShownMemo shown("alpha beta gamma");
        TMemo &memo = shown.memo;
        QWidget *view = shown.viewport();
        memo.SetSelection(6, 11); // "beta "
        // Unit 7 is inside the selection, so pressing there can start a drag of it and not a new
        // selection.
        const QPoint from = shown.pointAt(7);
        const QPoint to = memo.CharacterRect(16).topLeft() + QPoint(1, 2); // after "gamma"
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // The drag runs its own loop from the first move; the rest of the
        // gesture comes from inside it.
        QTimer::singleShot(200, view, [view, to] {
            QTest::mouseMove(view, to);
            // A second delay gives the drag's loop time to take in the move before the last move
            // and the release arrive.
            QTimer::singleShot(200, view, [view, to] {
                QTest::mouseMove(view, to + QPoint(1, 0));
                QTest::mouseRelease(view, Qt::LeftButton, {}, to + QPoint(1, 0));
            });
        });
        // One action, one change: the window hears of the move, its undo
        // and its redo once each.
        QSignalSpy changes(&memo, &TMemo::textChanged);
        // The move exceeds the start distance and so begins the drag. The timers had to be set
        // before it, because the call may not return until the drop is done.
        sendMouse(view, QEvent::MouseMove, from + QPoint(QApplication::startDragDistance() + 5, 0), Qt::LeftButton);
        QTRY_COMPARE(memo.Text(), QString("alpha gammabeta "));
        QCOMPARE(changes.count(), 1);
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo.Text(), QString("alpha beta gamma"));
        QCOMPARE(changes.count(), 2);
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(memo.Text(), QString("alpha gammabeta "));
        QCOMPARE(changes.count(), 3);
    }

    // Where a drag inside the box puts the text it moves, worked out without
    // the drag itself, which only a real screen carries out; in "alpha beta
    // gamma", "beta " (bytes 6 to 11) is dragged.
    void dragMoveLandsWhereItWasDropped_data()
    {
        QTest::addColumn<int>("droppedAt");
        QTest::addColumn<int>("target"); // -1: nothing moves
        QTest::addColumn<QString>("after");
        // The target counts in the text with the dragged part already taken out: a drop at 16,
        // beyond the 5 bytes removed, lands at 11, and one at 12 lands at 7. Drops before byte 6
        // need no such shift.
        QTest::newRow("at the end") << 16 << 11 << "alpha gammabeta ";
        QTest::newRow("just after it") << 12 << 7 << "alpha gbeta amma";
        QTest::newRow("at the start") << 0 << 0 << "beta alpha gamma";
        QTest::newRow("just before it") << 5 << 5 << "alphabeta  gamma";
        QTest::newRow("onto its start") << 6 << -1 << "alpha beta gamma";
        QTest::newRow("inside it") << 8 << -1 << "alpha beta gamma";
        // Both ends of the range belong to it: dropped at 6 or 11 the text would come back to
        // where it was, so nothing moves.
        QTest::newRow("onto its end") << 11 << -1 << "alpha beta gamma";
    }
    void dragMoveLandsWhereItWasDropped()
    {
        QFETCH(int, droppedAt);
        QFETCH(int, target);
        const std::optional<std::size_t> landing = dragMoveTarget(6, 11, std::size_t(droppedAt));
        QCOMPARE(landing.has_value(), target >= 0);
        QString text = QStringLiteral("alpha beta gamma");
        if (landing) {
            QCOMPARE(int(*landing), target);
            // Removing first and inserting second is the order the target is meant for; the text
            // is ASCII, so bytes and QString units agree.
            text.remove(6, 5).insert(qsizetype(*landing), QStringLiteral("beta "));
        }
        QTEST(text, "after");
    }

    void dropMarkShowsWhereTextWouldLand()
    {
        ShownMemo shown("alpha beta gamma");
        shown.memo.SetSelStart(0);
        QWidget *view = shown.viewport();
        const QImage before = view->grab().toImage();
        QMimeData mime;
        mime.setText("dragged");
        const QRect target = shown.memo.CharacterRect(11);
        QDragEnterEvent enter(target.topLeft() + QPoint(1, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        QDragMoveEvent move(target.topLeft() + QPoint(1, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        const QImage during = view->grab().toImage();
        QCOMPARE(during.size(), before.size());
        // Something is drawn at the left edge of "gamma", and nowhere else.
        const qreal ratio = during.devicePixelRatio();
        // Grown from single pixels of the grab, divided by the device pixel ratio because
        // CharacterRect counts in logical pixels. It stays empty if the two pictures are equal.
        QRect changed;
        for (int y = 0; y < during.height(); ++y)
            for (int x = 0; x < during.width(); ++x)
                if (during.pixel(x, y) != before.pixel(x, y))
                    changed |= QRect(int(x / ratio), int(y / ratio), 1, 1);
        QVERIFY(!changed.isEmpty());
        // Only the horizontal extent is held to the edge of "gamma", with 3 pixels to either side
        // for the width of the mark.
        QVERIFY2(changed.left() >= target.left() - 3 && changed.right() <= target.left() + 3,
                 qPrintable(QString("changed x %1..%2, gamma at %3").arg(changed.left()).arg(changed.right())
                                .arg(target.left())));
        QDragLeaveEvent leave;
        QApplication::sendEvent(view, &leave);
        QCOMPARE(view->grab().toImage(), before);
        QCOMPARE(shown.memo.Text(), QString("alpha beta gamma"));
    }

    // ---- Keys ----------------------------------------------------------------

    // Every standard key a text box knows, with each of its keys on this
    // platform, does to the text and selection what it does in Qt's own
    // multi-line box.
    void standardKeysActAsInPlainTextEdit_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("prepare"); // 0, or 1 a letter typed first, 2 also taken back
        const QList<QKeySequence::StandardKey> standard = {
            QKeySequence::MoveToPreviousChar, QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousWord,
            QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousLine, QKeySequence::MoveToNextLine,
            QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine, QKeySequence::MoveToStartOfBlock,
            QKeySequence::MoveToEndOfBlock, QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
            QKeySequence::SelectPreviousChar, QKeySequence::SelectNextChar, QKeySequence::SelectPreviousWord,
            QKeySequence::SelectNextWord, QKeySequence::SelectPreviousLine, QKeySequence::SelectNextLine,
            QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine, QKeySequence::SelectStartOfBlock,
            QKeySequence::SelectEndOfBlock, QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument,
            QKeySequence::SelectAll, QKeySequence::Deselect, QKeySequence::Backspace, QKeySequence::Delete,
            QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
            QKeySequence::DeleteCompleteLine, QKeySequence::InsertParagraphSeparator, QKeySequence::Undo,
            QKeySequence::Redo,
        };
        const QMetaEnum names = QMetaEnum::fromType<QKeySequence::StandardKey>();
        for (QKeySequence::StandardKey key : standard) {
            // Redo has an effect only after something was undone, and Undo only after something
            // was typed.
            const int prepare = key == QKeySequence::Redo ? 2 : key == QKeySequence::Undo ? 1 : 0;
            for (const QKeySequence &keys : QKeySequence::keyBindings(key)) {
                const QString name = QString("%1 %2").arg(names.valueToKey(key), keys.toString());
                // On the middle line, which has lines above and below: the
                // caret inside "gamma", then at the line's end, then a
                // selection across a break.
                QTest::newRow(qPrintable(name + " in a word")) << keys << 14 << 14 << prepare;
                QTest::newRow(qPrintable(name + " at a line end")) << keys << 22 << 22 << prepare;
                QTest::newRow(qPrintable(name + " on a selection")) << keys << 8 << 13 << prepare;
            }
        }
    }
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
        // Each break before a position is one unit longer in the memo, so LF position 14 becomes
        // 15, 22 becomes 23, and 8 stays 8.
        const auto crBefore = [&](int position) { return int(text.left(position).count('\n')); };
        QTextCursor cursor = plain.textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(caret, QTextCursor::KeepAnchor);
        plain.setTextCursor(cursor);
        memo.SetSelection(anchor + crBefore(anchor), caret + crBefore(caret));
        // Something to undo, or to redo: a typed letter, taken back.
        for (QWidget *box : {static_cast<QWidget *>(&plain), static_cast<QWidget *>(&memo)}) {
            if (prepare >= 1)
                QTest::keyClick(box, Qt::Key_X);
            if (prepare == 2)
                QTest::keySequence(box, QKeySequence(QKeySequence::Undo));
        }
        QTest::keySequence(&plain, keys);
        QTest::keySequence(&memo, keys);

        QString memoText = memo.Text();
        QCOMPARE(memoText.replace("\r\n", "\n"), plain.toPlainText());
        // The caret is brought back to LF positions by taking off one for each CR LF before it,
        // the reverse of crBefore.
        const QString memoBefore = memo.TextRange(0, memo.CaretPosition());
        const QTextCursor after = plain.textCursor();
        QCOMPARE(memo.CaretPosition() - memoBefore.count("\r\n"), qsizetype(after.position()));
        // QTextCursor gives a break in selected text as U+2029, so both sides are brought to LF.
        QCOMPARE(memo.SelectedText().replace("\r\n", "\n"), after.selectedText().replace(QChar::ParagraphSeparator, '\n'));
    }

    void deleteEndOfLineKey_data()
    {
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("text");
        QTest::newRow("inside a line") << 2 << "ab\r\ncd";
        // At 5 there is nothing left on the line, and the key leaves the break alone rather than
        // joining the lines.
        QTest::newRow("at a line's end") << 5 << "abcde\r\ncd";
        QTest::newRow("at the text's end") << 9 << "abcde\r\ncd";
    }
    void deleteEndOfLineKey()
    {
        QFETCH(int, caret);
        QFETCH(QString, text);
        const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine);
        if (keys.isEmpty())
            QSKIP("this platform binds no key to deleting to the end of the line (Ctrl+K on X11)");
        ShownMemo shown("abcde\r\ncd");
        shown.memo.SetSelStart(caret);
        QTest::keySequence(&shown.memo, keys.first());
        QCOMPARE(shown.memo.Text(), text);
        QCOMPARE(shown.memo.CaretPosition(), qsizetype(caret));
    }

    void keysTheMemoKeeps_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        // Tab goes into the text and does not move the focus to another widget.
        QTest::newRow("Tab") << Qt::Key_Tab << Qt::KeyboardModifiers() << "a\tb";
        QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers() << "a\r\nb";
        QTest::newRow("Shift+Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ShiftModifier) << "a\r\nb";
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << "a\r\nb";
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
        // In a right-to-left line moving left goes forward in the text, so the caret goes from 7
        // to 8 and the anchor stays at 7.
        QTest::newRow("Shift+Left selects the letter on its left")
            << 7 << Qt::Key_Left << Qt::KeyboardModifiers(Qt::ShiftModifier) << 7 << 8;
        QTest::newRow("Right moves toward the right edge")
            << 9 << Qt::Key_Right << Qt::KeyboardModifiers() << 8 << 8;
        QTest::newRow("Shift+Right selects toward the right edge")
            << 9 << Qt::Key_Right << Qt::KeyboardModifiers(Qt::ShiftModifier) << 9 << 8;
        QTest::newRow("Right from the left edge goes back into the word")
            << 16 << Qt::Key_Right << Qt::KeyboardModifiers() << 15 << 15;
        // Unit 16 is the CR after the Hebrew line; the caret passes CR and LF together and stops
        // at 18, the start of "last".
        QTest::newRow("Left from the left edge goes on to the next line")
            << 16 << Qt::Key_Left << Qt::KeyboardModifiers() << 18 << 18;
        QTest::newRow("left-to-right line unchanged")
            << 2 << Qt::Key_Left << Qt::KeyboardModifiers() << 1 << 1;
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
        const int xBefore = memo.CharacterRect(from).center().x();
        QTest::keyClick(&memo, key, modifiers);
        QCOMPARE(memo.CaretPosition(), qsizetype(caret));
        QCOMPARE(memo.SelStart(), qsizetype(qMin(anchor, caret)));
        QCOMPARE(memo.SelLength(), qsizetype(qAbs(anchor - caret)));
        // Within a line, the caret moved the way the arrow points.
        if (caret > 6 && caret < 16 && from > 6 && from < 16) {
            // Positions 7 to 15 are the units of the Hebrew line; 16, its end, and other lines are
            // left out, since x says nothing of direction across lines.
            const int xAfter = memo.CharacterRect(caret).center().x();
            QVERIFY(key == Qt::Key_Left ? xAfter < xBefore : xAfter > xBefore);
        }
    }
};

QTEST_MAIN(TestMemoEditing)
#include "tst_memoediting.moc"
