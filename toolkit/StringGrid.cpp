/*
 * Builds the grid on QTableWidget with the header standing in as row 0, so grid row r is Qt's row
 * r - 1 and the methods that take a row shift by one. CellDelegate and HeaderRow ask the grid for
 * its placement at each paint, let the style draw everything but the text, and then draw the text
 * with the same inset and alignment, so header and cells line up. Mouse events on the viewport go
 * through rowLineAt first: a press near a row's lower line stores the row in FSizingRow, and until
 * the release the events resize that row instead of reaching the table.
 */
#include "StringGrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

Qt::Alignment alignmentFor(TCellPlacement placement)
{
    return Qt::AlignLeft | (placement == TCellPlacement::Themed ? Qt::AlignVCenter : Qt::AlignTop);
}

int insetFor(TCellPlacement placement)
{
    return placement == TCellPlacement::Themed ? 6 : 2;
}

// Draws a cell's text where the grid places it, not where the style would.
class CellDelegate : public QStyledItemDelegate
{
public:
    CellDelegate(const TStringGrid *grid, QObject *parent) : QStyledItemDelegate(parent), FGrid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        // With its text gone, the style draws only the rest of the item, such as its background
        // and selection; otherwise the text would appear twice, in two places.
        plain.text.clear();
        const QWidget *widget = plain.widget;
        QStyle *style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);

        const TCellPlacement placement = FGrid->CellPlacement();
        const int inset = insetFor(placement);
        // Plain text starts at the inset from the top as well, 2 pixels down; Themed text keeps
        // the full height, so that centring works on the whole cell.
        const QRect area = option.rect.adjusted(inset, placement == TCellPlacement::Plain ? inset : 0, -1, 0);
        painter->save();
        painter->setFont(option.font);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(area, int(alignmentFor(placement)) | Qt::TextSingleLine, text);
        painter->restore();
    }

private:
    const TStringGrid *FGrid;
};

// Row 0 of the grid: the style draws the section, the text goes where the
// grid places every cell's text.
class HeaderRow : public QHeaderView
{
public:
    explicit HeaderRow(TStringGrid *grid) : QHeaderView(Qt::Horizontal, grid), FGrid(grid) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeader section;
        initStyleOptionForIndex(&section, logicalIndex);
        section.rect = rect;
        // Read from the model, since the text in the style option is cleared next to keep the
        // style from drawing it.
        const QString text = model()->headerData(logicalIndex, orientation()).toString();
        section.text.clear();
        section.icon = QIcon();
        painter->save();
        style()->drawControl(QStyle::CE_Header, &section, painter, this);
        painter->restore();

        const TCellPlacement placement = FGrid->CellPlacement();
        const int inset = insetFor(placement);
        const QRect area = rect.adjusted(inset, placement == TCellPlacement::Plain ? inset : 0, -1, 0);
        painter->save();
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(area, int(alignmentFor(placement)) | Qt::TextSingleLine, text);
        painter->restore();
    }

private:
    const TStringGrid *FGrid;
};

} // namespace

TStringGrid::TStringGrid(QWidget *parent) : QTableWidget(parent)
{
    // Must come before the settings below, which would otherwise go to the header that this one
    // replaces.
    setHorizontalHeader(new HeaderRow(this));
    setItemDelegate(new CellDelegate(this, this));
    // Tab and Shift+Tab leave the grid for the window's next and previous
    // control; the arrow keys move between cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // A minimum of 1 here and for the rows lets sizes below the style's own minimum take effect.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    SetCellPlacement(FPlacement);
}

void TStringGrid::SetRowCount(int rows)
{
    // The count includes the header: 5 makes four table rows, and both 1 and 0 make none.
    setRowCount(qMax(rows - 1, 0));
}

QString TStringGrid::Cell(int column, int row) const
{
    const QTableWidgetItem *cell = row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
    // A cell that was never set has no item and reads as an empty text.
    return cell ? cell->text() : QString();
}

