#include "Memo.h"

#include "DroppedFile.h"
#include "MimeText.h"
#include "TextCodec.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <functional>

namespace {

constexpr int kWheelStep = 120;
constexpr int kLinesPerWheelStep = 3;

} // namespace

enum class TMemo::Key {
    None, Left, Right, WordLeft, WordRight, Up, Down, Home, End, LineStart, LineEnd, DocumentStart, DocumentEnd,
    PageUp, PageDown, SelectAll, Backspace, Delete, DeleteWordBack, DeleteWordForward, DeleteLineEnd, Undo, Redo,
    Cut, Copy, Paste, NewLine, Tab, Text,
};

TMemo::TMemo(QWidget *parent) : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    FWrap.setFont(font());
}

TMemo::~TMemo() = default;

// ---- The public face ---------------------------------------------------------

QString TMemo::Text() const
{
    const std::string_view bytes = FStore.view();
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

std::string TMemo::TextUtf8() const
{
    return std::string(FStore.view());
}

void TMemo::TextUtf8(std::string &out) const
{
    out.assign(FStore.view());
}

void TMemo::SetText(const QString &text)
{
    const bool announce = QAccessible::isActive();
    const QString before = announce ? Text() : QString();
    if (!FStore.setText(text))
        return;
    const bool caretMoved = FCaret != 0;
    const bool hadSelection = FAnchor != FCaret;
    FHistory.clear();
    FPreedit.clear();
    FWrap.setPreedit(0, QString());
    FAnchor = FCaret = 0;
    FTop = 0;
    FGoalX = -1;
    FWrap.clear();
    viewport()->update();
    tellInputMethod();
    if (announce) {
        QAccessibleTextUpdateEvent update(this, 0, before, Text());
        QAccessible::updateAccessibility(&update);
        announceSelection(caretMoved, hadSelection);
    }
    emit textChanged();
    emit selectionChanged();
    emit cursorPositionChanged();
}

qsizetype TMemo::SelStart() const
{
    return qsizetype(FStore.unitsBefore(selectionFrom()));
}

qsizetype TMemo::SelLength() const
{
    return qsizetype(FStore.unitsBefore(selectionTo()) - FStore.unitsBefore(selectionFrom()));
}

void TMemo::SetSelStart(qsizetype position)
{
    const std::size_t at = roundDown(FStore.byteAt(std::size_t(qMax(qsizetype(0), position))));
    select(at, at);
}

std::size_t TMemo::endByte(std::size_t end) const
{
    // byteAt gives the start of a character an end falls inside; the
    // selection then takes the whole character, and a whole line break.
    std::size_t to = FStore.byteAt(end);
    if (FStore.unitsBefore(to) < end && to < FStore.size()) {
        ++to;
        while (to < FStore.size() && textcodec::isContinuationByte(FStore.at(to)))
            ++to;
    }
    return roundUp(to);
}

void TMemo::SetSelLength(qsizetype length)
{
    const std::size_t from = selectionFrom();
    select(from, endByte(FStore.unitsBefore(from) + std::size_t(qMax(qsizetype(0), length))));
    ensureCaretVisible();
}

void TMemo::SelectRange(qsizetype start, qsizetype length)
{
    start = qMax(qsizetype(0), start);
    const std::size_t from = roundDown(FStore.byteAt(std::size_t(start)));
    select(from, std::max(from, endByte(std::size_t(start + qMax(qsizetype(0), length)))));
    ensureCaretVisible();
}

void TMemo::SelectBytes(std::size_t from, std::size_t to)
{
    const std::size_t start = roundDown(from);
    select(start, to > from ? std::max(start, roundUp(to)) : start);
    ensureCaretVisible();
}

void TMemo::keepSelectionVisible()
{
    // Some styles draw an inactive selection invisibly; the memo draws its
    // selection in the active colours anyway, and the palette says so too.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

QString TMemo::TextRange(qsizetype from, qsizetype to) const
{
    const std::size_t a = FStore.byteAt(std::size_t(qMax(qsizetype(0), from)));
    const std::size_t b = FStore.byteAt(std::size_t(qMax(from, to)));
    return FStore.text(a, b);
}

QString TMemo::SelectedText() const
{
    return FStore.text(selectionFrom(), selectionTo());
}

qsizetype TMemo::CaretPosition() const
{
    return qsizetype(FStore.unitsBefore(FCaret));
}

void TMemo::SetSelection(qsizetype anchor, qsizetype caret)
{
    const auto toByte = [&](qsizetype p) { return roundDown(FStore.byteAt(std::size_t(qMax(qsizetype(0), p)))); };
    select(toByte(anchor), toByte(caret));
    ensureCaretVisible();
}

void TMemo::ReplaceRange(qsizetype from, qsizetype to, const QString &text)
{
    const std::size_t a = roundDown(FStore.byteAt(std::size_t(qMax(qsizetype(0), from))));
    const std::size_t b = roundUp(FStore.byteAt(std::size_t(qMax(from, to))));
    replace(a, b, TTextStore::encode(text));
}

// ---- Editing -------------------------------------------------------------------

void TMemo::replace(std::size_t from, std::size_t to, std::string_view bytes, EditKind kind)
{
    swapBytes(from, to - from, bytes, kind);
}

void TMemo::afterTextChange(std::size_t from, std::size_t removedBytes, std::size_t removedUnits,
                            const QString &removed, std::size_t insertedBytes)
{
    FWrap.textChanged(from, removedBytes, insertedBytes);
    FGoalX = -1;
    snapTop();
    // Text gone from the end would otherwise leave the view half empty.
    clampTop();
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
    tellInputMethod();
    if (QAccessible::isActive()) {
        const auto at = int(FStore.unitsBefore(from));
        if (removedUnits > 0) {
            QAccessibleTextRemoveEvent event(this, at, removed);
            QAccessible::updateAccessibility(&event);
        }
        if (insertedBytes > 0) {
            QAccessibleTextInsertEvent event(this, at, FStore.text(from, from + insertedBytes));
            QAccessible::updateAccessibility(&event);
        }
        QAccessibleTextCursorEvent cursor(this, int(CaretPosition()));
        QAccessible::updateAccessibility(&cursor);
    }
    emit textChanged();
    emit selectionChanged();
    emit cursorPositionChanged();
}

void TMemo::insertText(const QString &text, EditKind kind)
{
    replace(selectionFrom(), selectionTo(), TTextStore::encode(text), kind);
}

std::string TMemo::swapBytes(std::size_t position, std::size_t length, std::string_view replacement,
                             std::optional<EditKind> edit)
{
    const bool announce = QAccessible::isActive();
    const QString removed = announce ? FStore.text(position, position + length) : QString();
    const std::size_t removedUnits =
        announce ? FStore.unitsBefore(position + length) - FStore.unitsBefore(position) : 0;
    const bool hadSelection = FAnchor != FCaret;
    std::string taken = FStore.bytes(position, position + length);
    FStore.remove(position, length);
    FStore.insert(position, replacement);
    if (edit)
        FHistory.record(*edit, position, std::move(taken), replacement);
    if (position < FTop)
        FTop = edit && position + length <= FTop ? FTop - length + replacement.size() : position;
    FAnchor = FCaret = position + replacement.size();
    afterTextChange(position, length, removedUnits, removed, replacement.size());
    announceSelection(false, hadSelection);
    return taken;
}

void TMemo::Undo()
{
    replayStep(true);
}

void TMemo::Redo()
{
    replayStep(false);
}

void TMemo::replayStep(bool undo)
{
    const auto swap = [this](std::size_t position, std::size_t length, std::string_view replacement) {
        return swapBytes(position, length, replacement);
    };
    if (undo)
        FHistory.undo(swap);
    else
        FHistory.redo(swap);
}

void TMemo::Cut()
{
    if (FAnchor == FCaret)
        return;
    Copy();
    DeleteSelection();
}

QMimeData *TMemo::selectionMimeData() const
{
    auto *mime = new QMimeData;
    // Other programs on Linux expect LF breaks on the clipboard.
    QString text = SelectedText();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    mime->setText(text);
    return mime;
}

void TMemo::Copy() const
{
    if (FAnchor != FCaret)
        QGuiApplication::clipboard()->setMimeData(selectionMimeData(), QClipboard::Clipboard);
}

void TMemo::Paste()
{
    insertFromMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

void TMemo::insertFromMimeData(const QMimeData *mime)
{
    if (const QString text = mimetext::text(mime); !text.isEmpty())
        insertText(text);
}

void TMemo::DeleteSelection()
{
    if (FAnchor != FCaret)
        replace(selectionFrom(), selectionTo(), {});
}

void TMemo::SelectAll()
{
    select(0, FStore.size());
}

void TMemo::updatePrimarySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (FAnchor != FCaret && clipboard->supportsSelection())
        clipboard->setMimeData(selectionMimeData(), QClipboard::Selection);
}

// ---- Caret and selection ---------------------------------------------------

std::size_t TMemo::roundDown(std::size_t position) const
{
    position = std::min(position, FStore.size());
    while (position > 0 && position < FStore.size() && textcodec::isContinuationByte(FStore.at(position)))
        --position;
    if (position > 0 && position < FStore.size() && FStore.at(position) == '\n' && FStore.at(position - 1) == '\r')
        --position;
    return position;
}

std::size_t TMemo::roundUp(std::size_t position) const
{
    position = std::min(position, FStore.size());
    while (position < FStore.size() && textcodec::isContinuationByte(FStore.at(position)))
        ++position;
    if (position > 0 && position < FStore.size() && FStore.at(position) == '\n' && FStore.at(position - 1) == '\r')
        ++position;
    return position;
}

void TMemo::select(std::size_t anchor, std::size_t caret, bool keepGoal)
{
    const bool changed = anchor != FAnchor || caret != FCaret;
    const bool caretMoved = caret != FCaret;
    const std::pair before{selectionFrom(), selectionTo()};
    const std::pair after{std::min(anchor, caret), std::max(anchor, caret)};
    // Every empty selection is the same one, wherever the caret stands.
    const bool selectionMoved = after != before && (before.first != before.second || after.first != after.second);
    FAnchor = anchor;
    FCaret = caret;
    if (!keepGoal)
        FGoalX = -1;
    if (caretMoved)
        FHistory.closeRun();
    if (!changed)
        return;
    restartBlink();
    viewport()->update();
    tellInputMethod();
    announceSelection(caretMoved, selectionMoved);
    emit selectionChanged();
    if (caretMoved)
        emit cursorPositionChanged();
}

void TMemo::announceSelection(bool caretMoved, bool selectionMoved)
{
    if (!QAccessible::isActive())
        return;
    if (selectionMoved) {
        // No selection is told as an empty one at the caret.
        QAccessibleTextSelectionEvent event(this, int(SelStart()), int(SelStart() + SelLength()));
        event.setCursorPosition(int(CaretPosition()));
        QAccessible::updateAccessibility(&event);
    }
    if (caretMoved) {
        QAccessibleTextCursorEvent event(this, int(CaretPosition()));
        QAccessible::updateAccessibility(&event);
    }
}

void TMemo::moveCaret(std::size_t to, bool extend, bool keepGoal)
{
    select(extend ? FAnchor : to, to, keepGoal);
    ensureCaretVisible();
}

// The next and previous places the caret may stop at, by grapheme cluster
// (SkipCharacters) or by word, as Qt's layout of the segment knows them; a
// line break is stepped over whole.
std::size_t TMemo::nextStop(std::size_t position, QTextLayout::CursorMode mode)
{
    if (position >= FStore.size())
        return FStore.size();
    if (FStore.at(position) == '\r')
        return position + 2;
    TWrap::Segment segment = FWrap.segmentAt(position);
    std::size_t to = FWrap.positionOf(segment, FWrap.layout(segment).nextCursorPosition(FWrap.indexOf(segment, position), mode));
    // A word cut by a segment's end goes on in the next segment.
    while (mode == QTextLayout::SkipWords && to == segment.end && !segment.endsLine && cutsWord(to)) {
        FWrap.nextSegment(segment);
        to = FWrap.positionOf(segment, FWrap.layout(segment).nextCursorPosition(0, mode));
    }
    return to;
}

std::size_t TMemo::previousStop(std::size_t position, QTextLayout::CursorMode mode)
{
    if (position == 0)
        return 0;
    if (FStore.at(position - 1) == '\n')
        return position - 2;
    TWrap::Segment segment = FWrap.segmentAt(position);
    if (position == segment.start)
        FWrap.previousSegment(segment);
    std::size_t to =
        FWrap.positionOf(segment, FWrap.layout(segment).previousCursorPosition(FWrap.indexOf(segment, position), mode));
    while (mode == QTextLayout::SkipWords && to == segment.start && cutsWord(to)) {
        FWrap.previousSegment(segment);
        QTextLayout &layout = FWrap.layout(segment);
        to = FWrap.positionOf(segment, layout.previousCursorPosition(int(layout.text().size()), mode));
    }
    return to;
}

bool TMemo::cutsWord(std::size_t position) const
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    return position > 0 && position < FStore.size() && !isSpace(FStore.at(position - 1)) && !isSpace(FStore.at(position));
}

std::size_t TMemo::visualStop(std::size_t position, bool left)
{
    const TWrap::Segment segment = FWrap.segmentAt(position);
    QTextLayout &layout = FWrap.layout(segment);
    const int index = FWrap.indexOf(segment, position);
    const int to = left ? layout.leftCursorPosition(index) : layout.rightCursorPosition(index);
    if (to != index)
        return FWrap.positionOf(segment, to);
    // At the segment's edge on screen: on into the next or previous one in
    // the order the paragraph is read.
    const bool rightToLeft = layout.textOption().textDirection() == Qt::RightToLeft;
    return left == rightToLeft ? nextStop(position, QTextLayout::SkipCharacters)
                               : previousStop(position, QTextLayout::SkipCharacters);
}

std::size_t TMemo::previousCharacter(std::size_t position) const
{
    if (position == 0)
        return 0;
    if (FStore.at(position - 1) == '\n')
        return position - 2;
    --position;
    while (position > 0 && textcodec::isContinuationByte(FStore.at(position)))
        --position;
    return position;
}

std::pair<std::size_t, std::size_t> TMemo::wordAt(std::size_t position)
{
    const auto inSegment = [this](const TWrap::Segment &segment, std::size_t at) {
        const QString text = FWrap.layout(segment).text();
        const int index = FWrap.indexOf(segment, at);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
        finder.setPosition(index);
        qsizetype start = index;
        if (!(finder.isAtBoundary() && finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem)))
            start = qMax(qsizetype(0), finder.toPreviousBoundary());
        finder.setPosition(start);
        qsizetype end = finder.toNextBoundary();
        if (end < 0)
            end = text.size();
        return std::pair{FWrap.positionOf(segment, int(start)), FWrap.positionOf(segment, int(end))};
    };
    const TWrap::Segment segment = FWrap.segmentAt(position);
    auto [start, end] = inSegment(segment, position);
    // A word cut by segments is taken whole.
    for (TWrap::Segment before = segment; start == before.start && cutsWord(start);) {
        FWrap.previousSegment(before);
        start = inSegment(before, previousCharacter(start)).first;
    }
    for (TWrap::Segment after = segment; end == after.end && !after.endsLine && cutsWord(end);) {
        FWrap.nextSegment(after);
        end = inSegment(after, end).second;
    }
    return {start, end};
}

