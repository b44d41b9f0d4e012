// The memo's view: which rows show, from the top one down, kept in step
// with the caret and with rows that change; the painting of the text, the
// selection and the caret; and where a character or a point is on screen.
#include "Memo.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCharFormat>

#include <algorithm>
#include <chrono>
#include <cstdlib>

// ---- The view --------------------------------------------------------------

void TMemo::scrollRows(int lines)
{
    if (FView.scrollRows(lines)) {
        viewport()->update();
        tellInputMethod();
    }
}

void TMemo::ensureCaretVisible()
{
    FWrap.trim();
    if (FWrap.reach(FCaret))
        FView.snapTop();
    if (FView.bringIntoView(FCaret))
        viewport()->update();
}

// ---- Painting ---------------------------------------------------------------

void TMemo::settleView()
{
    // Rows shown near the index's frontier are wrapped from the paragraph's
    // start before they are drawn; farther ones are wrapped in the
    // background, and the view shows the grid's rows until then.
    const std::optional<std::size_t> inexact = FView.settle(FCaret);
    FWrapTarget = inexact.value_or(0);
    if (!inexact)
        FWrapAhead.stop();
    else if (!FWrapAhead.isActive())
        FWrapAhead.start(0, this);
}

void TMemo::wrapAhead()
{
    using namespace std::chrono;
    // The background waits while the user is typing, clicking or scrolling,
    // so that no keystroke shares its frame with it.
    if (FLastInput.isValid() && FLastInput.elapsed() < kWrapAfterInputMs) {
        FWrapAhead.start(int(kWrapAfterInputMs - FLastInput.elapsed()), this);
        return;
    }
    const bool caretInView = FView.rowShown(FCaret);
    // A slice short enough that a key pressed meanwhile waits little.
    FWrap.advance(FWrapTarget, steady_clock::now() + milliseconds(3));
    if (FWrap.reachable(FWrapTarget)) {
        FWrapAhead.stop();
        FWrap.reach(FWrapTarget);
        FView.keepPlaceOnNewRows(caretInView, FCaret);
        viewport()->update();
    } else {
        FWrapAhead.start(0, this);
    }
}

void TMemo::paintEvent(QPaintEvent *event)
{
    FWrap.trim();
    settleView();
    QPainter painter(viewport());
    const QRectF clip = event->rect();
    painter.setPen(palette().color(QPalette::Text));
    painter.setFont(font());

    const TWrap::Row top = FWrap.rowAt(FView.top());
    TWrap::Segment segment = top.segment;
    // Where the segment's first line would be: the top line sits at the margin.
    qreal y = kMargin - FWrap.textLine(top).y();
    const std::size_t from = selectionFrom();
    const std::size_t to = selectionTo();
    const bool caretShown = hasFocus() && FCaretShown && (FPreedit.isEmpty() || FPreeditCaretShown);

    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Active, QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::Active, QPalette::HighlightedText));

    while (y < viewport()->height()) {
        QTextLayout &layout = FWrap.layout(segment);
        const QPointF origin(kMargin, y);
        QList<QTextLayout::FormatRange> selections;
        if (from < segment.end + (segment.endsLine ? 2 : 0) && to > segment.start) {
            const int start = FWrap.indexOf(segment, std::max(from, segment.start));
            const int end = FWrap.indexOf(segment, std::min(to, segment.end));
            if (end > start)
                selections.append({start, end - start, selected});
        }
        layout.draw(&painter, origin, selections, clip);
        // A selected line break shows as a space's width of selection.
        if (segment.endsLine && from <= segment.end && to > segment.end && layout.lineCount() > 0) {
            const QTextLine last = layout.lineAt(layout.lineCount() - 1);
            const qreal x = kMargin + last.naturalTextWidth();
            painter.fillRect(
                QRectF(x, y + last.y(), QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')), last.height()),
                selected.background());
        }
        const bool caretHere
            = FCaret >= segment.start && (FCaret < segment.end || (FCaret == segment.end && segment.endsLine));
        if (caretHere && caretShown) {
            const int index = FWrap.indexOf(segment, FCaret) + (FPreedit.isEmpty() ? 0 : FPreeditCursor);
            layout.drawCursor(&painter, origin, index, 1);
        }
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        y += last.y() + last.height();
        if (!FWrap.nextSegment(segment))
            break;
    }
    // The top row's segment is drawn whole; the rows above the top one must
    // not show in the margin over it, which stays blank as in Qt's boxes.
    // (Filled afterwards: a clip on the painter makes every frame slower.)
    painter.fillRect(QRect(0, 0, viewport()->width(), kMargin), palette().brush(QPalette::Base));
    paintDropMark(painter);
}

