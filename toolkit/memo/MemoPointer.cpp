// The memo and the pointer: clicks that place the caret or select words and
// lines, drags that select or move text, the wheel, the view moving on its
// own while a selection or a drag is held beyond an edge, and drops.
#include "Memo.h"

#include "DroppedFile.h"
#include "LongWork.h"
#include "PieceInsertion.h"
#include "Form.h"
#include "MimeText.h"
#include "TextCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>

#include <cstdlib>
#include <utility>

namespace {

constexpr int kWheelStep = 120;
constexpr int kLinesPerWheelStep = 3;

// How often the view moves while the pointer is held beyond an edge; each
// step moves one row, and one more for every row's height further out.
constexpr int kAutoScrollInterval = 50;
// The drop mark is drawn a little wider than the caret, to tell them apart.
constexpr int kDropMarkWidth = 2;

} // namespace

std::size_t TMemo::positionNear(QPoint point)
{
    // Beyond the bottom edge, the last row wholly in view: the one the edge
    // cuts would scroll the view a row by itself.
    if (point.y() >= viewport()->height())
        point.setY(std::min(viewport()->height(), int(FView.whollyShown().bottom)) - 1);
    point.setY(std::max(0, point.y()));
    return FView.byteAt(point);
}

void TMemo::extendByUnit(std::size_t position, qreal x)
{
    // The word or line first clicked stays selected whichever way it grows.
    const auto [first, second] = FUnitSelection;
    if (FClickUnit == ClickUnit::Line) {
        const auto line = FNavigation.lineWithBreakAt(position);
        if (position < first)
            select(second, std::min(line.first, first));
        else
            select(first, std::max(line.second, second));
        return;
    }
    if (position >= first && position <= second) {
        select(first, second);
        return;
    }
    // A word the pointer is in is taken up to its edge nearer the pointer,
    // as Qt's own text boxes take it.
    const auto [start, end] = FNavigation.wordAt(position);
    const std::size_t edge = x - FNavigation.xOf(start) < FNavigation.xOf(end) - x ? start : end;
    if (position < first)
        select(second, std::min(edge, first));
    else
        select(first, std::max(edge, second));
}

void TMemo::followPointer(const QPoint &at)
{
    const std::size_t position = positionNear(at);
    if (FClickUnit == ClickUnit::Character)
        select(FAnchor, position);
    else
        extendByUnit(position, at.x() - kMargin);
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
    const qreal spacing = FView.rowSpacing();
    const int rows = 1 + int(std::abs(beyond) / spacing);
    scrollRows(beyond < 0 ? -rows : rows);
    if (FAutoScrollForDrop)
        showDropMark(FNavigation.roundDown(positionNear(FAutoScrollAt)));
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
    const TWrap::Row line = FWrap.rowAt(*FDropMark);
    const std::optional<qreal> top = FView.rowTopInView(line);
    if (!top)
        return;
    QTextLayout &layout = FWrap.layout(line.segment);
    const QPointF origin(kMargin, *top - FWrap.textLine(line).y());
    painter.setPen(palette().color(QPalette::Text));
    layout.drawCursor(&painter, origin, FWrap.indexOf(line.segment, *FDropMark), kDropMarkWidth);
}

// ---- Clicks and the wheel ----------------------------------------------------

void TMemo::mousePressEvent(QMouseEvent *event)
{
    FLastInput.start();
    // Text being composed is finished where it is before the caret moves.
    if (!FPreedit.isEmpty())
        QGuiApplication::inputMethod()->commit();
    const QPoint at = event->position().toPoint();
    const std::size_t position = FView.byteAt(at);
    if (event->button() == Qt::MiddleButton) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection()) {
            select(position, position);
            pasteSelection(true);
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    FPressAt = at;
    // A third click soon after a double click selects the line.
    if (FLastDoubleClick.isValid() && FLastDoubleClick.elapsed() < QApplication::doubleClickInterval()
        && (at - FDoubleClickAt).manhattanLength() < QApplication::startDragDistance()) {
        FLastDoubleClick.invalidate();
        FUnitSelection = FNavigation.lineWithBreakAt(position);
        FClickUnit = ClickUnit::Line;
        FSelecting = true;
        select(FUnitSelection.first, FUnitSelection.second);
        return;
    }
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    // Shift+click after a double or triple click grows by its unit while
    // the word or line first clicked is still part of the selection.
    if (shift && FClickUnit != ClickUnit::Character && FUnitSelection.first >= selectionFrom()
        && FUnitSelection.second <= selectionTo()) {
        FSelecting = true;
        extendByUnit(position, at.x() - kMargin);
        ensureCaretVisible();
        return;
    }
    FClickUnit = ClickUnit::Character;
    if (!shift && FAnchor != FCaret && position >= selectionFrom() && position < selectionTo()) {
        FDragPending = true; // a press inside the selection may start a drag
        return;
    }
    FSelecting = true;
    moveCaret(position, shift);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    FDragPending = false;
    FLastDoubleClick.start();
    FDoubleClickAt = event->position().toPoint();
    const std::size_t position = FView.byteAt(FDoubleClickAt);
    FUnitSelection = FNavigation.wordAt(position);
    FClickUnit = ClickUnit::Word;
    FSelecting = true;
    select(FUnitSelection.first, FUnitSelection.second);
    updatePrimarySelection();
}

