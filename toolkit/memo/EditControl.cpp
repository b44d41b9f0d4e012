#include "EditControl.h"

#include "PieceInsertion.h"
#include "TextCodec.h"

#include <QAccessible>
#include <QFontMetricsF>

#include <algorithm>
#include <cstdlib>

TEditControl::TEditControl(QObject *parent) : QObject(parent)
{
    // The parts hear of every change first, so that whoever listens after
    // them finds the rows and the top in step with the text.
    connect(this, &TEditControl::textEdited, this, &TEditControl::followChange);
}

// ---- Changes of the text --------------------------------------------------------

TTextChange TEditControl::changeOf(std::size_t from, std::size_t to, TTextChange::Kind kind) const
{
    TTextChange change{from, to - from, 0, {}, 0, kind};
    if (QAccessible::isActive()) {
        change.removedText = FStore.text(from, to);
        change.removedUnits = FStore.unitsBefore(to) - FStore.unitsBefore(from);
    }
    return change;
}

void TEditControl::tellChange(TTextChange change, std::size_t insertedBytes)
{
    // The store's change leaves the caret and the anchor alone; they meet
    // after what went in.
    const bool hadSelection = hasSelection();
    change.insertedBytes = insertedBytes;
    FAnchor = FCaret = change.from + insertedBytes;
    publish(change);
    if (hadSelection)
        emit selectionMoved(false, true);
}

std::string TEditControl::swapBytes(std::size_t position, std::size_t length, std::string_view replacement,
                                    std::optional<EditKind> edit)
{
    const TTextChange change =
        changeOf(position, position + length, edit ? TTextChange::Kind::Edit : TTextChange::Kind::Replay);
    std::string taken = FStore.bytes(position, position + length);
    FStore.remove(position, length);
    FStore.insert(position, replacement);
    // What an edit took goes to the history; only a replayed step, which
    // files nothing, hands it back.
    if (edit)
        FHistory.record(*edit, position, std::move(taken), replacement);
    tellChange(change, replacement.size());
    return taken;
}

bool TEditControl::finishPieces(TPieceInsertion &insertion, std::size_t from, std::size_t to)
{
    const TTextChange change = changeOf(from, to, TTextChange::Kind::Edit);
    std::string taken = FStore.bytes(from, to);
    if (!insertion.finish())
        return false;
    // The history keeps only the length of what came in: an undo takes the
    // bytes back out of the text.
    FHistory.record(EditKind::Other, from, std::move(taken), insertion.size());
    tellChange(change, insertion.size());
    return true;
}

void TEditControl::SetText(const QString &text)
{
    const bool announce = QAccessible::isActive();
    TTextChange change{0, FStore.size(), FStore.units(), announce ? Text() : QString(), 0, TTextChange::Kind::Reset};
    if (!FStore.setText(text))
        return;
    const bool caretMoved = FCaret != 0;
    const bool hadSelection = hasSelection();
    change.insertedBytes = FStore.size();
    FHistory.clear();
    FPreedit.clear();
    FWrap.setPreedit(0, QString());
    FAnchor = FCaret = 0;
    publish(change);
    if (caretMoved || hadSelection)
        emit selectionMoved(caretMoved, hadSelection);
}

void TEditControl::publish(const TTextChange &change)
{
    emit textEdited(change);
    if (FEditScopes > 0)
        FChangeWaiting = true;
    else
        emitChange();
}

void TEditControl::followChange(const TTextChange &change)
{
    if (change.kind == TTextChange::Kind::Reset) {
        FWrap.clear();
        FView.reset();
    } else {
        FWrap.textChanged(change.from, change.removedBytes, change.insertedBytes);
        FView.textChanged(change.from, change.removedBytes, change.insertedBytes,
                          change.kind == TTextChange::Kind::Edit);
    }
    FViewLent = false;
    // An edit far from the gap waits aside until the gap comes to fold it.
    if (!FStore.editIsFreeAt(FCaret))
        emit gapWanted();
    FGoalX = -1;
    FView.snapTop();
    // Text gone from the end would otherwise leave the view half empty.
    FView.clampTop();
    ensureCaretVisible();
}