void TStringGrid::SetCell(int column, int row, const QString &text)
{
    if (row == 0) {
        // The table owns the new item and deletes the one it replaces, so the alignment has to be
        // set again on each new header text.
        auto *header = new QTableWidgetItem(text);
        header->setTextAlignment(alignmentFor(FPlacement));
        setHorizontalHeaderItem(column, header);
        return;
    }
    // An item that exists keeps everything but its text.
    if (QTableWidgetItem *cell = item(row - 1, column))
        cell->setText(text);
    else
        setItem(row - 1, column, new QTableWidgetItem(text));
}

int TStringGrid::RowHeight(int row) const
{
    return row == 0 ? horizontalHeader()->height() : rowHeight(row - 1);
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    // Resets the rows already there, including those the user has dragged to another height.
    for (int row = 0; row < rowCount(); ++row)
        setRowHeight(row, height);
    horizontalHeader()->setFixedHeight(height);
}

void TStringGrid::SetColWidths(std::span<const int> widths)
{
    int column = 0;
    // Widths go to the columns from the left, so three widths set columns 0 to 2 and later columns
    // keep theirs. The columns have to exist already.
    for (int width : widths)
        setColumnWidth(column++, width);
}

void TStringGrid::SetCellPlacement(TCellPlacement placement)
{
    FPlacement = placement;
    horizontalHeader()->setDefaultAlignment(alignmentFor(placement));
    // Header items carry an alignment of their own, so each is updated; the body cells need only
    // the repaint, as CellDelegate reads the placement when it paints.
    for (int column = 0; column < columnCount(); ++column)
        if (QTableWidgetItem *header = horizontalHeaderItem(column))
            header->setTextAlignment(alignmentFor(placement));
    viewport()->update();
}

void TStringGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The editor has committed its text by now; Qt would open the next
    // cell's editor, which keeps Tab inside the grid for good.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool leave = !tabKeyNavigation() && (next || hint == QAbstractItemDelegate::EditPreviousItem);
    // NoHint closes the editor without opening another. The focus moves only afterwards, so that
    // it starts from the grid and not from the closing editor.
    QTableWidget::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    if (leave)
        focusNextPrevChild(next);
}

int TStringGrid::rowLineAt(int y) const
{
    constexpr int kGrip = 3;
    // Looking 3 pixels higher finds the row above the line even when the pointer is just below it.
    // With row 0 from 0 to 20, y = 22 looks at 19 and finds row 0, 2 pixels from its line; y = 10
    // finds it too, but is 10 away and gives -1. The last row's line can be caught from below in
    // the same way.
    const int row = rowAt(y - kGrip);
    if (row < 0)
        return -1;
    const int line = rowViewportPosition(row) + rowHeight(row);
    return qAbs(y - line) <= kGrip ? row : -1;
}

bool TStringGrid::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int row = mouse->button() == Qt::LeftButton ? rowLineAt(mouse->position().toPoint().y()) : -1;
        if (row >= 0) {
            FSizingRow = row;
            // The table does not see this press, so grabbing a line changes neither the current
            // cell nor the selection.
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int y = mouse->position().toPoint().y();
        if (FSizingRow >= 0) {
            // The height runs from the row's top to the pointer: a top at 40 and y = 65 give 25.
            // At or above the top it stays 1, so the row can still be grabbed again.
            setRowHeight(FSizingRow, qMax(1, y - rowViewportPosition(FSizingRow)));
            return true;
        }
        if (rowLineAt(y) >= 0)
            viewport()->setCursor(Qt::SplitVCursor);
        else
            viewport()->unsetCursor();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (FSizingRow >= 0) {
            FSizingRow = -1;
            // Swallowed like the press, so that the table gets no release without its press.
            return true;
        }
        break;
    default: break;
    }
    return QTableWidget::viewportEvent(event);
}