qreal TMemo::caretX()
{
    const TWrap::Line line = FWrap.lineAt(FCaret);
    return FWrap.textLine(line).cursorToX(FWrap.indexOf(line.segment, FCaret));
}

std::size_t TMemo::positionInLine(const TWrap::Line &line, qreal x)
{
    const QTextLine textLine = FWrap.textLine(line);
    const int index = textLine.xToCursor(x);
    const std::size_t position = FWrap.positionOf(line.segment, index);
    // A line wrapped inside the text ends where the next one starts; the
    // caret stays on this one.
    return std::min(position, FWrap.lineEnd(line));
}

std::size_t TMemo::verticalTarget(int lines)
{
    if (FGoalX < 0)
        FGoalX = caretX();
    TWrap::Line line = FWrap.lineAt(FCaret);
    for (int i = 0; i < std::abs(lines); ++i) {
        if (!(lines > 0 ? FWrap.nextLine(line) : FWrap.previousLine(line)))
            return i == 0 ? (lines > 0 ? FStore.size() : 0) : positionInLine(line, FGoalX);
    }
    return positionInLine(line, FGoalX);
}

// ---- The view --------------------------------------------------------------

void TMemo::snapTop()
{
    FTop = roundDown(std::min(FTop, FStore.size()));
    FTop = FWrap.lineStart(FWrap.lineAt(FTop));
}