void TEditControl::emitChange()
{
    emit textChanged();
    emit selectionChanged();
    emit cursorPositionChanged();
}

TEditControl::TEditScope::TEditScope(TEditControl &control) : FControl(control)
{
    ++FControl.FEditScopes;
    FControl.FHistory.beginGroup();
}

TEditControl::TEditScope::~TEditScope()
{
    FControl.FHistory.endGroup();
    if (--FControl.FEditScopes == 0 && std::exchange(FControl.FChangeWaiting, false))
        FControl.emitChange();
}

// ---- Commands ---------------------------------------------------------------------

void TEditControl::replace(std::size_t from, std::size_t to, std::string_view bytes, EditKind kind)
{
    swapBytes(from, to - from, bytes, kind);
}

void TEditControl::insertText(const QString &text, EditKind kind)
{
    replace(selectionFrom(), selectionTo(), TTextStore::encode(text), kind);
}

void TEditControl::deleteSelection()
{
    if (hasSelection())
        replace(selectionFrom(), selectionTo(), {});
}

void TEditControl::undo()
{
    const TEditScope scope(*this);
    FHistory.undo([this](std::size_t position, std::size_t length, std::string_view replacement) {
        return swapBytes(position, length, replacement);
    });
}

void TEditControl::redo()
{
    const TEditScope scope(*this);
    FHistory.redo([this](std::size_t position, std::size_t length, std::string_view replacement) {
        return swapBytes(position, length, replacement);
    });
}

void TEditControl::move(TMove move, bool extend)
{
    switch (move) {
    case TMove::Left:
    case TMove::Right:
        if (hasSelection() && !extend)
            moveCaret(FNavigation.selectionSide(FAnchor, FCaret, move == TMove::Left), false);
        else
            moveCaret(FNavigation.sideStop(FCaret, move == TMove::Left, QTextLayout::SkipCharacters), extend);
        break;
    case TMove::WordLeft:
    case TMove::WordRight:
        moveCaret(FNavigation.sideStop(FCaret, move == TMove::WordLeft, QTextLayout::SkipWords), extend);
        break;
    case TMove::Up:
    case TMove::Down: {
        const bool up = move == TMove::Up;
        // With no row beyond, the caret stays; Shift still takes the
        // selection to the text's start or end, as in Qt's own boxes.
        if (const std::optional<std::size_t> target = verticalTarget(up ? -1 : 1))
            moveCaret(*target, extend, true);
        else if (extend)
            moveCaret(up ? 0 : FStore.size(), true);
        break;
    }
    case TMove::RowStart: moveCaret(FWrap.rowStart(FWrap.rowAt(FCaret)), extend); break;
    case TMove::RowEnd: moveCaret(FWrap.rowEnd(FWrap.rowAt(FCaret)), extend); break;
    case TMove::LineStart: moveCaret(FStore.lineStart(FStore.lineOf(FCaret)), extend); break;
    case TMove::LineEnd: moveCaret(FStore.lineEnd(FStore.lineOf(FCaret)), extend); break;
    case TMove::TextStart: moveCaret(0, extend); break;
    case TMove::TextEnd: moveCaret(FStore.size(), extend); break;
    case TMove::PageUp:
    case TMove::PageDown: {
        // The caret and the view move by the rows wholly shown, so that no
        // row goes by unseen.
        const int rows = FView.visibleRows() * (move == TMove::PageDown ? 1 : -1);
        const std::optional<std::size_t> target = verticalTarget(rows);
        scroll(rows);
        if (target)
            moveCaret(*target, extend, true);
        break;
    }
    }
}

std::optional<std::size_t> TEditControl::verticalTarget(int rows)
{
    return FNavigation.verticalStop(FCaret, rows, FGoalX);
}

