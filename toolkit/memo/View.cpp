/*
 * Works out which rows a viewport shows by walking the wrap's rows from FTop, a byte offset, and
 * adding up their heights. Nothing but FTop is stored about the scroll position, so each query
 * lays out its rows afresh. Edits shift FTop through textChanged, which may leave it inside a row
 * or past the last full page; snapTop and then clampTop put that right. settle does the same after
 * it has made the wrap more exact.
 */
#include "View.h"

#include "Navigation.h"
#include "TextStore.h"

#include <algorithm>
#include <cstdlib>

TView::TShown TView::whollyShown()
{
    // As the rows are laid out: a row of a script the font takes from
    // another face may stand taller than its own. Past the text's end, rows
    // of the font's spacing.
    qreal room = FHeight - 2 * kMargin;
    // With a height of 108 and rows of 16, room is 100: six rows fit and bottom is 100. If the
    // text ends after three, the 52 left over count as three more.
    TShown shown{0, kMargin};
    TWrap::Row row = FWrap.rowAt(FTop);
    while (room >= rowHeight(row)) {
        const qreal height = rowHeight(row);
        room -= height;
        shown.bottom += height;
        ++shown.rows;
        if (!FWrap.nextRow(row)) {
            const int more = int(room / FRowSpacing);
            shown.rows += more;
            shown.bottom += more * FRowSpacing;
            break;
        }
    }
    // Even a row taller than the view counts as one, so that paging still moves.
    if (shown.rows == 0)
        return {1, kMargin + rowHeight(row)};
    return shown;
}

void TView::snapTop()
{
    // The text may have shrunk below FTop, so the offset is bounded before a row is looked up.
    FTop = FNavigation.roundDown(std::min(FTop, FStore.size()));
    FTop = FWrap.rowStart(FWrap.rowAt(FTop));
}

void TView::clampTop()
{
    // For a text shorter than a page this is the first row's start, as topShowingLast stops there.
    const std::size_t highestTop = FWrap.rowStart(topShowingLast(FWrap.rowAt(FStore.size())));
    if (FTop > highestTop)
        FTop = highestTop;
}

void TView::textChanged(std::size_t position, std::size_t removed, std::size_t inserted, bool keepPlace)
{
    // With FTop at 100, replacing 10 bytes at 20 by 4 gives 94. The subtraction cannot wrap,
    // because the removed bytes end at or before FTop. A change starting exactly at FTop leaves it
    // alone.
    if (position < FTop)
        FTop = keepPlace && position + removed <= FTop ? FTop - removed + inserted : position;
}

bool TView::scrollRows(int rows)
{
    TWrap::Row top = FWrap.rowAt(FTop);
    for (int i = 0; i < std::abs(rows); ++i)
        if (!(rows > 0 ? FWrap.nextRow(top) : FWrap.previousRow(top)))
            break;
    const std::size_t before = FTop;
    FTop = FWrap.rowStart(top);
    // Going up only lowers FTop, so it needs no clamp. Going down, the clamp may undo the whole
    // move, hence the comparison below.
    if (rows > 0)
        clampTop();
    return FTop != before;
}

bool TView::bringIntoView(std::size_t position)
{
    const std::size_t before = FTop;
    const TWrap::Row row = FWrap.rowAt(position);
    const std::size_t rowStart = FWrap.rowStart(row);
    if (rowStart < FTop) {
        FTop = rowStart;
        return true;
    }
    // A row cut off by the lower edge does not count as shown and is moved up.
    if (const std::optional<qreal> top = rowTopInView(row); top && *top + rowHeight(row) <= FHeight)
        return false;
    // Below the view: the row becomes the last one that fits.
    FTop = FWrap.rowStart(topShowingLast(row));
    return FTop != before;
}

bool TView::rowShown(std::size_t position)
{
    const std::optional<qreal> top = rowTopInView(FWrap.rowAt(position));
    return top && *top < FHeight;
}

std::optional<qreal> TView::rowTopInView(const TWrap::Row &target)
{
    TWrap::Row row = FWrap.rowAt(FTop);
    qreal y = kMargin;
    while (y < FHeight) {
        if (row == target)
            return y;
        y += rowHeight(row);
        if (!FWrap.nextRow(row))
            break;
    }
    return std::nullopt;
}

