// What the subject box shows: a view that follows the caret and never
// shows blank space below the text, a margin left blank, a long paragraph
// in the rows it would have whole, text after a preedit where it shows, and
// the selection drawn while another control has the focus. It runs again at
// twice the pixel density, where every position the box computes in widget
// pixels must still meet what it paints.
#include "Accessibility.h"
#include "Memo.h"
#include "MemoTestHelpers.h"
#include "ShownMemo.h"

#include <QAccessible>
#include <QClipboard>
#include <QLineEdit>
#include <QTextLayout>
#include <QtTest>

class TestMemoView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installAccessibility(); }

    void init() { holdTheCaretStill(); }

    // ---- The view -----------------------------------------------------------

    void viewFollowsTheCaret()
    {
        ShownMemo shown(QStringLiteral("line\r\n").repeated(500) + QString(20000, QLatin1Char('w')));
        TMemo &memo = shown.memo;
        QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(shown.viewport()->rect().contains(memo.control().CharacterRect(memo.control().CaretPosition())));
        QVERIFY(memo.control().CharacterRect(0).bottom() < 0); // the start is above the view, not nowhere
        QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
        QVERIFY(shown.viewport()->rect().contains(memo.control().CharacterRect(0)));
        memo.SetSelStart(3000);
        memo.SetSelLength(6);
        QVERIFY(shown.viewport()->rect().contains(memo.control().CharacterRect(3005)));
    }

    // A paste with the caret right at the top row's start shows what it put
    // in: the view stays on the pasted lines, not on the line after them.
    void aPasteAtTheTopRowsStartStaysInView()
    {
        ShownMemo shown(numberedLines(100));
        TMemo &memo = shown.memo;
        QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
        const qsizetype top = memo.control().PositionAt(QPoint(0, 6));
        QCOMPARE(top, qsizetype(890)); // "line 089"
        memo.SetSelStart(top);
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted 1\npasted 2\n"));
        QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo.control().TextRange(top, top + 20), QStringLiteral("pasted 1\r\npasted 2\r\n"));
        QCOMPARE(memo.control().PositionAt(QPoint(0, 6)), top);
        QVERIFY(shown.viewport()->rect().contains(memo.control().CharacterRect(memo.control().CaretPosition())));
    }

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
            memo.setFont(QFont(QStringLiteral("DejaVu Sans"), 6));
        }
        if (action == "grow")
            QTRY_VERIFY(shown.viewport()->height() > 400);
        // At most a row's height and the margin stay below the last row.
        QVERIFY2(shown.blankBelowText() < 2 * shown.lineSpacing(),
                 qPrintable(QString("%1 px blank below the text").arg(shown.blankBelowText())));
        QTEST(caretLine(memo), "lastLine");
    }

    void textThatFitsStaysAtTheTop()
    {
        ShownMemo shown(numberedLines(4));
        QTest::keyClick(&shown.memo, Qt::Key_End, Qt::ControlModifier);
        shown.memo.resize(300, 500);
        QTRY_COMPARE(shown.viewport()->height() > 300, true);
        QVERIFY(shown.memo.control().CharacterRect(0).top() < shown.lineSpacing());
    }

    // Scrolled into a wrapped paragraph, the box shows nothing of the row
    // above the top one in the margin over it.
    void marginAboveTheTopRowStaysBlank()
    {
        ShownMemo shown(QStringLiteral("gypsy jig ").repeated(300));
        QTest::keyClick(&shown.memo, Qt::Key_PageDown);
        QTest::keyClick(&shown.memo, Qt::Key_PageDown);
        QVERIFY(shown.memo.control().CharacterRect(0).bottom() < 0);
        const QImage image = shown.viewport()->grab().toImage();
        const QRgb base = shown.viewport()->palette().color(QPalette::Base).rgb();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY2(image.pixel(x, y) == base, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
    }

    // A paragraph far longer than the box's pieces of work shows the rows it
    // would have laid out whole, also at its end, reached in one jump: once
    // the box has wrapped it in the background, if not at once.
    void aLongParagraphShowsTheRowsOfTheWholeParagraph()
    {
        // Rows of identical words fall into step with the whole paragraph's
        // rows only if they start where those do.
        const QString paragraph = QStringLiteral("word ").repeated(8000).trimmed();
        ShownMemo shown(paragraph);
        TMemo &memo = shown.memo;
        QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);

        // The box leaves four pixels each side, as Qt's own text boxes do.
        QTextLayout whole(paragraph, memo.font());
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
        QVERIFY(expected.size() > 300);

        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&memo)->textInterface();
        const auto rows = [&] {
            QList<int> starts;
            for (int offset = 0, start = 0, end = 0; offset < paragraph.size(); offset = end) {
                text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
                starts << start;
                if (end <= offset)
                    break;
            }
            return starts;
        };
        QTRY_COMPARE_WITH_TIMEOUT(rows(), expected, 20000);
        // The view shows the last row at the bottom, the caret on it.
        QVERIFY(shown.viewport()->rect().contains(memo.control().CharacterRect(memo.control().CaretPosition())));
        QVERIFY(shown.blankBelowText() < 2 * shown.lineSpacing());
    }

    // ---- Where characters are -----------------------------------------------

    // Text after a preedit is where it shows: a character there is placed,
    // and its row found, as once the preedit is committed.
    void textAfterAPreeditIsWhereItShows()
    {
        const QString paragraph = QStringLiteral("word ").repeated(60);
        ShownMemo shown(paragraph);
        TMemo &memo = shown.memo;
        memo.control().SetSelection(5, 5);
        const QString composed = QStringLiteral("composing").repeated(3);
        QInputMethodEvent preedit(composed, {});
        QApplication::sendEvent(&memo, &preedit);
        QList<QRect> whileComposing;
        for (qsizetype at : {40, 120, 250})
            whileComposing << memo.control().CharacterRect(at);
        const auto row = memo.control().RowUnitsAt(120);
        QInputMethodEvent commit;
        commit.setCommitString(composed);
        QApplication::sendEvent(&memo, &commit);
        QList<QRect> committed;
        for (qsizetype at : {40, 120, 250})
            committed << memo.control().CharacterRect(at + composed.size());
        QCOMPARE(whileComposing, committed);
        const auto committedRow = memo.control().RowUnitsAt(120 + composed.size());
        QCOMPARE(row.first + composed.size(), committedRow.first);
        QCOMPARE(row.second + composed.size(), committedRow.second);
    }

    // ---- Painting -----------------------------------------------------------

    // The window's font and colour reach the text; the selection keeps its
    // active colours while another control has the focus.
    void selectionStaysDrawnWithoutTheFocus()
    {
        QWidget window;
        auto *memo = new TMemo(&window);
        auto *other = new QLineEdit(&window);
        memo->setGeometry(0, 0, 200, 100);
        other->setGeometry(0, 110, 200, 20);
        memo->keepSelectionVisible();
        memo->SetText(QStringLiteral("selected"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        memo->control().SetSelection(0, 8);
        other->setFocus();
        QTRY_VERIFY(!memo->hasFocus());
        const QImage image = memo->viewport()->grab().toImage();
        const QColor highlight = memo->palette().color(QPalette::Active, QPalette::Highlight);
        const QRect selected = memo->control().CharacterRect(3);
        // The image counts device pixels, twice the widget's on a 2x screen.
        const QPointF inside = QPointF(selected.left() + 1, selected.top() + 1) * image.devicePixelRatio();
        QCOMPARE(image.pixelColor(inside.toPoint()), highlight);
    }
};

QTEST_MAIN(TestMemoView)
#include "tst_memoview.moc"