void TEditControl::erase(TErase unit)
{
    if (unit == TErase::ToLineEnd) {
        // As in Qt's multi-line box: from the anchor to the end of the
        // caret's line, its break kept.
        const std::size_t end = FStore.lineEnd(FStore.lineOf(FCaret));
        if (FAnchor != end)
            replace(std::min(FAnchor, end), std::max(FAnchor, end), {}, EditKind::Delete);
        else
            moveCaret(end, false);
        return;
    }
    if (hasSelection()) {
        deleteSelection();
        return;
    }
    const std::size_t target = unit == TErase::CharacterBack ? FNavigation.previousCharacter(FCaret)
                               : unit == TErase::CharacterForward
                                   ? FNavigation.nextStop(FCaret, QTextLayout::SkipCharacters)
                               : unit == TErase::WordBack ? FNavigation.previousStop(FCaret, QTextLayout::SkipWords)
                                                          : FNavigation.nextStop(FCaret, QTextLayout::SkipWords);
    // Back to a stop before the caret, a run of Backspaces; on to one after
    // it, a run of Deletes. At either end of the text there is none.
    if (target < FCaret)
        replace(target, FCaret, {}, EditKind::Backspace);
    else if (target > FCaret)
        replace(FCaret, target, {}, EditKind::Delete);
}

void TEditControl::scroll(int rows)
{
    if (FView.scrollRows(rows))
        emit viewMoved();
}

void TEditControl::selectWordAt(std::size_t position)
{
    FUnitSelection = FNavigation.wordAt(position);
    FClickUnit = TClickUnit::Word;
    select(FUnitSelection.first, FUnitSelection.second);
}

void TEditControl::selectLineAt(std::size_t position)
{
    FUnitSelection = FNavigation.lineWithBreakAt(position);
    FClickUnit = TClickUnit::Line;
    select(FUnitSelection.first, FUnitSelection.second);
}

bool TEditControl::growsByUnit() const
{
    return FClickUnit != TClickUnit::Character && FUnitSelection.first >= selectionFrom()
           && FUnitSelection.second <= selectionTo();
}

void TEditControl::extendTo(std::size_t position, qreal x)
{
    // The word or line first clicked stays selected whichever way it grows.
    const auto [first, second] = FUnitSelection;
    if (FClickUnit == TClickUnit::Character) {
        select(FAnchor, position);
    } else if (FClickUnit == TClickUnit::Line) {
        const auto line = FNavigation.lineWithBreakAt(position);
        if (position < first)
            select(second, std::min(line.first, first));
        else
            select(first, std::max(line.second, second));
    } else if (position >= first && position <= second) {
        select(first, second);
    } else {
        // A word the pointer is in is taken up to its edge nearer the
        // pointer, as Qt's own text boxes take it.
        const auto [start, end] = FNavigation.wordAt(position);
        const std::size_t edge = x - FNavigation.xOf(start) < FNavigation.xOf(end) - x ? start : end;
        if (position < first)
            select(second, std::min(edge, first));
        else
            select(first, std::max(edge, second));
    }
    ensureCaretVisible();
}

void TEditControl::selectAll()
{
    forgetClickUnit();
    select(0, FStore.size());
}

void TEditControl::select(std::size_t anchor, std::size_t caret, bool keepGoal)
{
    const bool changed = anchor != FAnchor || caret != FCaret;
    const bool caretMoved = caret != FCaret;
    const std::pair before{selectionFrom(), selectionTo()};
    const std::pair after{std::min(anchor, caret), std::max(anchor, caret)};
    // Every empty selection is the same one, wherever the caret stands.
    const bool spanMoved = after != before && (before.first != before.second || after.first != after.second);
    FAnchor = anchor;
    FCaret = caret;
    if (!keepGoal)
        FGoalX = -1;
    if (caretMoved) {
        FHistory.closeRun();
        // The first key typed here should not wait for the text to move.
        if (!FViewLent && !FStore.editIsFreeAt(caret))
            emit gapWanted();
    }
    if (!changed)
        return;
    emit selectionMoved(caretMoved, spanMoved);
    emit selectionChanged();
    if (caretMoved)
        emit cursorPositionChanged();
}

void TEditControl::moveCaret(std::size_t to, bool extend, bool keepGoal)
{
    select(extend ? FAnchor : to, to, keepGoal);
    ensureCaretVisible();
}

void TEditControl::ensureCaretVisible()
{
    FWrap.trim();
    if (FWrap.reach(FCaret))
        FView.snapTop();
    if (FView.bringIntoView(FCaret))
        emit viewMoved();
}