int TMemo::visibleLines()
{
    const qreal spacing = QFontMetricsF(font()).lineSpacing();
    return std::max(1, int((viewport()->height() - 2 * kMargin) / std::max<qreal>(spacing, 1)));
}

std::optional<qreal> TMemo::lineTop(const TWrap::Line &target)
{
    TWrap::Line line = FWrap.lineAt(FTop);
    qreal y = kMargin;
    const int height = viewport()->height();
    while (y < height) {
        if (line == target)
            return y;
        y += lineHeight(line);
        if (!FWrap.nextLine(line))
            break;
    }
    return std::nullopt;
}

qreal TMemo::rowTop(const TWrap::Line &target)
{
    if (const std::optional<qreal> top = lineTop(target))
        return *top;
    // Rows a few pages away are laid out to place them exactly; farther
    // ones are not, and count one line spacing for each line break between,
    // which still puts them on the right side of the view.
    constexpr int kRowsPlaced = 200;
    const bool above = FWrap.lineStart(target) < FTop;
    TWrap::Line row = FWrap.lineAt(FTop);
    qreal y = kMargin;
    for (int i = 0; i < kRowsPlaced; ++i) {
        if (above) {
            if (!FWrap.previousLine(row))
                break;
            y -= lineHeight(row);
        } else {
            y += lineHeight(row);
            if (!FWrap.nextLine(row))
                break;
        }
        if (row == target)
            return y;
    }
    const std::size_t reached = FWrap.lineStart(row);
    const std::size_t wanted = FWrap.lineStart(target);
    const auto breaks = qreal(FStore.lineOf(std::max(reached, wanted)) - FStore.lineOf(std::min(reached, wanted)));
    const qreal spacing = std::max<qreal>(1, QFontMetricsF(font()).lineSpacing());
    const qreal distance = (breaks + 1) * spacing;
    return above ? y - distance : y + distance;
}

