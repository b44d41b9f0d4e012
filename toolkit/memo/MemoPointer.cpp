// The memo and the pointer: clicks that place the caret or select words and
// lines, drags that select or move text, the wheel, the view moving on its
// own while a selection or a drag is held beyond an edge, and drops.
#include "Memo.h"

#include "DroppedFile.h"
#include "Form.h"
#include "LongWork.h"
#include "MimeText.h"
#include "PieceInsertion.h"
#include "TextCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>

#include <cstdlib>
#include <utility>

namespace {

constexpr int kWheelStep = 120;
constexpr int kLinesPerWheelStep = 3;

// How often the view moves while the pointer is held beyond an edge; each
// step moves one row, and one more for every row's height further out.
constexpr int kAutoScrollInterval = 50;

// What a drag offers: a local file, a text, or nothing the box takes.
TMemoDragOffer judgeDrag(const QMimeData *mime, bool refusalPending)
{
    // A drag arriving while a refusal is on show is turned away at once; the
    // box must not be stacked under another, nor the first source go
    // unanswered.
    if (!mime || refusalPending)
        return {};
    const QStringList formats = mime->formats();
    if (formats.contains(QLatin1String("text/uri-list"))) {
        const QByteArray uris = mime->data(QStringLiteral("text/uri-list"));
        // A source that sent nothing is not asked again, for its text either.
        if (uris.isEmpty())
            return {};
        if (std::optional<QByteArray> path = droppedfile::localPath(uris))
            return {TMemoDragOffer::Kind::File, std::move(*path)};
    }
    if (!mimetext::bestForm(formats).isEmpty())
        return {TMemoDragOffer::Kind::Text, {}};
    return {};
}

} // namespace

void TMemoPointer::autoScrollFor(const QPoint &at, bool forDrop, int height, QObject *receiver)
{
    autoScrollAt = at;
    autoScrollForDrop = forDrop;
    if (at.y() >= 0 && at.y() < height)
        autoScroll.stop();
    else if (!autoScroll.isActive())
        autoScroll.start(kAutoScrollInterval, receiver);
}

void TMemo::autoScrollStep()
{
    const QPoint at = FPointer.autoScrollAt;
    const int bottom = viewport()->height() - 1;
    const int beyond = at.y() < 0 ? at.y() : std::max(0, at.y() - bottom);
    if (beyond == 0 || !(FPointer.autoScrollForDrop || FPointer.selecting)) {
        FPointer.autoScroll.stop();
        return;
    }
    const int rows = 1 + int(std::abs(beyond) / FControl.view().rowSpacing());
    FControl.scroll(beyond < 0 ? -rows : rows);
    if (FPointer.autoScrollForDrop)
        showDropMark(FControl.navigation().roundDown(FControl.byteNear(at)));
    else
        FControl.extendTo(FControl.byteNear(at), at.x() - TView::kMargin);
}

void TMemo::showDropMark(std::optional<std::size_t> position)
{
    if (FPointer.dropMark == position)
        return;
    FPointer.dropMark = position;
    viewport()->update();
}

// ---- Clicks and the wheel ----------------------------------------------------

void TMemo::mousePressEvent(QMouseEvent *event)
{
    FTimers.lastInput.start();
    // Text being composed is finished where it is before the caret moves.
    if (!FControl.preedit().isEmpty())
        QGuiApplication::inputMethod()->commit();
    const QPoint at = event->position().toPoint();
    const std::size_t position = FControl.view().byteAt(at);
    if (event->button() == Qt::MiddleButton) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection()) {
            FControl.select(position, position);
            pasteSelection(true);
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    FPointer.pressAt = at;
    // A third click soon after a double click selects the line.
    if (FPointer.lastDoubleClick.isValid() && FPointer.lastDoubleClick.elapsed() < QApplication::doubleClickInterval()
        && (at - FPointer.doubleClickAt).manhattanLength() < QApplication::startDragDistance()) {
        FPointer.lastDoubleClick.invalidate();
        FPointer.selecting = true;
        FControl.selectLineAt(position);
        return;
    }
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    if (shift && FControl.growsByUnit()) {
        FPointer.selecting = true;
        FControl.extendTo(position, at.x() - TView::kMargin);
        return;
    }
    FControl.forgetClickUnit();
    if (!shift && FControl.hasSelection() && position >= FControl.selectionFrom()
        && position < FControl.selectionTo()) {
        FPointer.dragPending = true; // a press inside the selection may start a drag
        return;
    }
    FPointer.selecting = true;
    FControl.moveCaret(position, shift);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    FPointer.dragPending = false;
    FPointer.lastDoubleClick.start();
    FPointer.doubleClickAt = event->position().toPoint();
    FPointer.selecting = true;
    FControl.selectWordAt(FControl.view().byteAt(FPointer.doubleClickAt));
    updatePrimarySelection();
}