void TEditControl::commitText(const QString &text, qsizetype replacementStart, qsizetype replacementLength)
{
    if (text.isEmpty() && replacementLength <= 0)
        return;
    if (replacementLength > 0 || replacementStart != 0) {
        // The surrounding text the input method replaces, relative to the
        // caret; as in Qt's box, a range reaching outside the text is
        // ignored, so that the commit goes in at the caret and nothing the
        // method did not see is lost.
        const qsizetype from = CaretPosition() + replacementStart;
        const qsizetype to = from + replacementLength;
        if (replacementLength >= 0 && from >= 0 && to <= TextLength()) {
            forgetClickUnit();
            const auto [a, b] = innerBytes(from, to);
            select(a, b);
        }
    }
    insertText(text, EditKind::Typing);
}

void TEditControl::setPreedit(const QString &text, int cursor, bool caretShown,
                              const QList<QTextLayout::FormatRange> &formats)
{
    FPreedit = text;
    FPreeditCursor = cursor;
    FPreeditCaretShown = caretShown;
    FWrap.setPreedit(FCaret, FPreedit, formats);
    emit viewMoved();
}

// ---- The viewport ------------------------------------------------------------------

void TEditControl::setFont(const QFont &font)
{
    FWrap.setFont(font);
    FView.setRowSpacing(FWrap.rowSpacing());
    FView.snapTop();
    FView.clampTop();
    emit viewMoved();
}

void TEditControl::setViewportSize(int width, int height)
{
    FWrap.setWidth(width - 2 * TView::kMargin);
    FView.setHeight(height);
    FView.snapTop();
    FView.clampTop();
    emit viewMoved();
}

std::optional<std::size_t> TEditControl::settleView()
{
    FWrap.trim();
    return FView.settle(FCaret);
}

bool TEditControl::wrapToward(std::size_t target, std::chrono::steady_clock::time_point deadline)
{
    const bool caretInView = FView.rowShown(FCaret);
    FWrap.advance(target, deadline);
    if (!FWrap.reachable(target))
        return false;
    FWrap.reach(target);
    FView.keepPlaceOnNewRows(caretInView, FCaret);
    return true;
}

std::size_t TEditControl::byteNear(QPoint point)
{
    // Beyond the bottom edge, the last row wholly in view: the one the edge
    // cuts would scroll the view a row by itself.
    if (point.y() >= FView.height())
        point.setY(std::min(FView.height(), int(FView.whollyShown().bottom)) - 1);
    point.setY(std::max(0, point.y()));
    return FView.byteAt(point);
}

QRect TEditControl::inputCaretRect()
{
    if (FPreedit.isEmpty()) {
        QRect rect = CharacterRect(CaretPosition());
        rect.setWidth(1);
        return rect;
    }
    // Inside text being composed, where the input method has its cursor, on
    // whichever row the composed text has wrapped to.
    const TWrap::Segment segment = FWrap.segmentAt(FCaret);
    const QTextLayout &layout = FWrap.layout(segment);
    const int index = FWrap.indexOf(segment, FCaret) + FPreeditCursor;
    const QTextLine row = layout.lineForTextPosition(index);
    if (!row.isValid())
        return CharacterRect(CaretPosition());
    QRect rect
        = QRectF(TView::kMargin + row.cursorToX(index), FView.rowTop({segment, row.lineNumber()}), 1, row.height())
              .toAlignedRect();
    rect.setWidth(1);
    return rect;
}

// ---- The public face -----------------------------------------------------------------

QString TEditControl::Text() const
{
    return textcodec::fromUtf8(FStore.view());
}

qsizetype TEditControl::SelStart() const
{
    return qsizetype(FStore.unitsBefore(selectionFrom()));
}

qsizetype TEditControl::SelLength() const
{
    return qsizetype(FStore.unitsBefore(selectionTo()) - FStore.unitsBefore(selectionFrom()));
}

void TEditControl::SetSelStart(qsizetype position)
{
    forgetClickUnit();
    const std::size_t at = caretAt(position);
    select(at, at);
}

std::size_t TEditControl::caretAt(qsizetype units) const
{
    return FNavigation.roundDown(FStore.byteAtUnits(std::size_t(qMax(qsizetype(0), units))));
}