// Tries the view first, then walks up to 200 rows, then estimates.
qreal TView::rowTop(const TWrap::Row &target)
{
    if (const std::optional<qreal> top = rowTopInView(target))
        return *top;
    // Rows a few pages away are laid out to place them exactly; farther
    // ones are not, and count one line spacing for each line break between,
    // which still puts them on the right side of the view.
    constexpr int kRowsPlaced = 200;
    const bool above = FWrap.rowStart(target) < FTop;
    TWrap::Row row = FWrap.rowAt(FTop);
    qreal y = kMargin;
    for (int i = 0; i < kRowsPlaced; ++i) {
        if (above) {
            if (!FWrap.previousRow(row))
                break;
            // y is the top of row, so going up subtracts the height of the row just entered, while
            // going down adds that of the row being left.
            y -= rowHeight(row);
        } else {
            y += rowHeight(row);
            if (!FWrap.nextRow(row))
                break;
        }
        if (row == target)
            return y;
    }
    const std::size_t reached = FWrap.rowStart(row);
    const std::size_t wanted = FWrap.rowStart(target);
    const auto breaks = qreal(FStore.lineOf(std::max(reached, wanted)) - FStore.lineOf(std::min(reached, wanted)));
    // The extra one keeps the distance above zero when both rows lie in the same line. From y =
    // -3196, with 50 breaks and a spacing of 16, the result is -3196 - 816 = -4012.
    const qreal distance = (breaks + 1) * FRowSpacing;
    return above ? y - distance : y + distance;
}

TWrap::Row TView::topShowingLast(TWrap::Row last)
{
    // If last alone overfills the view, room is negative and last itself is the top.
    qreal room = FHeight - 2 * kMargin - rowHeight(last);
    while (room > 0) {
        TWrap::Row above = last;
        if (!FWrap.previousRow(above) || rowHeight(above) > room)
            break;
        room -= rowHeight(above);
        last = above;
    }
    return last;
}

std::optional<std::size_t> TView::settle(std::size_t caret)
{
    std::optional<std::size_t> inexact;
    std::optional<bool> caretInView;
    bool reached = false;
    // The second round runs only if the first one wrapped something: it walks the new rows to find
    // what is still inexact, and reached keeps it from wrapping again.
    for (int round = 0; round < 2; ++round) {
        TWrap::Row row = FWrap.rowAt(FTop);
        // The walk goes by segments, so y starts at the top of the segment's layout. If the top
        // row lies 32 down in it, that is 4 - 32 = -28.
        qreal y = kMargin - FWrap.textLine(row).y();
        TWrap::Segment segment = row.segment;
        bool moved = false;
        inexact.reset();
        while (y < FHeight) {
            // Whether the caret shows is asked before reach, since the rows it is judged by change
            // afterwards.
            if (!FWrap.exactAt(segment.start)) {
                if (!caretInView)
                    caretInView = rowShown(caret);
                // One bounded step of wrapping for each paint.
                if (!reached && FWrap.reach(segment.end)) {
                    reached = moved = true;
                    break;
                }
                if (!inexact)
                    inexact = segment.end;
            }
            const QTextLayout &layout = FWrap.layout(segment);
            const QTextLine last = layout.lineAt(layout.lineCount() - 1);
            y += last.y() + last.height();
            if (!FWrap.nextSegment(segment))
                break;
        }
        if (!moved)
            break;
        keepPlaceOnNewRows(caretInView.value_or(false), caret);
    }
    return inexact;
}

void TView::keepPlaceOnNewRows(bool caretInView, std::size_t caret)
{
    // The order matters: clamping starts from a row's start, and the caret comes last so that its
    // row wins over the place kept.
    snapTop();
    clampTop();
    if (caretInView)
        bringIntoView(caret);
}

std::size_t TView::byteAt(QPointF point)
{
    TWrap::Row row = FWrap.rowAt(FTop);
    qreal y = kMargin;
    while (true) {
        const qreal height = rowHeight(row);
        TWrap::Row next = row;
        // Only the lower edge is tested, so a point above the first row falls in it, and one
        // exactly on an edge belongs to the next row.
        if (point.y() < y + height)
            break;
        if (!FWrap.nextRow(next))
            return FStore.size();
        y += height;
        row = next;
    }
    return FNavigation.positionInRow(row, point.x() - kMargin);
}