void TMemo::mouseMoveEvent(QMouseEvent *event)
{
    FTimers.lastInput.start();
    const QPoint at = event->position().toPoint();
    if (FPointer.dragPending) {
        if ((at - FPointer.pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            FPointer.dragPending = false;
            startDrag();
        }
        return;
    }
    if (!FPointer.selecting || !(event->buttons() & Qt::LeftButton))
        return;
    FControl.extendTo(FControl.byteNear(at), at.x() - TView::kMargin);
    FPointer.autoScrollFor(at, false, viewport()->height(), this);
}

void TMemo::mouseReleaseEvent(QMouseEvent *event)
{
    FPointer.autoScroll.stop();
    if (FPointer.selecting)
        updatePrimarySelection();
    if (FPointer.dragPending && event->button() == Qt::LeftButton) {
        // A click inside the selection without a drag places the caret.
        FPointer.dragPending = false;
        FControl.moveCaret(FControl.view().byteAt(event->position().toPoint()), false);
    }
    FPointer.selecting = false;
}

void TMemo::wheelEvent(QWheelEvent *event)
{
    FTimers.lastInput.start();
    const qreal spacing = FControl.view().rowSpacing();
    int lines = 0;
    if (!event->pixelDelta().isNull()) {
        // A touchpad reports pixels; whole lines are scrolled, the rest kept.
        FPointer.pixelRemainder += event->pixelDelta().y();
        lines = int(FPointer.pixelRemainder / spacing);
        FPointer.pixelRemainder -= lines * spacing;
    } else {
        FPointer.wheelRemainder += event->angleDelta().y();
        lines = FPointer.wheelRemainder * kLinesPerWheelStep / kWheelStep;
        FPointer.wheelRemainder -= lines * kWheelStep / kLinesPerWheelStep;
    }
    if (lines != 0)
        FControl.scroll(-lines);
    event->accept();
}

// ---- Drag and drop ------------------------------------------------------------

void TMemo::startDrag()
{
    auto *drag = new QDrag(this);
    drag->setMimeData(selectionMimeData());
    const std::size_t from = FControl.selectionFrom();
    const std::size_t to = FControl.selectionTo();
    FPointer.dropCaret = std::size_t(-1);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (action == Qt::MoveAction && FPointer.dropCaret == std::size_t(-1)) {
        // Moved into another program: the text leaves this one.
        FControl.select(from, to);
        FControl.deleteSelection();
    }
}

void TMemo::dragEnterEvent(QDragEnterEvent *event)
{
    FDragOffer = judgeDrag(event->mimeData(), FPointer.refusalPending);
    if (FDragOffer->kind != TMemoDragOffer::Kind::None)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMemo::dragMoveEvent(QDragMoveEvent *event)
{
    if (!FDragOffer || FDragOffer->kind == TMemoDragOffer::Kind::None) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QPoint at = event->position().toPoint();
    showDropMark(FControl.navigation().roundDown(FControl.byteNear(at)));
    FPointer.autoScrollFor(at, true, viewport()->height(), this);
}

void TMemo::dragLeaveEvent(QDragLeaveEvent *event)
{
    FDragOffer.reset();
    FPointer.autoScroll.stop();
    showDropMark(std::nullopt);
    event->accept();
}

void TMemo::dropEvent(QDropEvent *event)
{
    FPointer.autoScroll.stop();
    showDropMark(std::nullopt);
    const QMimeData *mime = event->mimeData();
    const TMemoDragOffer offer = FDragOffer ? *std::exchange(FDragOffer, std::nullopt) : judgeDrag(mime, FPointer.refusalPending);
    const auto refuse = [event] {
        // The source learns that nothing was taken.
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    };
    std::size_t position = FControl.view().byteAt(event->position().toPoint());
    if (offer.kind == TMemoDragOffer::Kind::None) {
        refuse();
        return;
    }
    // Reading a file or a source's text may take a while; a refusal's box
    // comes only after the drop, so never under this pointer.
    TLongWork work(*this, TMemoWork::Drop);
    if (offer.kind == TMemoDragOffer::Kind::File) {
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
        const TEditControl::TEditScope edit(FControl);
        if (event->dropAction() == Qt::MoveAction) {
            const std::size_t from = FControl.selectionFrom();
            const std::size_t to = FControl.selectionTo();
            const std::optional<std::size_t> target = dragMoveTarget(from, to, position);
            if (!target) {
                event->ignore();
                FPointer.dropCaret = FControl.caret();
                return;
            }
            FControl.replace(from, to, {});
            position = *target;
            FPointer.dropCaret = position;
            event->setDropAction(Qt::CopyAction); // the source has nothing left to delete
        }
        FControl.select(position, position);
        FControl.insertText(text);
    }
    FControl.select(position, FControl.caret());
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
        FPointer.refusalPending = true;
        const QString name = QFileInfo(QFile::decodeName(path)).fileName();
        QMetaObject::invokeMethod(
            this,
            [this, name, why] {
                QMessageBox::warning(this, tr("Dropped file"), tr("\"%1\" was not inserted: %2").arg(name, why));
                FPointer.refusalPending = false;
            },
            Qt::QueuedConnection);
        return false;
    };
    if (FPointer.refusalPending)
        return false;
    // The file goes into the store a piece at a time as it is read, never
    // whole in memory beside it.
    TPieceInsertion insertion(FControl.storeForPieces(), position, 0, std::size_t(-1));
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
    FControl.finishPieces(insertion, position, position);
    return true;
}

bool TMemo::insertDroppedText(const QString &text, std::size_t position, TLongWork &work)
{
    // Qt hands the text over whole; its copy in the store's form is made
    // a piece at a time, never whole beside it.
    TPieceInsertion insertion(FControl.storeForPieces(), position, 0, std::size_t(-1));
    const auto total = qint64(textcodec::encodeUtf8(text, nullptr, textcodec::TLineBreaks::CrLf));
    insertion.expect(std::size_t(total));
    if (!insertion.takeWhole(text, [&](qint64) { return work.goOn(qint64(insertion.size()), total); }))
        return false;
    FControl.finishPieces(insertion, position, position);
    FControl.select(position, FControl.caret());
    return true;
}
