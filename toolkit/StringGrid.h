// TStringGrid: a grid of texts addressed as Cells[column, row], whose row 0
// is a fixed header row (Qt's horizontal header) and whose rows all take one
// default height.
#pragma once

#include <QTableWidget>

#include <span>

enum class TCellPlacement {
    Themed, // 6 pixels in from the left, centred vertically
    Plain,  // 2 pixels in from the left and the top
};

class TStringGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit TStringGrid(QWidget *parent = nullptr);

    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int rows);
    int ColCount() const { return columnCount(); }
    void SetColCount(int columns) { setColumnCount(columns); }

    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString &text);

    int RowHeight(int row) const;
    // Every row, the header included, takes this height; rows added later too.
    void SetDefaultRowHeight(int height);
    void SetColWidths(std::span<const int> widths);

    void SetCellPlacement(TCellPlacement placement);
    TCellPlacement CellPlacement() const { return FPlacement; }

protected:
    // Rows are resized by dragging the line below them, as columns are in
    // the header.
    bool viewportEvent(QEvent *event) override;
    // Tab and Shift+Tab in a cell's editor keep the text and leave the grid,
    // as they do without an editor.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    int rowLineAt(int y) const;

    TCellPlacement FPlacement = TCellPlacement::Themed;
    int FSizingRow = -1;
};
