// The memo's painting of what its control's view shows: the text, the
// selection, the caret and the drop mark; and the widget's timers: the
// caret's blink, the autoscroll, and the background wrap and gap move.
#include "Memo.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextCharFormat>

#include <algorithm>
#include <chrono>

// ---- Painting ---------------------------------------------------------------

void TMemo::paintEvent(QPaintEvent *event)
{
    // Rows shown near the index's frontier are wrapped from the paragraph's
    // start before they are drawn; farther ones are wrapped in the
    // background, and the view shows the grid's rows until then.
    const std::optional<std::size_t> inexact = FControl.settleView();
    FTimers.wrapTarget = inexact.value_or(0);
    if (!inexact)
        FTimers.wrapAhead.stop();
    else if (!FTimers.wrapAhead.isActive())
        FTimers.wrapAhead.start(0, this);

    constexpr int kMargin = TView::kMargin;
    TWrap &wrap = FControl.wrap();
    TView &view = FControl.view();
    const std::size_t caret = FControl.caret();
    const QString &preedit = FControl.preedit();
    QPainter painter(viewport());
    const QRectF clip = event->rect();
    painter.setPen(palette().color(QPalette::Text));
    painter.setFont(font());

    const TWrap::Row top = wrap.rowAt(view.top());
    TWrap::Segment segment = top.segment;
    // Where the segment's first line would be: the top line sits at the margin.
    qreal y = kMargin - wrap.textLine(top).y();
    const std::size_t from = FControl.selectionFrom();
    const std::size_t to = FControl.selectionTo();
    const bool caretShown = hasFocus() && FTimers.caretShown && (preedit.isEmpty() || FControl.preeditCaretShown());

    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Active, QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::Active, QPalette::HighlightedText));

    while (y < viewport()->height()) {
        QTextLayout &layout = wrap.layout(segment);
        const QPointF origin(kMargin, y);
        QList<QTextLayout::FormatRange> selections;
        if (from < segment.end + (segment.endsLine ? 2 : 0) && to > segment.start) {
            const int start = wrap.indexOf(segment, std::max(from, segment.start));
            const int end = wrap.indexOf(segment, std::min(to, segment.end));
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
            = caret >= segment.start && (caret < segment.end || (caret == segment.end && segment.endsLine));
        if (caretHere && caretShown) {
            const int index = wrap.indexOf(segment, caret) + (preedit.isEmpty() ? 0 : FControl.preeditCursor());
            layout.drawCursor(&painter, origin, index, 1);
        }
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        y += last.y() + last.height();
        if (!wrap.nextSegment(segment))
            break;
    }
    // The top row's segment is drawn whole; the rows above the top one must
    // not show in the margin over it, which stays blank as in Qt's boxes.
    // (Filled afterwards: a clip on the painter makes every frame slower.)
    painter.fillRect(QRect(0, 0, viewport()->width(), kMargin), palette().brush(QPalette::Base));
    // Where dragged text would land, a little wider than the caret to tell
    // them apart.
    if (FPointer.dropMark) {
        const TWrap::Row row = wrap.rowAt(*FPointer.dropMark);
        if (const std::optional<qreal> rowTop = view.rowTopInView(row)) {
            constexpr int kDropMarkWidth = 2;
            painter.setPen(palette().color(QPalette::Text));
            wrap.layout(row.segment)
                .drawCursor(&painter, QPointF(kMargin, *rowTop - wrap.textLine(row).y()),
                            wrap.indexOf(row.segment, *FPointer.dropMark), kDropMarkWidth);
        }
    }
}

void TMemo::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    FControl.setViewportSize(viewport()->width(), viewport()->height());
}

void TMemo::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FControl.setFont(font());
    // A style's frame may change the viewport's size.
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        FControl.setViewportSize(viewport()->width(), viewport()->height());
}

// ---- What the control tells, and the timers -------------------------------------

void TMemo::showCaret()
{
    FTimers.caretShown = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        FTimers.blink.start(flash / 2, this);
    else
        FTimers.blink.stop();
    viewport()->update();
    tellInputMethod();
}

void TMemo::timerEvent(QTimerEvent *event)
{
    using namespace std::chrono;
    if (event->timerId() == FPointer.autoScroll.timerId()) {
        autoScrollStep();
    } else if (event->timerId() == FTimers.wrapAhead.timerId()) {
        // The background waits while the user is typing, clicking or
        // scrolling, so that no keystroke shares its frame with it; a slice
        // is short enough that a key pressed meanwhile waits little.
        const QElapsedTimer &input = FTimers.lastInput;
        if (input.isValid() && input.elapsed() < TMemoTimers::kWrapAfterInputMs) {
            FTimers.wrapAhead.start(int(TMemoTimers::kWrapAfterInputMs - input.elapsed()), this);
        } else if (FControl.wrapToward(FTimers.wrapTarget, steady_clock::now() + milliseconds(3))) {
            FTimers.wrapAhead.stop();
            viewport()->update();
        } else {
            FTimers.wrapAhead.start(0, this);
        }
    } else if (event->timerId() == FTimers.gapAhead.timerId()) {
        // A slice moves a few MiB, so that a key pressed meanwhile waits little.
        if (FControl.bringGapToCaret(TMemoTimers::kGapSliceBytes))
            FTimers.gapAhead.stop();
    } else if (event->timerId() == FTimers.blink.timerId()) {
        FTimers.caretShown = !FTimers.caretShown;
        viewport()->update();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void TMemo::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    showCaret();
}

void TMemo::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    FTimers.blink.stop();
    viewport()->update();
}