void TMemo::clampTop()
{
    // The last line may come up to the bottom, no further.
    TWrap::Line last = FWrap.lineAt(FStore.size());
    qreal room = viewport()->height() - 2 * kMargin - lineHeight(last);
    while (room > 0) {
        TWrap::Line above = last;
        if (!FWrap.previousLine(above) || lineHeight(above) > room)
            break;
        room -= lineHeight(above);
        last = above;
    }
    const std::size_t highestTop = FWrap.lineStart(last);
    if (FTop > highestTop)
        FTop = highestTop;
}

void TMemo::scrollLines(int lines)
{
    TWrap::Line top = FWrap.lineAt(FTop);
    for (int i = 0; i < std::abs(lines); ++i)
        if (!(lines > 0 ? FWrap.nextLine(top) : FWrap.previousLine(top)))
            break;
    const std::size_t before = FTop;
    FTop = FWrap.lineStart(top);
    if (lines > 0)
        clampTop();
    if (FTop != before) {
        viewport()->update();
        tellInputMethod();
    }
}

void TMemo::ensureCaretVisible()
{
    FWrap.trim();
    if (FWrap.reach(FCaret))
        snapTop();
    if (bringCaretIntoView())
        viewport()->update();
}

bool TMemo::bringCaretIntoView()
{
    const std::size_t before = FTop;
    const TWrap::Line caret = FWrap.lineAt(FCaret);
    const std::size_t caretLineStart = FWrap.lineStart(caret);
    if (caretLineStart < FTop) {
        FTop = caretLineStart;
        return true;
    }
    if (const std::optional<qreal> top = lineTop(caret); top && *top + lineHeight(caret) <= viewport()->height())
        return false;
    // Below the view: the caret's line becomes the last one that fits.
    TWrap::Line line = caret;
    qreal room = viewport()->height() - 2 * kMargin - lineHeight(line);
    while (room > 0) {
        TWrap::Line above = line;
        if (!FWrap.previousLine(above) || lineHeight(above) > room)
            break;
        room -= lineHeight(above);
        line = above;
    }
    FTop = FWrap.lineStart(line);
    return FTop != before;
}

// ---- Painting ---------------------------------------------------------------