void TMemo::paintFrame()
{
    // The border is the frame's and keeps the desktop's colour: a text
    // colour given to the box, such as the window's font colour, is its
    // text's, as in Qt's own text boxes.
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    option.palette.setColor(QPalette::WindowText, QApplication::palette(this).color(QPalette::WindowText));
    style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, this);
}

void TMemo::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    FWrap.setWidth(viewport()->width() - 2 * kMargin);
    FView.setHeight(viewport()->height());
    FView.snapTop();
    FView.clampTop();
    tellInputMethod();
}

void TMemo::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FWrap.setFont(font());
        FView.setRowSpacing(FWrap.rowSpacing());
        FView.snapTop();
        FView.clampTop();
        viewport()->update();
        tellInputMethod();
    } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // A style's frame may change the viewport's size.
        FView.setHeight(viewport()->height());
        viewport()->update();
    }
}

void TMemo::restartBlink()
{
    FCaretShown = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        FBlink.start(flash / 2, this);
    else
        FBlink.stop();
}

void TMemo::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == FAutoScroll.timerId()) {
        autoScrollStep();
        return;
    }
    if (event->timerId() == FWrapAhead.timerId()) {
        wrapAhead();
        return;
    }
    if (event->timerId() == FGapAhead.timerId()) {
        // A slice moves a few MiB, so that a key pressed meanwhile waits little.
        if (FViewLent || FStore.prepareEditAt(FCaret, kGapSliceBytes))
            FGapAhead.stop();
        return;
    }
    if (event->timerId() != FBlink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    FCaretShown = !FCaretShown;
    viewport()->update();
}

void TMemo::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    FBlink.stop();
    viewport()->update();
}

// ---- Where things are on screen ---------------------------------------------

qsizetype TMemo::PositionAt(const QPoint &point)
{
    return qsizetype(FStore.unitsBefore(FView.byteAt(point)));
}

QRect TMemo::CharacterRect(qsizetype position)
{
    const std::size_t at = caretAt(position);
    const TWrap::Row line = FWrap.rowAt(at);
    const qreal top = FView.rowTop(line);
    const QTextLine textLine = FWrap.textLine(line);
    const int index = FWrap.indexOf(line.segment, at);
    const qreal x = textLine.cursorToX(index);
    const qreal next
        = at < FStore.size() && FStore.at(at) != '\r'
              ? textLine.cursorToX(FWrap.indexOf(line.segment, FNavigation.nextStop(at, QTextLayout::SkipCharacters)))
              : x + QFontMetricsF(font()).averageCharWidth();
    return QRectF(kMargin + std::min(x, next), top, std::max<qreal>(std::abs(next - x), 1), textLine.height())
        .toAlignedRect();
}

std::pair<qsizetype, qsizetype> TMemo::RowUnitsAt(qsizetype units)
{
    TWrap::Row row = FWrap.rowAt(caretAt(units));
    const std::size_t start = FWrap.rowStart(row);
    const std::size_t end = FWrap.nextRow(row) ? FWrap.rowStart(row) : FStore.size();
    return {qsizetype(FStore.unitsBefore(start)), qsizetype(FStore.unitsBefore(end))};
}
