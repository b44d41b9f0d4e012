// The subject box under the mouse: clicks, double and triple clicks and
// Shift+clicks, drags that grow by characters, words or lines and keep
// scrolling beyond an edge, the wheel, the primary selection, drag and drop
// and files dropped in. It runs again at twice the pixel density, where a
// click must land on the character drawn under it, and the primary
// selection and a drag inside the box on a real X screen.
#include "Memo.h"
#include "MemoTestHelpers.h"
#include "ModalBoxes.h"
#include "PeerMimeData.h"
#include "ShownMemo.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Upper bound in milliseconds for the waits on scrolling. The QTRY macros return as soon as their
// condition holds, so raising it costs time only when a test fails.
constexpr int kDefaultTimeout = 5000;

// Drops mime on the memo at a point, entering first as a drag does.
void drop(QWidget *viewport, const QPoint &at, const QMimeData &mime)
{
    // The events hold only a pointer to mime, so the caller's object has to live until both have
    // been sent.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // QVERIFY returns from this helper alone: a refused enter marks the test as failed and skips
    // the drop, but the calling test still runs on to its own checks.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

// Sends one left-button event straight to the view and returns once it has been handled. buttons
// is the state after the event, so a press passes Qt::LeftButton and a release Qt::NoButton; a
// drag exists only because the moves in between keep passing Qt::LeftButton.
void sendMouse(QWidget *view, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // In Qt a move is caused by no button; what is held down during it is told by buttons alone.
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
    // No release follows, so with two clicks the function ends here with the button down. A third
    // click first needs the release below, then ends on its own press.
    sendMouse(view, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    if (clicks == 3) {
        sendMouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
        sendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    }
}

// The caret's line each time the memo is about to take a timer event, so
// that what one step of a timer did is the change from one entry to the
// next, however late a busy machine delivers the steps.
class TimerSteps : public QObject
{
public:
    // The filter sees only events sent to the memo itself, not to its viewport. The memo is held
    // by reference and must outlive this object; declaring it after the ShownMemo ensures that.
    explicit TimerSteps(TMemo &memo) : FMemo(memo) { memo.installEventFilter(this); }

    // The rows the caret moved by in each step that moved it.
    QList<int> moves() const
    {
        QList<int> moves;
        // Starting at 1 gives each entry a predecessor; with no sample or a single one the result
        // is empty.
        for (qsizetype i = 1; i < FLines.size(); ++i)
            if (FLines[i] != FLines[i - 1])
                moves << FLines[i] - FLines[i - 1];
        return moves;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A filter runs before the object handles the event, so this line number is the one left
        // by the previous step. Timer events that leave the caret alone are sampled too and vanish
        // in moves().
        if (event->type() == QEvent::Timer)
            FLines << caretLine(FMemo);
        // Returning true would swallow the event and stop the very scrolling being measured.
        return false;
    }

private:
    TMemo &FMemo;
    QList<int> FLines;
};

// Counts the paint events a widget gets: a picture taken with grab()
// paints afresh, so only these tell whether the widget asked to be redrawn.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestMemoPointer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row. The drop mark test
    // compares whole images of the box, which a caret blinking between two grabs would upset.
    void init() { holdTheCaretStill(); }

    // ---- Clicks -------------------------------------------------------------

    void mouseClicksPlaceAndSelect()
    {
        ShownMemo shown("alpha beta gamma\r\nsecond line here");
        TMemo &memo = shown.memo;
        QWidget *view = shown.viewport();
        QTest::mouseClick(view, Qt::LeftButton, {}, shown.memo.control().CharacterRect(7).topLeft() + QPoint(1, 2));
        QCOMPARE(selection(memo), Span(7, 0));
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier,
                          shown.memo.control().CharacterRect(20).topLeft() + QPoint(1, 2));
        QCOMPARE(selection(memo), Span(7, 13));
        QTest::mouseDClick(view, Qt::LeftButton, {}, shown.pointAt(8));
        QCOMPARE(memo.control().SelectedText(), QString("beta"));
        // A third click right after the double click takes the whole line
        // and its break, so that deleting it leaves no empty line.
        QTest::mouseClick(view, Qt::LeftButton, {}, shown.pointAt(8));
        QCOMPARE(memo.control().SelectedText(), QString("alpha beta gamma\r\n"));
    }

    void tripleClickTakesTheLineWithItsBreak()
    {
        ShownMemo shown("one\r\ntwo\r\nthree");
        QWidget *view = shown.viewport();
        QTest::mouseDClick(view, Qt::LeftButton, {}, shown.pointAt(6));
        QTest::mouseClick(view, Qt::LeftButton, {}, shown.pointAt(6));
        QCOMPARE(shown.memo.control().SelectedText(), QString("two\r\n"));
        QTest::keyClick(&shown.memo, Qt::Key_Delete);
        QCOMPARE(shown.memo.Text(), QString("one\r\nthree"));
    }

    // Below the last row is the text's end, as in Qt's and GTK's boxes, not
    // the place on the last row under the pointer: a click puts the caret
    // there, a double click takes the last word, a drag from the start or
    // to the start selects up to the end.
    void belowTheTextIsItsEnd_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<Span>("after"); // SelStart, SelLength
        QTest::addColumn<qsizetype>("caret");
        QTest::newRow("click") << "click" << Span{14, 0} << qsizetype(14);
        QTest::newRow("double click") << "double click" << Span{9, 5} << qsizetype(14);
        QTest::newRow("drag from the start to below") << "drag down" << Span{0, 14} << qsizetype(14);
        QTest::newRow("drag from below to the start") << "drag up" << Span{0, 14} << qsizetype(0);
    }
    void belowTheTextIsItsEnd()
    {
        QFETCH(QString, gesture);
        QFETCH(Span, after);
        QFETCH(qsizetype, caret);
        ShownMemo shown(QStringLiteral("wrap foo mIxEd")); // one row
        TMemo &memo = shown.memo;
        QWidget *view = shown.viewport();
        const QRect row = memo.control().CharacterRect(0);
        const QPoint below(40, row.bottom() + 60);
        const QPoint start = row.topLeft() + QPoint(1, 2);
        if (gesture == "click") {
            QTest::mouseClick(view, Qt::LeftButton, {}, below);
        } else if (gesture == "double click") {
            QTest::mouseDClick(view, Qt::LeftButton, {}, below);
        } else {
            const bool down = gesture == "drag down";
            sendMouse(view, QEvent::MouseButtonPress, down ? start : below, Qt::LeftButton);
            sendMouse(view, QEvent::MouseMove, down ? below : start, Qt::LeftButton);
            sendMouse(view, QEvent::MouseButtonRelease, down ? below : start, Qt::NoButton);
        }
        QCOMPARE(selection(memo), after);
        QCOMPARE(memo.control().CaretPosition(), caret);
    }

    // Double-clicking a word longer than the box's pieces of work selects
    // all of it.
    void doubleClickSelectsALongWordWhole()
    {
        // The word starts at 6, after "start ", and its 7000 characters end at 7006, before the
        // space. The clicks fall once well inside it and once close to its end.
        ShownMemo shown(QStringLiteral("start ") + QString(7000, QLatin1Char('x')) + QStringLiteral(" end"));
        TMemo &memo = shown.memo;
        for (qsizetype at : {3000, 6990}) {
            // The caret is moved before the point is worked out, since a scroll between the two
            // would leave the point stale.
            memo.SetSelStart(at);
            QTest::mouseDClick(shown.viewport(), Qt::LeftButton, Qt::NoModifier, shown.pointAt(at));
            QCOMPARE(selection(memo), Span(6, 7000));
        }
    }

    // A modifier key tapped on its own in between is no key that ends the
    // word unit: it changes nothing.
    void shiftClickAfterDoubleClickGrowsByWords_data()
    {
        QTest::addColumn<Qt::Key>("tapped");
        QTest::addColumn<int>("shiftClickAt");
        QTest::addColumn<QString>("selected");
        QTest::newRow("inside a later word") << Qt::Key_unknown << 26 << "gamma delta epsilon";
        QTest::newRow("on an earlier word") << Qt::Key_unknown << 7 << "beta gamma";
        QTest::newRow("Ctrl alone, then inside a later word") << Qt::Key_Control << 26 << "gamma delta epsilon";
        QTest::newRow("Shift alone, then inside a later word") << Qt::Key_Shift << 26 << "gamma delta epsilon";
        QTest::newRow("Alt alone, then on an earlier word") << Qt::Key_Alt << 7 << "beta gamma";
    }

    void shiftClickAfterDoubleClickGrowsByWords()
    {
        QFETCH(Qt::Key, tapped);
        QFETCH(int, shiftClickAt);
        QFETCH(QString, selected);
        ShownMemo shown("alpha beta gamma delta epsilon zeta");
        QTest::mouseDClick(shown.viewport(), Qt::LeftButton, {}, shown.pointAt(12));
        QCOMPARE(shown.memo.control().SelectedText(), QString("gamma"));
        if (tapped != Qt::Key_unknown)
            QTest::keyClick(&shown.memo, tapped);
        QCOMPARE(shown.memo.control().SelectedText(), QString("gamma"));
        QTest::mouseClick(shown.viewport(), Qt::LeftButton, Qt::ShiftModifier, shown.pointAt(shiftClickAt));
        QCOMPARE(shown.memo.control().SelectedText(), selected);
    }

    // Once the selection changed by other means than the pointer, a
    // Shift+click grows it by characters again.
    void shiftClickAfterTheSelectionChangedGrowsByCharacters_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("selected");
        // The change column picks the branch in the test below. Ctrl+A puts the fixed end at 0, so
        // the click at 26 leaves 0 to 26; the other two keep it at 11 and leave 11 to 26. Growth
        // by words would have taken all of "epsilon" instead.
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
        QCOMPARE(shown.memo.control().SelectedText(), QString("gamma"));
        if (change == 0)
            QTest::keyClick(&shown.memo, Qt::Key_A, Qt::ControlModifier);
        else if (change == 1)
            QTest::keyClick(&shown.memo, Qt::Key_End, Qt::ShiftModifier);
        else
            shown.memo.control().SelectRange(11, 24);
        QTest::mouseClick(shown.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          shown.memo.control().CharacterRect(26).topLeft() + QPoint(1, 2));
        QCOMPARE(shown.memo.control().SelectedText(), selected);
    }

    void shiftClickAfterAPlainClickGrowsByCharacters()
    {
        ShownMemo shown("alpha beta gamma delta epsilon zeta");
        QTest::mouseDClick(shown.viewport(), Qt::LeftButton, {}, shown.pointAt(12));
        QTest::keyClick(&shown.memo, Qt::Key_Right);
        QTest::mouseClick(shown.viewport(), Qt::LeftButton, {},
                          shown.memo.control().CharacterRect(13).topLeft() + QPoint(1, 2));
        QTest::mouseClick(shown.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          shown.memo.control().CharacterRect(26).topLeft() + QPoint(1, 2));
        QCOMPARE(shown.memo.control().SelectedText(), QString("mma delta eps"));
    }

    // ---- Drags that select --------------------------------------------------

    void mouseDragSelects()
    {
        ShownMemo shown("alpha beta gamma");
        QWidget *view = shown.viewport();
        const QPoint from = shown.memo.control().CharacterRect(2).topLeft() + QPoint(1, 2);
        const QPoint to = shown.memo.control().CharacterRect(9).topLeft() + QPoint(1, 2);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        QCOMPARE(selection(shown.memo), Span(2, 7));
    }

    void multiClickThenDragGrowsByItsUnit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("clickAt");
        QTest::addColumn<int>("dragTo");
        QTest::addColumn<QString>("selected");
        QTest::newRow("a word alone on its line, into the next line")
            << "single\r\nsecond line here" << 2 << 2 << 12 << "single\r\nsecond";
        // A word is taken up to its edge nearer the pointer, as in Qt's boxes.
        QTest::newRow("words forward") << "alpha beta gamma delta" << 2 << 12 << 20 << "gamma delta";
        // "delta" runs from 17 to 22. Position 18 is one away from its start and four from its
        // end, so the selection stops at 17 and keeps just the space after "gamma". In the row
        // above, 20 is nearer 22 and the whole word is taken.
        QTest::newRow("words forward, nearer a word's start") << "alpha beta gamma delta" << 2 << 12 << 18 << "gamma ";
        QTest::newRow("words back keep the first word") << "alpha beta gamma delta" << 2 << 12 << 7 << "beta gamma";
        // "two" starts at 5 and "three" ends with its break at 17, so both lines are taken whole,
        // breaks included, wherever in them the pointer is.
        QTest::newRow("lines forward") << "one\r\ntwo\r\nthree\r\nfour" << 3 << 6 << 11 << "two\r\nthree\r\n";
        QTest::newRow("lines back keep the first line")
            << "one\r\ntwo\r\nthree\r\nfour" << 3 << 11 << 1 << "one\r\ntwo\r\nthree\r\n";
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
        QCOMPARE(shown.memo.control().SelectedText(), selected);
    }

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
        if (!down)
            QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
        // The press falls 3 characters from the end the drag starts at. For the upward case
        // Ctrl+End has to come first, so that the last lines are where the press is aimed.
        const QPoint press = down ? shown.pointAt(3) : shown.pointAt(memo.TextLength() - 3);
        sendMouse(view, QEvent::MouseButtonPress, press, Qt::LeftButton);
        // One move beyond the edge, then the pointer is held still.
        const QPoint beyond(down ? view->width() - 5 : 2, down ? view->height() + 30 : -30);
        // The x matters as well as the y. Near the right edge the caret reaches the end of the
        // last line, and at x = 2 the start of the first; elsewhere it could stop inside the line
        // and the waits below would time out.
        sendMouse(view, QEvent::MouseMove, beyond, Qt::LeftButton);
        if (down)
            QTRY_COMPARE_WITH_TIMEOUT(memo.SelStart() + memo.SelLength(), qsizetype(200 * 10 - 2), kDefaultTimeout);
        else
            QTRY_COMPARE_WITH_TIMEOUT(memo.SelStart(), 0, kDefaultTimeout);
        sendMouse(view, QEvent::MouseButtonRelease, beyond, Qt::NoButton);
        // With the pressed end kept, the selection is 1998 - 3 = 1995 long in both directions. An
        // end that had been carried along with the view would leave far less.
        QVERIFY(memo.SelLength() > 1900); // the pressed end stayed
    }

    void scrollingIsFasterFartherOut_data()
    {
        QTest::addColumn<int>("beyond");
        QTest::addColumn<int>("fewestRows");
        QTest::addColumn<int>("mostRows");
        // Both bounds are inclusive: 2 pixels out must give exactly one row a step. The two ranges
        // do not overlap, so a speed that ignored the distance would fail one of the rows.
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
        // Set up before the move so that no step is missed. The move is handled before sendMouse
        // returns, so what it does to the caret itself is over by the first sample and is not
        // counted as a step.
        const TimerSteps steps(memo);
        sendMouse(view, QEvent::MouseMove, QPoint(20, view->height() + beyond), Qt::LeftButton);
        // The caret follows the pointer to the last row in view, then moves
        // by as many rows as each step scrolls.
        QTRY_VERIFY_WITH_TIMEOUT(steps.moves().size() >= 3, kDefaultTimeout);
        sendMouse(view, QEvent::MouseButtonRelease, QPoint(20, view->height() + beyond), Qt::NoButton);
        // first(3) returns a list of its own, so the loop does not depend on the temporary that
        // moves() gave.
        for (const int step : steps.moves().first(3))
            QVERIFY2(step >= fewestRows && step <= mostRows, qPrintable(QString("a step of %1 rows").arg(step)));
    }

    // ---- The wheel ----------------------------------------------------------

    void wheelScrollsTheView_data()
    {
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<QPoint>("angle");
        // Angles are in eighths of a degree, 120 to a notch on a common wheel, so this is two
        // notches down. A plain wheel reports no pixel distance; a touchpad reports both.
        QTest::newRow("mouse wheel") << QPoint() << QPoint(0, -240);
        QTest::newRow("touchpad") << QPoint(0, -200) << QPoint(0, -200);
    }

    void wheelScrollsTheView()
    {
        QFETCH(QPoint, pixels);
        QFETCH(QPoint, angle);
        ShownMemo shown(QStringLiteral("line\r\n").repeated(200));
        QCoreApplication::processEvents();
        PaintCounter painted(shown.viewport());
        const QPoint at(10, 10);
        QWheelEvent down(at, shown.viewport()->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(shown.viewport(), &down);
        QVERIFY(shown.memo.control().CharacterRect(0).bottom() < 0);
        // The rows that came into view are drawn.
        QTRY_VERIFY(painted.paints > 0);
        QCOMPARE(shown.memo.control().CaretPosition(), 0); // scrolling leaves the caret
        QWheelEvent up(at, shown.viewport()->mapToGlobal(at), -pixels, -angle, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(shown.viewport(), &up);
        QVERIFY(shown.viewport()->rect().contains(shown.memo.control().CharacterRect(0)));
    }

    // ---- The primary selection ----------------------------------------------

    void middleClickPastesThePrimarySelection()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("this platform has no primary selection");
        ShownMemo shown("one two");
        QTest::mouseDClick(shown.viewport(), Qt::LeftButton, {}, shown.pointAt(5));
        QCOMPARE(clipboard->text(QClipboard::Selection), QString("two"));
        QTest::mouseClick(shown.viewport(), Qt::MiddleButton, {},
                          shown.memo.control().CharacterRect(0).topLeft() + QPoint(1, 2));
        QCOMPARE(shown.memo.Text(), QString("twoone two"));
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
        QTest::mouseClick(shown.viewport(), Qt::MiddleButton, {},
                          shown.memo.control().CharacterRect(1).topLeft() + QPoint(1, 2));
        QCOMPARE(shown.memo.Text(), QString("a\u00E9b"));
    }

    // ---- Drag and drop ------------------------------------------------------

    void droppedTextIsInsertedWhereItFalls()
    {
        ShownMemo shown("abcd");
        QMimeData mime;
        mime.setText("XY");
        const QPoint at = shown.memo.control().CharacterRect(2).topLeft() + QPoint(1, 2);
        drop(shown.viewport(), at, mime);
        QCOMPARE(shown.memo.Text(), QString("abXYcd"));
    }

    // A drag is judged once, as it enters: a URI list is asked for once, and
    // the text only at the drop. A link that is not a local file brings its
    // text, when the source has one, and is refused from the start when it
    // has not; a source that leaves the URI list unanswered is not asked for
    // anything more.
    void dragAsksItsSourceOnceForEachForm_data()
    {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QByteArray>("uris");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("after");
        const QStringList both{"text/uri-list", "text/plain"};
        QTest::newRow("a link with its text") << both << QByteArray("http://example.com/a.txt\r\n") << true
                                              << both << "[link]";
        QTest::newRow("a link alone") << QStringList{"text/uri-list"} << QByteArray("http://example.com/a.txt\r\n")
                                      << false << QStringList{"text/uri-list"} << "[]";
        QTest::newRow("a silent source") << both << QByteArray() << false << QStringList{"text/uri-list"} << "[]";
        QTest::newRow("text alone") << QStringList{"text/plain"} << QByteArray() << true
                                    << QStringList{"text/plain"} << "[link]";
    }

    void dragAsksItsSourceOnceForEachForm()
    {
        QFETCH(QStringList, offered);
        QFETCH(QByteArray, uris);
        QFETCH(bool, accepted);
        ShownMemo shown("[]");
        std::map<QString, QByteArray> answers{{"text/plain", "link"}};
        if (!uris.isEmpty())
            answers["text/uri-list"] = uris;
        PeerMimeData source(offered, answers);
        const QPoint at = shown.memo.control().CharacterRect(1).topLeft() + QPoint(1, 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &source, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shown.viewport(), &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        QDragMoveEvent move(at + QPoint(1, 0), Qt::CopyAction, &source, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shown.viewport(), &move);
        QCOMPARE(move.isAccepted(), accepted);
        QDropEvent drop(at, Qt::CopyAction, &source, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shown.viewport(), &drop);
        QCOMPARE(drop.isAccepted(), accepted);
        QTEST(source.asked, "asked");
        QTEST(shown.memo.Text(), "after");
    }

    // A second drop while the first one's refusal is still to be read is
    // turned away at once, and the user sees one box.
    void dropWhileARefusalIsShowingIsRefused()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QFile file(dir.filePath("text.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hello");
        file.close();
        ShownMemo shown("[]");
        const QPoint at = shown.memo.control().CharacterRect(1).topLeft() + QPoint(1, 2);
        ModalBoxes boxes;
        QMimeData folder;
        folder.setUrls({QUrl::fromLocalFile(dir.filePath("folder"))});
        QDragEnterEvent over(at, Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shown.viewport(), &over);
        QDropEvent first(at, Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shown.viewport(), &first);
        QVERIFY(!first.isAccepted());
        QMimeData text;
        text.setUrls({QUrl::fromLocalFile(file.fileName())});
        QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shown.viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent second(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shown.viewport(), &second);
        QVERIFY(!second.isAccepted());
        QCOMPARE(shown.memo.Text(), QString("[]"));
        QTRY_COMPARE(boxes.seen.size(), 1);
        QVERIFY(boxes.seen.first().text.contains("folder"));
        // Once it is read, drops are taken again.
        drop(shown.viewport(), at, text);
        QCOMPARE(shown.memo.Text(), QString("[hello]"));
    }

    // File names on Linux are bytes; one that is not UTF-8 is opened by them.
    void droppedFileWhoseNameIsNotUtf8IsRead()
    {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.path()) + "/caf\xE9.txt";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "hello", 5), ssize_t(5));
        ::close(fd);
        ShownMemo shown("[]");
        QMimeData mime;
        mime.setData("text/uri-list", "file://" + path.toPercentEncoding("/") + "\r\n");
        const QPoint at = shown.memo.control().CharacterRect(1).topLeft() + QPoint(1, 2);
        ModalBoxes boxes;
        drop(shown.viewport(), at, mime);
        QCOMPARE(shown.memo.Text(), QString("[hello]"));
        QCoreApplication::processEvents();
        QVERIFY(boxes.seen.isEmpty());
    }

    void dropMarkShowsWhereTextWouldLand()
    {
        ShownMemo shown("alpha beta gamma");
        shown.memo.SetSelStart(0);
        QWidget *view = shown.viewport();
        const QImage before = view->grab().toImage();
        QMimeData mime;
        mime.setText("dragged");
        const QRect target = shown.memo.control().CharacterRect(11);
        QDragEnterEvent enter(target.topLeft() + QPoint(1, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        QDragMoveEvent move(target.topLeft() + QPoint(1, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        const QImage during = view->grab().toImage();
        QCOMPARE(during.size(), before.size());
        // Something is drawn at the left edge of "gamma", and nowhere else.
        const qreal ratio = during.devicePixelRatio();
        QRect changed;
        for (int y = 0; y < during.height(); ++y)
            for (int x = 0; x < during.width(); ++x)
                if (during.pixel(x, y) != before.pixel(x, y))
                    changed |= QRect(int(x / ratio), int(y / ratio), 1, 1);
        QVERIFY(!changed.isEmpty());
        QVERIFY2(
            changed.left() >= target.left() - 3 && changed.right() <= target.left() + 3,
            qPrintable(
                QString("changed x %1..%2, gamma at %3").arg(changed.left()).arg(changed.right()).arg(target.left())));
        QDragLeaveEvent leave;
        QApplication::sendEvent(view, &leave);
        QCOMPARE(view->grab().toImage(), before);
        QCOMPARE(shown.memo.Text(), QString("alpha beta gamma"));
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
        QTRY_VERIFY_WITH_TIMEOUT(shown.memo.control().PositionAt(QPoint(20, 10)) >= 100, kDefaultTimeout);
        QDragLeaveEvent leave;
        QApplication::sendEvent(view, &leave);
        QCOMPARE(shown.memo.Text(), numberedLines(200));
    }

    void dragAndDropMoveUndoesInOneStep()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("a drag inside the program needs the X11 drag and drop");
        ShownMemo shown("alpha beta gamma");
        TMemo &memo = shown.memo;
        QWidget *view = shown.viewport();
        memo.control().SetSelection(6, 11); // "beta "
        const QPoint from = shown.pointAt(7);
        const QPoint to = memo.control().CharacterRect(16).topLeft() + QPoint(1, 2); // after "gamma"
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // The drag runs its own loop from the first move; the rest of the
        // gesture comes from inside it.
        QTimer::singleShot(200, view, [view, to] {
            QTest::mouseMove(view, to);
            QTimer::singleShot(200, view, [view, to] {
                QTest::mouseMove(view, to + QPoint(1, 0));
                QTest::mouseRelease(view, Qt::LeftButton, {}, to + QPoint(1, 0));
            });
        });
        // One action, one change: the window hears of the move, its undo
        // and its redo once each.
        QSignalSpy changes(&memo, &TMemo::textChanged);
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
        // The target counts in the text with "beta " already taken out, so a drop beyond it shifts
        // back by its 5 characters: 16 becomes 11 and 12 becomes 7. Drops before it, at 0 and 5,
        // stay as they are. From 6 to 11, both ends included, the text would land where it already
        // is.
        QTest::newRow("at the end") << 16 << 11 << "alpha gammabeta ";
        QTest::newRow("just after it") << 12 << 7 << "alpha gbeta amma";
        QTest::newRow("at the start") << 0 << 0 << "beta alpha gamma";
        QTest::newRow("just before it") << 5 << 5 << "alphabeta  gamma";
        QTest::newRow("onto its start") << 6 << -1 << "alpha beta gamma";
        QTest::newRow("inside it") << 8 << -1 << "alpha beta gamma";
        QTest::newRow("onto its end") << 11 << -1 << "alpha beta gamma";
    }

    void dragMoveLandsWhereItWasDropped()
    {
        QFETCH(int, droppedAt);
        QFETCH(int, target);
        const std::optional<std::size_t> landing = dragMoveTarget(6, 11, std::size_t(droppedAt));
        // Checked first, so that a drop that should move nothing also fails when it is given a
        // target.
        QCOMPARE(landing.has_value(), target >= 0);
        QString text = QStringLiteral("alpha beta gamma");
        if (landing) {
            QCOMPARE(int(*landing), target);
            // The removal has to come before the insertion, since the landing place is a position
            // in the shortened text. In plain ASCII, bytes and QString positions are the same.
            text.remove(6, 5).insert(qsizetype(*landing), QStringLiteral("beta "));
        }
        QTEST(text, "after");
    }

    void droppedFileIsInsertedOrRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("size"); // a sparse file of this size, when not 0
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message");
        // The lone line feed of the file becomes the box's own break, a carriage return and a line
        // feed.
        QTest::newRow("UTF-8 text") << QByteArray("caf\xC3\xA9\nbar") << qint64(0) << "[caf\u00E9\r\nbar]"
                                    << "";
        // The byte FF never occurs in UTF-8. The literal is split because "b" is a hexadecimal
        // digit and would otherwise be read as part of the escape.
        QTest::newRow("bad bytes become U+FFFD") << QByteArray("a\xFF"
                                                               "b")
                                                 << qint64(0) << "[a\uFFFDb]"
                                                 << "";
        // The length is given because the content holds zero bytes, at which a plain literal would
        // end. The split keeps the "E" out of the escape before it.
        QTest::newRow("binary") << QByteArray("\x7F"
                                              "ELF\0\0\x01",
                                              7)
                                << qint64(0) << "[]"
                                << "not a text file";
        // One byte over the limit, so the size alone is the ground for refusal.
        QTest::newRow("too large") << QByteArray() << TMemo::kLargestDroppedFile + 1 << "[]"
                                   << "larger than";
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
        if (size > 0)
            QVERIFY(file.resize(size));
        file.close();

        ShownMemo shown("[]");
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file.fileName())});
        const QPoint at = shown.memo.control().CharacterRect(1).topLeft() + QPoint(1, 2);
        ModalBoxes boxes;
        drop(shown.viewport(), at, mime);
        QCOMPARE(shown.memo.Text(), after);
        // Whatever it says, the box comes only after the drop is answered.
        QVERIFY(boxes.seen.isEmpty());
        QCoreApplication::processEvents();
        if (message.isEmpty()) {
            QVERIFY(boxes.seen.isEmpty());
        } else {
            QTRY_COMPARE(boxes.seen.size(), 1);
            QVERIFY2(boxes.seen.first().text.contains(message), qPrintable(boxes.seen.first().text));
            QVERIFY(boxes.seen.first().text.contains("dropped.txt"));
        }
    }
};

// Makes the QApplication that widgets need and runs the tests. The .moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMemoPointer)
#include "tst_memopointer.moc"