void TMemo::settleView()
{
    // Rows shown near the index's frontier are wrapped from the paragraph's
    // start before they are drawn; farther ones are wrapped in the
    // background, and the view shows the grid's rows until then.
    std::optional<std::size_t> inexact;
    std::optional<bool> caretInView;
    for (int round = 0; round < 8; ++round) {
        TWrap::Line row = FWrap.lineAt(FTop);
        qreal y = kMargin - FWrap.textLine(row).y();
        TWrap::Segment segment = row.segment;
        bool moved = false;
        inexact.reset();
        while (y < viewport()->height()) {
            if (!FWrap.exactAt(segment.start)) {
                if (!caretInView)
                    caretInView = caretRowShown();
                if (FWrap.reach(segment.end)) {
                    moved = true;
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
        keepViewOnNewRows(caretInView.value_or(false));
    }
    FWrapTarget = inexact.value_or(0);
    if (!inexact)
        FWrapAhead.stop();
    else if (!FWrapAhead.isActive())
        FWrapAhead.start(0, this);
}

void TMemo::wrapAhead()
{
    using namespace std::chrono;
    const bool caretInView = caretRowShown();
    // A slice short enough that typing and scrolling meanwhile stay smooth.
    FWrap.advance(FWrapTarget, steady_clock::now() + milliseconds(3));
    if (FWrap.reachable(FWrapTarget)) {
        FWrapAhead.stop();
        FWrap.reach(FWrapTarget);
        keepViewOnNewRows(caretInView);
        viewport()->update();
    }
}

bool TMemo::caretRowShown()
{
    const std::optional<qreal> top = lineTop(FWrap.lineAt(FCaret));
    return top && *top < viewport()->height();
}

void TMemo::keepViewOnNewRows(bool caretInView)
{
    // The view stays where it was in the text, the last page full, and a
    // caret that was in view stays in view.
    snapTop();
    clampTop();
    if (caretInView)
        bringCaretIntoView();
}

void TMemo::paintEvent(QPaintEvent *event)
{
    FWrap.trim();
    settleView();
    QPainter painter(viewport());
    // The top row's segment is drawn whole; the rows above the top one must
    // not show in the margin above it, which stays blank as in Qt's boxes.
    const QRectF clip =
        QRectF(event->rect()).intersected(QRectF(0, kMargin, viewport()->width(), viewport()->height() - kMargin));
    painter.setClipRect(clip);
    painter.setPen(palette().color(QPalette::Text));
    painter.setFont(font());

    const TWrap::Line top = FWrap.lineAt(FTop);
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
            painter.fillRect(QRectF(x, y + last.y(), QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')),
                                    last.height()),
                             selected.background());
        }
        const bool caretHere = FCaret >= segment.start
                               && (FCaret < segment.end || (FCaret == segment.end && segment.endsLine));
        if (caretHere && caretShown) {
            const int index = FWrap.indexOf(segment, FCaret) + (FPreedit.isEmpty() ? 0 : FPreeditCursor);
            layout.drawCursor(&painter, origin, index, 1);
        }
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        y += last.y() + last.height();
        if (!FWrap.nextSegment(segment))
            break;
    }
    paintDropMark(painter);
}

void TMemo::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    FWrap.setWidth(viewport()->width() - 2 * kMargin);
    snapTop();
    clampTop();
    tellInputMethod();
}

void TMemo::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FWrap.setFont(font());
        snapTop();
        clampTop();
        viewport()->update();
        tellInputMethod();
    } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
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

void TMemo::tellInputMethod()
{
    if (FInputMethodToldPending)
        return;
    FInputMethodToldPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FInputMethodToldPending = false;
            if (QGuiApplication::focusObject() == this)
                QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
        },
        Qt::QueuedConnection);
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

// ---- Keyboard ---------------------------------------------------------------