void TMemo::mouseMoveEvent(QMouseEvent *event)
{
    FLastInput.start();
    const QPoint at = event->position().toPoint();
    if (FDragPending) {
        if ((at - FPressAt).manhattanLength() >= QApplication::startDragDistance()) {
            FDragPending = false;
            startDrag();
        }
        return;
    }
    if (!FSelecting || !(event->buttons() & Qt::LeftButton))
        return;
    followPointer(at);
    autoScrollFor(at, false);
}

void TMemo::mouseReleaseEvent(QMouseEvent *event)
{
    stopAutoScroll();
    if (FSelecting)
        updatePrimarySelection();
    if (FDragPending && event->button() == Qt::LeftButton) {
        // A click inside the selection without a drag places the caret.
        FDragPending = false;
        moveCaret(FView.byteAt(event->position().toPoint()), false);
    }
    FSelecting = false;
}

void TMemo::wheelEvent(QWheelEvent *event)
{
    FLastInput.start();
    const qreal spacing = FView.rowSpacing();
    int lines = 0;
    if (!event->pixelDelta().isNull()) {
        // A touchpad reports pixels; whole lines are scrolled, the rest kept.
        FPixelRemainder += event->pixelDelta().y();
        lines = int(FPixelRemainder / spacing);
        FPixelRemainder -= lines * spacing;
    } else {
        FWheelRemainder += event->angleDelta().y();
        lines = FWheelRemainder * kLinesPerWheelStep / kWheelStep;
        FWheelRemainder -= lines * kWheelStep / kLinesPerWheelStep;
    }
    if (lines != 0)
        scrollRows(-lines);
    event->accept();
}

// ---- Drag and drop ------------------------------------------------------------

void TMemo::startDrag()
{
    auto *drag = new QDrag(this);
    drag->setMimeData(selectionMimeData());
    const std::size_t from = selectionFrom();
    const std::size_t to = selectionTo();
    FDropCaret = std::size_t(-1);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (action == Qt::MoveAction && FDropCaret == std::size_t(-1)) {
        // Moved into another program: the text leaves this one.
        select(from, to);
        DeleteSelection();
    }
}

TMemo::TDragOffer TMemo::judgeDrag(const QMimeData *mime) const
{
    // A drag arriving while a refusal is on show is turned away at once; the
    // box must not be stacked under another, nor the first source go
    // unanswered.
    if (!mime || FRefusalPending)
        return {};
    const QStringList formats = mime->formats();
    if (formats.contains(QLatin1String("text/uri-list"))) {
        const QByteArray uris = mime->data(QStringLiteral("text/uri-list"));
        // A source that sent nothing is not asked again, for its text either.
        if (uris.isEmpty())
            return {};
        if (std::optional<QByteArray> path = droppedfile::localPath(uris))
            return {TDragOffer::Kind::File, std::move(*path)};
    }
    if (!mimetext::bestForm(formats).isEmpty())
        return {TDragOffer::Kind::Text, {}};
    return {};
}

