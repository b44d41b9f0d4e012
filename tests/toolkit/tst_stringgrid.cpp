// The string grid: row 0 is the header, and one default height for all rows.
#include "StringGrid.h"

#include <QHeaderView>
#include <QtTest>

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