TMemo::Key TMemo::keyFor(const QKeyEvent *event, bool *extend) const
{
    // The platform's own bindings, as every Qt text box reads them, so that
    // the memo answers the keys the pattern box beside it answers.
    struct Binding {
        QKeySequence::StandardKey standard;
        Key key;
        bool extend;
    };
    static constexpr Binding kBindings[] = {
        {QKeySequence::MoveToPreviousChar, Key::Left, false},
        {QKeySequence::MoveToNextChar, Key::Right, false},
        {QKeySequence::MoveToPreviousWord, Key::WordLeft, false},
        {QKeySequence::MoveToNextWord, Key::WordRight, false},
        {QKeySequence::MoveToPreviousLine, Key::Up, false},
        {QKeySequence::MoveToNextLine, Key::Down, false},
        {QKeySequence::MoveToStartOfLine, Key::Home, false},
        {QKeySequence::MoveToEndOfLine, Key::End, false},
        {QKeySequence::MoveToStartOfBlock, Key::LineStart, false},
        {QKeySequence::MoveToEndOfBlock, Key::LineEnd, false},
        {QKeySequence::MoveToStartOfDocument, Key::DocumentStart, false},
        {QKeySequence::MoveToEndOfDocument, Key::DocumentEnd, false},
        {QKeySequence::MoveToPreviousPage, Key::PageUp, false},
        {QKeySequence::MoveToNextPage, Key::PageDown, false},
        {QKeySequence::SelectPreviousChar, Key::Left, true},
        {QKeySequence::SelectNextChar, Key::Right, true},
        {QKeySequence::SelectPreviousWord, Key::WordLeft, true},
        {QKeySequence::SelectNextWord, Key::WordRight, true},
        {QKeySequence::SelectPreviousLine, Key::Up, true},
        {QKeySequence::SelectNextLine, Key::Down, true},
        {QKeySequence::SelectStartOfLine, Key::Home, true},
        {QKeySequence::SelectEndOfLine, Key::End, true},
        {QKeySequence::SelectStartOfBlock, Key::LineStart, true},
        {QKeySequence::SelectEndOfBlock, Key::LineEnd, true},
        {QKeySequence::SelectStartOfDocument, Key::DocumentStart, true},
        {QKeySequence::SelectEndOfDocument, Key::DocumentEnd, true},
        {QKeySequence::SelectPreviousPage, Key::PageUp, true},
        {QKeySequence::SelectNextPage, Key::PageDown, true},
        {QKeySequence::SelectAll, Key::SelectAll, false},
        {QKeySequence::Backspace, Key::Backspace, false},
        {QKeySequence::Delete, Key::Delete, false},
        {QKeySequence::DeleteStartOfWord, Key::DeleteWordBack, false},
        {QKeySequence::DeleteEndOfWord, Key::DeleteWordForward, false},
        {QKeySequence::DeleteEndOfLine, Key::DeleteLineEnd, false},
        {QKeySequence::Undo, Key::Undo, false},
        {QKeySequence::Redo, Key::Redo, false},
        {QKeySequence::Cut, Key::Cut, false},
        {QKeySequence::Copy, Key::Copy, false},
        {QKeySequence::Paste, Key::Paste, false},
        // Both kinds of break are a CR LF here: the text knows no other.
        {QKeySequence::InsertParagraphSeparator, Key::NewLine, false},
        {QKeySequence::InsertLineSeparator, Key::NewLine, false},
    };
    if (extend)
        *extend = false;
    for (const Binding &binding : kBindings) {
        if (event->matches(binding.standard)) {
            if (extend)
                *extend = binding.extend;
            return binding.key;
        }
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const bool command = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Keys no binding names, taken as Qt's own boxes take them.
    if (event->key() == Qt::Key_Tab)
        return mods == Qt::NoModifier ? Key::Tab : Key::None;
    if (event->key() == Qt::Key_Backspace)
        return command ? Key::None : Key::Backspace;
    if (command)
        return Key::None;
    const QString text = event->text();
    if (text.isEmpty())
        return Key::None;
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return Key::None;
    return Key::Text;
}

bool TMemo::handleKey(QKeyEvent *event)
{
    bool extend = false;
    const Key key = keyFor(event, &extend);
    switch (key) {
    case Key::None: return false;
    case Key::Left:
        if (FAnchor != FCaret && !extend)
            moveCaret(selectionFrom(), false);
        else
            moveCaret(visualStop(FCaret, true), extend);
        break;
    case Key::Right:
        if (FAnchor != FCaret && !extend)
            moveCaret(selectionTo(), false);
        else
            moveCaret(visualStop(FCaret, false), extend);
        break;
    case Key::WordLeft: moveCaret(previousStop(FCaret, QTextLayout::SkipWords), extend); break;
    case Key::WordRight: moveCaret(nextStop(FCaret, QTextLayout::SkipWords), extend); break;
    case Key::Up: moveCaret(verticalTarget(-1), extend, true); break;
    case Key::Down: moveCaret(verticalTarget(1), extend, true); break;
    case Key::Home: moveCaret(FWrap.lineStart(FWrap.lineAt(FCaret)), extend); break;
    case Key::End: moveCaret(FWrap.lineEnd(FWrap.lineAt(FCaret)), extend); break;
    case Key::LineStart: moveCaret(FStore.lineStart(FStore.lineOf(FCaret)), extend); break;
    case Key::LineEnd: moveCaret(FStore.lineEnd(FStore.lineOf(FCaret)), extend); break;
    case Key::DocumentStart: moveCaret(0, extend); break;
    case Key::DocumentEnd: moveCaret(FStore.size(), extend); break;
    case Key::PageUp:
    case Key::PageDown: {
        const int lines = visibleLines() * (key == Key::PageDown ? 1 : -1);
        const std::size_t target = verticalTarget(lines);
        scrollLines(lines);
        moveCaret(target, extend, true);
        break;
    }
    case Key::SelectAll: SelectAll(); break;
    case Key::Backspace:
        if (FAnchor != FCaret)
            DeleteSelection();
        else if (FCaret > 0)
            replace(previousCharacter(FCaret), FCaret, {}, EditKind::Backspace);
        break;
    case Key::Delete:
        if (FAnchor != FCaret)
            DeleteSelection();
        else if (FCaret < FStore.size())
            replace(FCaret, nextStop(FCaret, QTextLayout::SkipCharacters), {}, EditKind::Delete);
        break;
    case Key::DeleteWordBack:
        if (FAnchor != FCaret)
            DeleteSelection();
        else if (FCaret > 0)
            replace(previousStop(FCaret, QTextLayout::SkipWords), FCaret, {}, EditKind::Backspace);
        break;
    case Key::DeleteWordForward:
        if (FAnchor != FCaret)
            DeleteSelection();
        else if (FCaret < FStore.size())
            replace(FCaret, nextStop(FCaret, QTextLayout::SkipWords), {}, EditKind::Delete);
        break;
    case Key::DeleteLineEnd: {
        // As in Qt's multi-line box: from the anchor to the end of the
        // caret's line, its break kept.
        const std::size_t end = FStore.lineEnd(FStore.lineOf(FCaret));
        if (FAnchor != end)
            replace(std::min(FAnchor, end), std::max(FAnchor, end), {}, EditKind::Delete);
        break;
    }
    case Key::Undo: Undo(); break;
    case Key::Redo: Redo(); break;
    case Key::Cut: Cut(); break;
    case Key::Copy: Copy(); break;
    case Key::Paste: Paste(); break;
    case Key::NewLine: insertText(QStringLiteral("\r\n"), EditKind::Typing); break;
    case Key::Tab: insertText(QStringLiteral("\t"), EditKind::Typing); break;
    case Key::Text: insertText(event->text(), EditKind::Typing); break;
    }
    if (extend || key == Key::SelectAll)
        updatePrimarySelection();
    return true;
}

bool TMemo::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (keyFor(key) != Key::None) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Tab inserts a tab here; Ctrl+Tab and Shift+Tab still move the focus.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && keyFor(key) == Key::Tab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    FClickUnit = ClickUnit::Character;
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && event->modifiers().testFlag(Qt::ControlModifier)) {
        focusNextPrevChild(event->key() == Qt::Key_Tab && !event->modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    if (handleKey(event))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

// ---- Mouse ------------------------------------------------------------------

qsizetype TMemo::PositionAt(const QPoint &point)
{
    TWrap::Line line = FWrap.lineAt(FTop);
    qreal y = kMargin;
    while (true) {
        const qreal height = lineHeight(line);
        TWrap::Line next = line;
        if (point.y() < y + height || !FWrap.nextLine(next))
            break;
        y += height;
        line = next;
    }
    return qsizetype(FStore.unitsBefore(positionInLine(line, point.x() - kMargin)));
}

QRect TMemo::CharacterRect(qsizetype position)
{
    const std::size_t at = roundDown(FStore.byteAt(std::size_t(qMax(qsizetype(0), position))));
    const TWrap::Line line = FWrap.lineAt(at);
    const qreal top = rowTop(line);
    const QTextLine textLine = FWrap.textLine(line);
    const int index = FWrap.indexOf(line.segment, at);
    const qreal x = textLine.cursorToX(index);
    const qreal next = at < FStore.size() && FStore.at(at) != '\r'
                           ? textLine.cursorToX(FWrap.indexOf(line.segment, nextStop(at, QTextLayout::SkipCharacters)))
                           : x + QFontMetricsF(font()).averageCharWidth();
    return QRectF(kMargin + std::min(x, next), top, std::max<qreal>(std::abs(next - x), 1), textLine.height())
        .toAlignedRect();
}

std::pair<qsizetype, qsizetype> TMemo::RowAt(qsizetype position)
{
    TWrap::Line row = FWrap.lineAt(roundDown(FStore.byteAt(std::size_t(qMax(qsizetype(0), position)))));
    const std::size_t start = FWrap.lineStart(row);
    const std::size_t end = FWrap.nextLine(row) ? FWrap.lineStart(row) : FStore.size();
    return {qsizetype(FStore.unitsBefore(start)), qsizetype(FStore.unitsBefore(end))};
}

void TMemo::mousePressEvent(QMouseEvent *event)
{
    // Text being composed is finished where it is before the caret moves.
    if (!FPreedit.isEmpty())
        QGuiApplication::inputMethod()->commit();
    const QPoint at = event->position().toPoint();
    const std::size_t position = FStore.byteAt(std::size_t(PositionAt(at)));
    if (event->button() == Qt::MiddleButton) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection()) {
            select(position, position);
            insertFromMimeData(clipboard->mimeData(QClipboard::Selection));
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
        FUnitSelection = lineWithBreakAt(position);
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
        extendByUnit(position);
        ensureCaretVisible();
        return;
    }
    FClickUnit = ClickUnit::Character;
    if (!shift && FAnchor != FCaret && position >= selectionFrom()
        && position < selectionTo()) {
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
    const std::size_t position = FStore.byteAt(std::size_t(PositionAt(FDoubleClickAt)));
    FUnitSelection = wordAt(position);
    FClickUnit = ClickUnit::Word;
    FSelecting = true;
    select(FUnitSelection.first, FUnitSelection.second);
    updatePrimarySelection();
}

void TMemo::mouseMoveEvent(QMouseEvent *event)
{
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
        moveCaret(FStore.byteAt(std::size_t(PositionAt(event->position().toPoint()))), false);
    }
    FSelecting = false;
}

void TMemo::wheelEvent(QWheelEvent *event)
{
    const qreal spacing = std::max<qreal>(1, QFontMetricsF(font()).lineSpacing());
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
        scrollLines(-lines);
    event->accept();
}

// ---- Context menu ---------------------------------------------------------

QMenu *TMemo::createStandardContextMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("memoContextMenu"));
    const bool hasSelection = FAnchor != FCaret;
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    const auto add = [&](const QString &text, const QKeySequence &keys, bool enabled, std::function<void()> run) {
        QAction *action = menu->addAction(text);
        action->setShortcut(keys);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    };
    add(tr("&Undo"), QKeySequence::Undo, CanUndo(), [this] { Undo(); });
    add(tr("&Redo"), QKeySequence::Redo, CanRedo(), [this] { Redo(); });
    menu->addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, hasSelection, [this] { Cut(); });
    add(tr("&Copy"), QKeySequence::Copy, hasSelection, [this] { Copy(); });
    add(tr("&Paste"), QKeySequence::Paste, !mimetext::text(clipboard).isEmpty(),
        [this] { Paste(); });
    add(tr("Delete"), QKeySequence(), hasSelection, [this] { DeleteSelection(); });
    menu->addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, SelLength() < TextLength(), [this] { SelectAll(); });
    return menu;
}