void TMemo::dragEnterEvent(QDragEnterEvent *event)
{
    FDragOffer = judgeDrag(event->mimeData());
    if (FDragOffer->kind != TDragOffer::Kind::None)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMemo::dragMoveEvent(QDragMoveEvent *event)
{
    if (!FDragOffer || FDragOffer->kind == TDragOffer::Kind::None) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QPoint at = event->position().toPoint();
    showDropMark(FNavigation.roundDown(positionNear(at)));
    autoScrollFor(at, true);
}

void TMemo::dragLeaveEvent(QDragLeaveEvent *event)
{
    FDragOffer.reset();
    stopAutoScroll();
    showDropMark(std::nullopt);
    event->accept();
}

void TMemo::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    showDropMark(std::nullopt);
    const QMimeData *mime = event->mimeData();
    const TDragOffer offer = FDragOffer ? *std::exchange(FDragOffer, std::nullopt) : judgeDrag(mime);
    const auto refuse = [event] {
        // The source learns that nothing was taken.
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    };
    std::size_t position = FView.byteAt(event->position().toPoint());
    if (offer.kind == TDragOffer::Kind::None) {
        refuse();
        return;
    }
    // Reading a file or a source's text may take a while; a refusal's box
    // comes only after the drop, so never under this pointer.
    TLongWork work(*this, TWork::Drop);
    if (offer.kind == TDragOffer::Kind::File) {
        if (insertDroppedFile(offer.path, position, work))
            event->acceptProposedAction();
        else
            refuse();
        return;
    }
    const QString text = mimetext::text(mime);
    if (text.isEmpty()) {
        refuse();
        return;
    }
    if (event->source() != this) {
        if (insertDroppedText(text, position, work))
            event->accept();
        else
            refuse();
        return;
    }
    {
        // A move's removal and insertion are one step to undo and one change.
        const TEditScope edit(*this);
        if (event->dropAction() == Qt::MoveAction) {
            const std::size_t from = selectionFrom();
            const std::size_t to = selectionTo();
            const std::optional<std::size_t> target = dragMoveTarget(from, to, position);
            if (!target) {
                event->ignore();
                FDropCaret = FCaret;
                return;
            }
            replace(from, to, {});
            position = *target;
            FDropCaret = position;
            event->setDropAction(Qt::CopyAction); // the source has nothing left to delete
        }
        select(position, position);
        insertText(text);
    }
    select(position, FCaret);
    event->accept();
}

std::optional<std::size_t> dragMoveTarget(std::size_t from, std::size_t to, std::size_t position)
{
    if (position >= from && position <= to)
        return std::nullopt;
    return position > to ? position - (to - from) : position;
}

bool TMemo::insertDroppedFile(const QByteArray &path, std::size_t position, TLongWork &work)
{
    const auto refuse = [&](const QString &why) {
        // The box waits for the drop to be answered: shown inside the drop, it
        // would hold the source until the user closed it.
        FRefusalPending = true;
        const QString name = QFileInfo(QFile::decodeName(path)).fileName();
        QMetaObject::invokeMethod(
            this,
            [this, name, why] {
                QMessageBox::warning(this, tr("Dropped file"), tr("\"%1\" was not inserted: %2").arg(name, why));
                FRefusalPending = false;
            },
            Qt::QueuedConnection);
        return false;
    };
    if (FRefusalPending)
        return false;
    // The file goes into the store a piece at a time as it is read, never
    // whole in memory beside it.
    TPieceInsertion insertion(FStore, position, 0, std::size_t(-1));
    qint64 size = 0;
    qint64 read = 0;
    bool binary = false;
    bool stopped = false;
    const QString refusal = droppedfile::read(
        path, kLargestDroppedFile,
        [&](qint64 reported) {
            size = reported;
            insertion.expect(std::size_t(reported + reported / 16));
        },
        [&](std::string_view piece) {
            // A NUL byte does not occur in text files; binary files have many.
            binary = piece.find('\0') != std::string_view::npos;
            read += qint64(piece.size());
            stopped = !binary && !(insertion.take(piece) && work.goOn(read, size));
            return !binary && !stopped;
        });
    if (!refusal.isEmpty() || binary) {
        insertion.cancel();
        return refuse(binary ? tr("it is not a text file.") : refusal);
    }
    if (stopped)
        return false;
    finishPieces(insertion, position, position);
    return true;
}

bool TMemo::insertDroppedText(const QString &text, std::size_t position, TLongWork &work)
{
    // Qt hands the text over whole; its copy in the store's form is made
    // a piece at a time, never whole beside it.
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    TPieceInsertion insertion(FStore, position, 0, std::size_t(-1));
    const auto total = qint64(textcodec::encodeUtf8(text, nullptr, textcodec::TLineBreaks::CrLf));
    insertion.expect(std::size_t(total));
    for (qsizetype at = 0; at < text.size(); at += kPiece)
        if (!insertion.take(QStringView(text).sliced(at, qMin(kPiece, text.size() - at)))
            || !work.goOn(qint64(insertion.size()), total))
            return false;
    finishPieces(insertion, position, position);
    select(position, FCaret);
    return true;
}
