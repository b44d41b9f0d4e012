// Which rows the subject box shows, tried without a widget: the top row,
// the last page kept full, a row brought into view, an edit above the view,
// and the byte under a point.
#include "Navigation.h"
#include "TextStore.h"
#include "View.h"
#include "Wrap.h"

#include <QtTest>

namespace {

// Twenty lines "line 00" to "line 19", nine bytes each with their CR LF,
// in a view five rows high and wide enough for any of them. DejaVu Sans
// at 12 pixels lays its rows out 14 pixels apart.
struct Lines {
    Lines()
    {
        QString text;
        for (int i = 0; i < 20; ++i)
            text += QStringLiteral("line %1\r\n").arg(i, 2, 10, QLatin1Char('0'));
        text.chop(2);
        store.setText(text);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        wrap.setFont(font);
        wrap.setWidth(400);
        view.setRowSpacing(row);
        view.setHeight(2 * TView::kMargin + 5 * 14);
    }

    TTextStore store;
    TWrap wrap{store};
    TNavigation navigation{store, wrap};
    TView view{store, wrap, navigation};
    const qreal row = 14;
};

constexpr std::size_t lineStart(int line)
{
    return std::size_t(line) * 9;
}

} // namespace

class TestView : public QObject
{
    Q_OBJECT

private slots:
    void theLastPageStaysFull()
    {
        Lines lines;
        QCOMPARE(lines.view.visibleRows(), 5);
        QVERIFY(lines.view.bringIntoView(lines.store.size()));
        QCOMPARE(lines.view.top(), lineStart(15));
        QVERIFY(!lines.view.scrollRows(100));
        QCOMPARE(lines.view.top(), lineStart(15));
        QVERIFY(lines.view.scrollRows(-3));
        QCOMPARE(lines.view.top(), lineStart(12));
    }

    void aRowBelowComesUpAsTheLastOneAboveAsTheFirst()
    {
        Lines lines;
        QVERIFY(!lines.view.bringIntoView(lineStart(4) + 3));
        QVERIFY(lines.view.bringIntoView(lineStart(9) + 3));
        QCOMPARE(lines.view.top(), lineStart(5));
        QVERIFY(lines.view.rowShown(lineStart(9)));
        // The row the bottom edge cuts counts as shown; the one after it not.
        QVERIFY(lines.view.rowShown(lineStart(10)));
        QVERIFY(!lines.view.rowShown(lineStart(11)));
        QVERIFY(lines.view.bringIntoView(lineStart(2)));
        QCOMPARE(lines.view.top(), lineStart(2));
    }

    // In a view 85 pixels high, five rows of 14 show whole between the
    // margins and the bottom edge cuts the sixth: bringing that row into
    // view scrolls it up, so that the caret Down took there shows whole.
    void theRowTheBottomEdgeCutsIsScrolledIntoView()
    {
        Lines lines;
        lines.view.setHeight(85);
        QVERIFY(lines.view.scrollRows(4));
        QVERIFY(lines.view.rowShown(lineStart(9)));
        QVERIFY(lines.view.bringIntoView(lineStart(9)));
        QCOMPARE(lines.view.top(), lineStart(5));
        QVERIFY(!lines.view.bringIntoView(lineStart(9) + 3));
    }

    // An edit above the view keeps the same text in view; undo puts text
    // back and shows where it went; an edit right at the top row's start
    // shows what it put in.
    void anEditAboveTheViewKeepsTheTextInView_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("keepPlace");
        QTest::addColumn<int>("top");
        QTest::newRow("an edit") << 0 << true << 100;
        QTest::newRow("undo") << 0 << false << 0;
        QTest::newRow("an edit at the top row's start") << 90 << true << 90;
    }
    void anEditAboveTheViewKeepsTheTextInView()
    {
        QFETCH(int, at);
        QFETCH(bool, keepPlace);
        QFETCH(int, top);
        Lines lines;
        lines.view.scrollRows(10);
        QCOMPARE(lines.view.top(), lineStart(10));
        lines.store.insert(std::size_t(at), "new line\r\n"); // ten bytes, a row of its own
        lines.wrap.textChanged(std::size_t(at), 0, 10);
        lines.view.textChanged(std::size_t(at), 0, 10, keepPlace);
        lines.view.snapTop();
        QCOMPARE(int(lines.view.top()), top);
    }

    void theByteUnderAPoint_data()
    {
        QTest::addColumn<qreal>("rowsDown"); // from the top of the text area
        QTest::addColumn<int>("byte");
        QTest::newRow("first row") << 0.5 << 0;
        QTest::newRow("third row") << 2.5 << int(lineStart(2));
        QTest::newRow("above the rows") << -1.0 << 0;
        QTest::newRow("below the text") << 40.0 << 178; // its end
    }
    void theByteUnderAPoint()
    {
        QFETCH(qreal, rowsDown);
        QFETCH(int, byte);
        Lines lines;
        const QPointF point(TView::kMargin + 1, TView::kMargin + rowsDown * lines.row);
        QCOMPARE(int(lines.view.byteAt(point)), byte);
        QVERIFY(lines.view.scrollRows(3));
        QCOMPARE(int(lines.view.byteAt(point)), rowsDown > 20 ? byte : byte + int(lineStart(3)));
    }

    // A row in view is placed exactly; one out of view on its own side.
    void rowsArePlacedFromTheTopRow()
    {
        Lines lines;
        lines.view.scrollRows(5);
        QCOMPARE(lines.view.rowTopInView(lines.wrap.rowAt(lineStart(7))), 32.0);
        QCOMPARE(lines.view.rowTopInView(lines.wrap.rowAt(lineStart(12))), std::nullopt);
        QVERIFY(lines.view.rowTop(lines.wrap.rowAt(lineStart(1))) < 0);
        QVERIFY(lines.view.rowTop(lines.wrap.rowAt(lineStart(18))) > lines.view.height());
    }
};

QTEST_MAIN(TestView)
#include "tst_view.moc"