void TMemo::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// ---- Input methods ----------------------------------------------------------

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            const qsizetype caret = CaretPosition();
            const qsizetype from = qMax(qsizetype(0), caret + event->replacementStart());
            SetSelection(from, from + event->replacementLength());
        }
        insertText(event->commitString(), EditKind::Typing);
    }
    FPreedit = event->preeditString();
    FPreeditCursor = int(FPreedit.size());
    FPreeditCaretShown = true;
    QList<QTextLayout::FormatRange> formats;
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            FPreeditCursor = attribute.start;
            FPreeditCaretShown = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid())
                formats.append({attribute.start, attribute.length, format});
        }
    }
    FWrap.setPreedit(FCaret, FPreedit, formats);
    tellInputMethod();
    viewport()->update();
    event->accept();
}

QRect TMemo::caretRect()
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
    QRect rect = QRectF(kMargin + row.cursorToX(index), rowTop({segment, row.lineNumber()}), 1, row.height())
                     .toAlignedRect();
    rect.setWidth(1);
    return rect;
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto *self = const_cast<TMemo *>(this);
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    case Qt::ImFont: return font();
    case Qt::ImCursorRectangle: return self->caretRect().translated(viewport()->pos());
    // The caret's segment stands for the text around it: bounded however
    // long the line.
    case Qt::ImCursorPosition: {
        const TWrap::Segment segment = FWrap.segmentAt(FCaret);
        return FWrap.indexOf(segment, FCaret);
    }
    case Qt::ImAnchorPosition: {
        const TWrap::Segment segment = FWrap.segmentAt(FCaret);
        return FWrap.indexOf(segment, std::clamp(FAnchor, segment.start, segment.end));
    }
    case Qt::ImSurroundingText: {
        const TWrap::Segment segment = FWrap.segmentAt(FCaret);
        return FStore.text(segment.start, segment.end);
    }
    case Qt::ImCurrentSelection: return SelectedText();
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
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

