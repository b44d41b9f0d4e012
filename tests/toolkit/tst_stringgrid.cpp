// The string grid: row 0 is the header, and one default height for all rows.
#include "StringGrid.h"

#include <QHeaderView>
#include <QtTest>

namespace {

// The box around the text drawn inside area, relative to area: the pixels
// that differ clearly from the area's middle-right background.
QRect inkIn(const QImage &image, const QRect &area)
{
    const QRect inner = area.adjusted(1, 1, -2, -2);
    const QColor background = image.pixelColor(inner.right() - 2, inner.center().y());
    QRect ink;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.lightness() - background.lightness()) > 96)
                ink |= QRect(x - area.left(), y - area.top(), 1, 1);
        }
    return ink;
}

} // namespace

class TestStringGrid : public QObject
{
    Q_OBJECT

private slots:
    void rowZeroIsTheHeader()
    {
        TStringGrid grid;
        grid.SetColCount(2);
        grid.SetRowCount(3);
        QCOMPARE(grid.RowCount(), 3);
        QCOMPARE(grid.rowCount(), 2);
        grid.SetCell(1, 0, "head");
        grid.SetCell(1, 2, "body");
        QCOMPARE(grid.horizontalHeaderItem(1)->text(), QString("head"));
        QCOMPARE(grid.item(1, 1)->text(), QString("body"));
        QCOMPARE(grid.Cell(1, 0), QString("head"));
        QCOMPARE(grid.Cell(0, 1), QString());
        grid.SetRowCount(2);
        QCOMPARE(grid.Cell(1, 2), QString()); // dropped rows are gone
        grid.SetRowCount(3);
        QCOMPARE(grid.Cell(1, 2), QString());
    }

    void defaultRowHeightReachesEveryRowAndDropsSingleHeights()
    {
        TStringGrid grid;
        grid.SetColCount(1);
        grid.SetRowCount(3);
        grid.setRowHeight(1, 50); // as the user dragging a row line
        grid.SetDefaultRowHeight(27);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(grid.RowHeight(row), 27);
        grid.SetRowCount(6);
        QCOMPARE(grid.RowHeight(5), 27);
    }

    // The header row is row 0 of the grid: its text is placed as every
    // cell's text is, not where the style would put a header's.
    void headerTextIsPlacedLikeTheCells_data()
    {
        QTest::addColumn<TCellPlacement>("placement");
        QTest::newRow("6 pixels in, centred") << TCellPlacement::Themed;
        QTest::newRow("2 pixels in from left and top") << TCellPlacement::Plain;
    }
    void headerTextIsPlacedLikeTheCells()
    {
        QFETCH(TCellPlacement, placement);
        TStringGrid grid;
        grid.SetColCount(2);
        grid.SetRowCount(2);
        const int widths[] = {120, 120};
        grid.SetColWidths(widths);
        grid.SetDefaultRowHeight(30);
        grid.SetCellPlacement(placement);
        grid.SetCell(0, 0, "Wg");
        grid.SetCell(0, 1, "Wg");
        grid.resize(300, 120);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QImage image = grid.grab().toImage();
        const QRect header(grid.horizontalHeader()->mapTo(&grid, QPoint(0, 0)), QSize(120, 30));
        const QRect cell(
            grid.viewport()->mapTo(&grid, QPoint(grid.columnViewportPosition(0), grid.rowViewportPosition(0))),
            QSize(120, 30));
        const QRect inHeader = inkIn(image, header);
        const QRect inCell = inkIn(image, cell);
        QVERIFY(!inCell.isEmpty());
        QCOMPARE(inHeader, inCell);
        const int left = placement == TCellPlacement::Themed ? 6 : 2;
        QVERIFY2(qAbs(inCell.left() - left) <= 1, qPrintable(QString::number(inCell.left())));
    }

    void draggingARowLineResizesThatRow()
    {
        TStringGrid grid;
        grid.SetColCount(2);
        grid.SetRowCount(3);
        grid.SetDefaultRowHeight(20);
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QWidget *cells = grid.viewport();
        const int line = grid.rowViewportPosition(0) + 20; // below grid row 1
        QTest::mousePress(cells, Qt::LeftButton, {}, QPoint(30, line));
        QTest::mouseMove(cells, QPoint(30, line + 15));
        QTest::mouseRelease(cells, Qt::LeftButton, {}, QPoint(30, line + 15));
        QCOMPARE(grid.RowHeight(1), 35);
        QCOMPARE(grid.RowHeight(2), 20);
        // A click inside a cell still selects it.
        QTest::mouseClick(cells, Qt::LeftButton, {}, QPoint(30, grid.rowViewportPosition(1) + 10));
        QCOMPARE(grid.currentRow(), 1);
    }
};

QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
