// The memo's pointer work beyond a plain click: a selection grown by whole
// words or lines, the view moving on its own while a selection or a drag is
// held beyond an edge, and the mark where dragged text would land.
#include "Memo.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cstdlib>

namespace {

// How often the view moves while the pointer is held beyond an edge; each
// step moves one row, and one more for every row's height further out.
constexpr int kAutoScrollInterval = 50;
// The drop mark is drawn a little wider than the caret, to tell them apart.
constexpr int kDropMarkWidth = 2;

} // namespace

std::pair<std::size_t, std::size_t> TMemo::lineWithBreakAt(std::size_t position) const
{
    const std::size_t line = FStore.lineOf(position);
    const std::size_t end = FStore.lineEnd(line);
    return {FStore.lineStart(line), end < FStore.size() ? end + 2 : end};
}

std::size_t TMemo::positionNear(QPoint point)
{
    // Beyond the bottom edge, the last row wholly in view: the one the edge
    // cuts would scroll the view a row by itself.
    if (point.y() >= viewport()->height()) {
        const qreal spacing = QFontMetricsF(font()).lineSpacing();
        point.setY(std::min(viewport()->height(), kMargin + int(visibleLines() * spacing)) - 1);
    }
    point.setY(std::max(0, point.y()));
    return FStore.byteAt(std::size_t(PositionAt(point)));
}

void TMemo::extendByUnit(std::size_t position)
{
    // The word or line first clicked stays selected whichever way it grows.
    const auto unit = FClickUnit == ClickUnit::Line ? lineWithBreakAt(position) : wordAt(position);
    if (position < FUnitSelection.first)
        select(FUnitSelection.second, std::min(unit.first, FUnitSelection.first));
    else
        select(FUnitSelection.first, std::max(unit.second, FUnitSelection.second));
}

void TMemo::followPointer(const QPoint &at)
{
    const std::size_t position = positionNear(at);
    if (FClickUnit == ClickUnit::Character)
        select(FAnchor, position);
    else
        extendByUnit(position);
    ensureCaretVisible();
}

void TMemo::autoScrollFor(const QPoint &at, bool forDrop)
{
    FAutoScrollAt = at;
    FAutoScrollForDrop = forDrop;
    if (at.y() >= 0 && at.y() < viewport()->height())
        FAutoScroll.stop();
    else if (!FAutoScroll.isActive())
        FAutoScroll.start(kAutoScrollInterval, this);
}

void TMemo::stopAutoScroll()
{
    FAutoScroll.stop();
}

void TMemo::autoScrollStep()
{
    const int bottom = viewport()->height() - 1;
    const int beyond = FAutoScrollAt.y() < 0 ? FAutoScrollAt.y() : std::max(0, FAutoScrollAt.y() - bottom);
    if (beyond == 0 || !(FAutoScrollForDrop || FSelecting)) {
        stopAutoScroll();
        return;
    }
    const qreal spacing = std::max<qreal>(1, QFontMetricsF(font()).lineSpacing());
    const int rows = 1 + int(std::abs(beyond) / spacing);
    scrollLines(beyond < 0 ? -rows : rows);
    if (FAutoScrollForDrop)
        showDropMark(roundDown(positionNear(FAutoScrollAt)));
    else
        followPointer(FAutoScrollAt);
}

void TMemo::showDropMark(std::optional<std::size_t> position)
{
    if (FDropMark == position)
        return;
    FDropMark = position;
    viewport()->update();
}

void TMemo::paintDropMark(QPainter &painter)
{
    if (!FDropMark)
        return;
    const TWrap::Line line = FWrap.lineAt(*FDropMark);
    const std::optional<qreal> top = lineTop(line);
    if (!top)
        return;
    QTextLayout &layout = FWrap.layout(line.segment);
    const QPointF origin(kMargin, *top - FWrap.textLine(line).y());
    painter.setPen(palette().color(QPalette::Text));
    layout.drawCursor(&painter, origin, FWrap.indexOf(line.segment, *FDropMark), kDropMarkWidth);
}