void TMemo::dragEnterEvent(QDragEnterEvent *event)
{
    if (mimetext::offersText(event->mimeData()) || event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMemo::dragMoveEvent(QDragMoveEvent *event)
{
    if (!(mimetext::offersText(event->mimeData()) || event->mimeData()->hasUrls()))
        return;
    event->acceptProposedAction();
    const QPoint at = event->position().toPoint();
    showDropMark(roundDown(positionNear(at)));
    autoScrollFor(at, true);
}

void TMemo::dragLeaveEvent(QDragLeaveEvent *event)
{
    stopAutoScroll();
    showDropMark(std::nullopt);
    event->accept();
}

void TMemo::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    showDropMark(std::nullopt);
    const QMimeData *mime = event->mimeData();
    std::size_t position = FStore.byteAt(std::size_t(PositionAt(event->position().toPoint())));
    if (mime->hasUrls() && !mime->urls().isEmpty() && mime->urls().first().isLocalFile()) {
        if (insertDroppedFile(mime->urls().first().toLocalFile(), position)) {
            event->acceptProposedAction();
        } else {
            // The source learns that nothing was taken.
            event->setDropAction(Qt::IgnoreAction);
            event->ignore();
        }
        return;
    }
    const QString text = mimetext::text(mime);
    if (text.isEmpty())
        return;
    if (event->source() == this && event->dropAction() == Qt::MoveAction) {
        const std::size_t from = selectionFrom();
        const std::size_t to = selectionTo();
        if (position >= from && position <= to) {
            event->ignore();
            FDropCaret = FCaret;
            return;
        }
        // Removing first moves a later drop point back by what left; the
        // removal and the insertion below are one step to undo.
        FHistory.beginGroup();
        replace(from, to, {});
        if (position > to)
            position -= to - from;
        FDropCaret = position;
        event->setDropAction(Qt::CopyAction); // the source has nothing left to delete
    }
    select(position, position);
    insertText(text);
    FHistory.endGroup();
    select(position, FCaret);
    event->accept();
}

bool TMemo::insertDroppedFile(const QString &path, std::size_t position)
{
    const auto refuse = [&](const QString &why) {
        QMessageBox::warning(this, tr("Dropped file"), tr("\"%1\" was not inserted: %2").arg(QFileInfo(path).fileName(), why));
        return false;
    };
    const droppedfile::TContents contents = droppedfile::read(path, kLargestDroppedFile);
    if (!contents.refusal.isEmpty())
        return refuse(contents.refusal);
    const QByteArray &bytes = contents.bytes;
    // A NUL byte does not occur in text files; binary files have many.
    if (bytes.contains('\0'))
        return refuse(tr("it is not a text file."));
    select(position, position);
    insertText(QString::fromUtf8(bytes));
    return true;
}