std::size_t TEditControl::endByte(std::size_t endUnits) const
{
    // byteAtUnits gives the start of a character an end falls inside; the
    // selection then takes the whole character, and a whole line break.
    std::size_t to = FStore.byteAtUnits(endUnits);
    if (FStore.unitsBefore(to) < endUnits && to < FStore.size()) {
        ++to;
        while (to < FStore.size() && textcodec::isContinuationByte(FStore.at(to)))
            ++to;
    }
    return FNavigation.roundUp(to);
}

void TEditControl::SetSelLength(qsizetype length)
{
    forgetClickUnit();
    const std::size_t from = selectionFrom();
    select(from, endByte(FStore.unitsBefore(from) + std::size_t(qMax(qsizetype(0), length))));
    ensureCaretVisible();
}

void TEditControl::SelectRange(qsizetype start, qsizetype length)
{
    forgetClickUnit();
    start = qMax(qsizetype(0), start);
    const std::size_t from = caretAt(start);
    select(from, std::max(from, endByte(std::size_t(start + qMax(qsizetype(0), length)))));
    ensureCaretVisible();
}

void TEditControl::SelectBytes(std::size_t from, std::size_t to)
{
    forgetClickUnit();
    const std::size_t start = FNavigation.roundDown(from);
    select(start, to > from ? std::max(start, FNavigation.roundUp(to)) : start);
    ensureCaretVisible();
}

QString TEditControl::TextRange(qsizetype from, qsizetype to) const
{
    const std::size_t a = FStore.byteAtUnits(std::size_t(qMax(qsizetype(0), from)));
    const std::size_t b = FStore.byteAtUnits(std::size_t(qMax(from, to)));
    return FStore.text(a, b);
}

void TEditControl::SetSelection(qsizetype anchor, qsizetype caret)
{
    forgetClickUnit();
    select(caretAt(anchor), caretAt(caret));
    ensureCaretVisible();
}

void TEditControl::InsertAt(qsizetype position, const QString &text)
{
    const std::size_t at = caretAt(std::min(position, TextLength()));
    replace(at, at, TTextStore::encode(text));
}

bool TEditControl::ReplaceRange(qsizetype from, qsizetype to, const QString &text)
{
    if (from > to)
        std::swap(from, to);
    if (from < 0 || to > TextLength())
        return false;
    const auto [a, b] = innerBytes(from, to);
    replace(a, b, TTextStore::encode(text));
    return true;
}

std::pair<std::size_t, std::size_t> TEditControl::innerBytes(qsizetype from, qsizetype to) const
{
    const std::size_t a = endByte(std::size_t(from));
    const std::size_t b = caretAt(to);
    if (b < a)
        return {caretAt(from), caretAt(from)};
    return {a, b};
}

TEditControl::TLineUnits TEditControl::LineUnitsAt(qsizetype units) const
{
    const std::size_t line = FStore.lineOf(caretAt(units));
    const std::size_t next = line + 1 < FStore.lineCount() ? FStore.lineStart(line + 1) : FStore.size();
    return {qsizetype(FStore.unitsBefore(FStore.lineStart(line))), qsizetype(FStore.unitsBefore(FStore.lineEnd(line))),
            qsizetype(FStore.unitsBefore(next))};
}

qsizetype TEditControl::PositionAt(const QPoint &point)
{
    return qsizetype(FStore.unitsBefore(FView.byteAt(point)));
}

QRect TEditControl::CharacterRect(qsizetype position)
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
              : x + QFontMetricsF(FWrap.font()).averageCharWidth();
    return QRectF(TView::kMargin + std::min(x, next), top, std::max<qreal>(std::abs(next - x), 1), textLine.height())
        .toAlignedRect();
}

std::pair<qsizetype, qsizetype> TEditControl::RowUnitsAt(qsizetype units)
{
    TWrap::Row row = FWrap.rowAt(caretAt(units));
    const std::size_t start = FWrap.rowStart(row);
    const std::size_t end = FWrap.nextRow(row) ? FWrap.rowStart(row) : FStore.size();
    return {qsizetype(FStore.unitsBefore(start)), qsizetype(FStore.unitsBefore(end))};
}
