#include "Memo.h"

#include "DroppedFile.h"
#include "MemoAccessible.h"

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

// The space between the border and the text, as Qt's own text boxes leave.
constexpr int kMargin = 4;
constexpr int kWheelStep = 120;
constexpr int kLinesPerWheelStep = 3;

bool continuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

enum class TMemo::Key {
    None, Left, Right, WordLeft, WordRight, Up, Down, Home, End, DocumentStart, DocumentEnd, PageUp, PageDown,
    SelectAll, Backspace, Delete, DeleteWordBack, DeleteWordForward, Undo, Redo, Cut, Copy, Paste, NewLine, Tab,
    Text,
};

TMemo::TMemo(QWidget *parent) : QAbstractScrollArea(parent)
{
    memoaccessible::install();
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
    FUndo.clear();
    FRedo.clear();
    FMergeTyping = false;
    FPreedit.clear();
    FWrap.setPreedit(0, QString());
    FAnchor = FCaret = 0;
    FTop = 0;
    FGoalX = -1;
    FWrap.clear();
    viewport()->update();
    if (announce) {
        QAccessibleTextUpdateEvent update(this, 0, before, Text());
        QAccessible::updateAccessibility(&update);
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
        while (to < FStore.size() && continuationByte(FStore.at(to)))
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

void TMemo::replace(std::size_t from, std::size_t to, std::string_view bytes, bool typing)
{
    const bool announce = QAccessible::isActive();
    const QString removed = announce ? FStore.text(from, to) : QString();
    const std::size_t removedUnits = announce ? FStore.unitsBefore(to) - FStore.unitsBefore(from) : 0;

    Change change{from, bytes.size(), FStore.bytes(from, to), typing};
    FStore.remove(from, to - from);
    FStore.insert(from, bytes);
    FRedo.clear();
    if (typing && FMergeTyping && !FUndo.empty() && FUndo.back().typing && change.outOfStore.empty()
        && FUndo.back().position + FUndo.back().inStore == from)
        FUndo.back().inStore += bytes.size();
    else
        FUndo.push_back(std::move(change));
    FMergeTyping = typing;

    if (from < FTop)
        FTop = to <= FTop ? FTop - (to - from) + bytes.size() : from;
    FAnchor = FCaret = from + bytes.size();
    afterTextChange(from, to - from, removedUnits, removed, bytes.size());
}

void TMemo::afterTextChange(std::size_t from, std::size_t removedBytes, std::size_t removedUnits,
                            const QString &removed, std::size_t insertedBytes)
{
    FWrap.textChanged(from, removedBytes, insertedBytes);
    FGoalX = -1;
    snapTop();
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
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

void TMemo::insertText(const QString &text, bool typing)
{
    replace(selectionFrom(), selectionTo(), TTextStore::encode(text), typing);
}

void TMemo::swapChange(Change &change)
{
    const bool announce = QAccessible::isActive();
    const QString removed = announce ? FStore.text(change.position, change.position + change.inStore) : QString();
    const std::size_t removedUnits =
        announce ? FStore.unitsBefore(change.position + change.inStore) - FStore.unitsBefore(change.position) : 0;
    const std::size_t removedBytes = change.inStore;
    std::string taken = FStore.bytes(change.position, change.position + change.inStore);
    FStore.remove(change.position, change.inStore);
    FStore.insert(change.position, change.outOfStore);
    change.inStore = change.outOfStore.size();
    change.outOfStore = std::move(taken);
    change.typing = false;
    FMergeTyping = false;
    if (change.position < FTop)
        FTop = change.position;
    FAnchor = FCaret = change.position + change.inStore;
    afterTextChange(change.position, removedBytes, removedUnits, removed, change.inStore);
}

void TMemo::Undo()
{
    replayChange(FUndo, FRedo);
}

void TMemo::Redo()
{
    replayChange(FRedo, FUndo);
}

void TMemo::replayChange(std::vector<Change> &from, std::vector<Change> &to)
{
    if (from.empty())
        return;
    Change change = std::move(from.back());
    from.pop_back();
    swapChange(change);
    to.push_back(std::move(change));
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
    if (mime && mime->hasText() && !mime->text().isEmpty())
        insertText(mime->text());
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
    while (position > 0 && position < FStore.size() && continuationByte(FStore.at(position)))
        --position;
    if (position > 0 && position < FStore.size() && FStore.at(position) == '\n' && FStore.at(position - 1) == '\r')
        --position;
    return position;
}

std::size_t TMemo::roundUp(std::size_t position) const
{
    position = std::min(position, FStore.size());
    while (position < FStore.size() && continuationByte(FStore.at(position)))
        ++position;
    if (position > 0 && position < FStore.size() && FStore.at(position) == '\n' && FStore.at(position - 1) == '\r')
        ++position;
    return position;
}

void TMemo::select(std::size_t anchor, std::size_t caret, bool keepGoal)
{
    const bool changed = anchor != FAnchor || caret != FCaret;
    const bool caretMoved = caret != FCaret;
    FAnchor = anchor;
    FCaret = caret;
    if (!keepGoal)
        FGoalX = -1;
    FMergeTyping = FMergeTyping && !caretMoved;
    if (!changed)
        return;
    restartBlink();
    viewport()->update();
    if (QAccessible::isActive()) {
        if (FAnchor != FCaret) {
            QAccessibleTextSelectionEvent event(this, int(SelStart()), int(SelStart() + SelLength()));
            event.setCursorPosition(int(CaretPosition()));
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextCursorEvent event(this, int(CaretPosition()));
            QAccessible::updateAccessibility(&event);
        }
    }
    emit selectionChanged();
    if (caretMoved)
        emit cursorPositionChanged();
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
    const TWrap::Segment segment = FWrap.segmentAt(position);
    QTextLayout &layout = FWrap.layout(segment);
    const int index = FWrap.indexOf(segment, position);
    return FWrap.positionOf(segment, layout.nextCursorPosition(index, mode));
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
    QTextLayout &layout = FWrap.layout(segment);
    const int index = FWrap.indexOf(segment, position);
    return FWrap.positionOf(segment, layout.previousCursorPosition(index, mode));
}

std::size_t TMemo::previousCharacter(std::size_t position) const
{
    if (position == 0)
        return 0;
    if (FStore.at(position - 1) == '\n')
        return position - 2;
    --position;
    while (position > 0 && continuationByte(FStore.at(position)))
        --position;
    return position;
}

std::pair<std::size_t, std::size_t> TMemo::wordAt(std::size_t position)
{
    const TWrap::Segment segment = FWrap.segmentAt(position);
    const QString text = FWrap.layout(segment).text();
    const int index = FWrap.indexOf(segment, position);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(index);
    qsizetype start = index;
    if (!(finder.isAtBoundary() && finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem)))
        start = qMax(qsizetype(0), finder.toPreviousBoundary());
    finder.setPosition(start);
    qsizetype end = finder.toNextBoundary();
    if (end < 0)
        end = text.size();
    return {FWrap.positionOf(segment, int(start)), FWrap.positionOf(segment, int(end))};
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
    if (FTop != before)
        viewport()->update();
}

void TMemo::ensureCaretVisible()
{
    FWrap.trim();
    const TWrap::Line caret = FWrap.lineAt(FCaret);
    const std::size_t caretLineStart = FWrap.lineStart(caret);
    if (caretLineStart < FTop) {
        FTop = caretLineStart;
        viewport()->update();
        return;
    }
    if (const std::optional<qreal> top = lineTop(caret); top && *top + lineHeight(caret) <= viewport()->height())
        return;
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
    viewport()->update();
}

// ---- Painting ---------------------------------------------------------------

void TMemo::paintEvent(QPaintEvent *event)
{
    FWrap.trim();
    QPainter painter(viewport());
    const QRectF clip = event->rect();
    painter.setPen(palette().color(QPalette::Text));
    painter.setFont(font());

    const TWrap::Line top = FWrap.lineAt(FTop);
    TWrap::Segment segment = top.segment;
    // Where the segment's first line would be: the top line sits at the margin.
    qreal y = kMargin - FWrap.textLine(top).y();
    const std::size_t from = selectionFrom();
    const std::size_t to = selectionTo();
    const bool caretShown = hasFocus() && FCaretShown;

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
}

void TMemo::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    FWrap.setWidth(viewport()->width() - 2 * kMargin);
    snapTop();
}

void TMemo::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FWrap.setFont(font());
        snapTop();
        viewport()->update();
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

void TMemo::timerEvent(QTimerEvent *event)
{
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

TMemo::Key TMemo::keyFor(const QKeyEvent *event) const
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return Key::None;
    switch (event->key()) {
    case Qt::Key_Left: return ctrl ? Key::WordLeft : Key::Left;
    case Qt::Key_Right: return ctrl ? Key::WordRight : Key::Right;
    case Qt::Key_Up: return ctrl ? Key::None : Key::Up;
    case Qt::Key_Down: return ctrl ? Key::None : Key::Down;
    case Qt::Key_Home: return ctrl ? Key::DocumentStart : Key::Home;
    case Qt::Key_End: return ctrl ? Key::DocumentEnd : Key::End;
    case Qt::Key_PageUp: return ctrl ? Key::None : Key::PageUp;
    case Qt::Key_PageDown: return ctrl ? Key::None : Key::PageDown;
    case Qt::Key_Backspace: return ctrl ? Key::DeleteWordBack : Key::Backspace;
    case Qt::Key_Delete: return ctrl ? (shift ? Key::None : Key::DeleteWordForward) : (shift ? Key::Cut : Key::Delete);
    case Qt::Key_Insert: return ctrl && !shift ? Key::Copy : shift && !ctrl ? Key::Paste : Key::None;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ctrl ? Key::None : Key::NewLine;
    case Qt::Key_Tab: return mods == Qt::NoModifier ? Key::Tab : Key::None;
    case Qt::Key_A: if (ctrl) return shift ? Key::None : Key::SelectAll; break;
    case Qt::Key_Z: if (ctrl) return shift ? Key::Redo : Key::Undo; break;
    case Qt::Key_Y: if (ctrl) return shift ? Key::None : Key::Redo; break;
    case Qt::Key_X: if (ctrl) return shift ? Key::None : Key::Cut; break;
    case Qt::Key_C: if (ctrl) return shift ? Key::None : Key::Copy; break;
    case Qt::Key_V: if (ctrl) return shift ? Key::None : Key::Paste; break;
    default: break;
    }
    if (ctrl)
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
    const Key key = keyFor(event);
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    switch (key) {
    case Key::None: return false;
    case Key::Left:
        if (FAnchor != FCaret && !extend)
            moveCaret(selectionFrom(), false);
        else
            moveCaret(previousStop(FCaret, QTextLayout::SkipCharacters), extend);
        break;
    case Key::Right:
        if (FAnchor != FCaret && !extend)
            moveCaret(selectionTo(), false);
        else
            moveCaret(nextStop(FCaret, QTextLayout::SkipCharacters), extend);
        break;
    case Key::WordLeft: moveCaret(previousStop(FCaret, QTextLayout::SkipWords), extend); break;
    case Key::WordRight: moveCaret(nextStop(FCaret, QTextLayout::SkipWords), extend); break;
    case Key::Up: moveCaret(verticalTarget(-1), extend, true); break;
    case Key::Down: moveCaret(verticalTarget(1), extend, true); break;
    case Key::Home: moveCaret(FWrap.lineStart(FWrap.lineAt(FCaret)), extend); break;
    case Key::End: moveCaret(FWrap.lineEnd(FWrap.lineAt(FCaret)), extend); break;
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
            replace(previousCharacter(FCaret), FCaret, {});
        break;
    case Key::Delete:
        if (FAnchor != FCaret)
            DeleteSelection();
        else if (FCaret < FStore.size())
            replace(FCaret, nextStop(FCaret, QTextLayout::SkipCharacters), {});
        break;
    case Key::DeleteWordBack:
        if (FAnchor != FCaret)
            DeleteSelection();
        else if (FCaret > 0)
            replace(previousStop(FCaret, QTextLayout::SkipWords), FCaret, {});
        break;
    case Key::DeleteWordForward:
        if (FAnchor != FCaret)
            DeleteSelection();
        else if (FCaret < FStore.size())
            replace(FCaret, nextStop(FCaret, QTextLayout::SkipWords), {});
        break;
    case Key::Undo: Undo(); break;
    case Key::Redo: Redo(); break;
    case Key::Cut: Cut(); break;
    case Key::Copy: Copy(); break;
    case Key::Paste: Paste(); break;
    case Key::NewLine: insertText(QStringLiteral("\r\n"), true); break;
    case Key::Tab: insertText(QStringLiteral("\t"), true); break;
    case Key::Text: insertText(event->text(), true); break;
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
    const std::optional<qreal> top = lineTop(line);
    if (!top)
        return {};
    const QTextLine textLine = FWrap.textLine(line);
    const int index = FWrap.indexOf(line.segment, at);
    const qreal x = textLine.cursorToX(index);
    const qreal next = at < FStore.size() && FStore.at(at) != '\r'
                           ? textLine.cursorToX(FWrap.indexOf(line.segment, nextStop(at, QTextLayout::SkipCharacters)))
                           : x + QFontMetricsF(font()).averageCharWidth();
    return QRectF(kMargin + std::min(x, next), *top, std::max<qreal>(std::abs(next - x), 1), textLine.height())
        .toAlignedRect();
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
        const std::size_t line = FStore.lineOf(position);
        FUnitSelection = {FStore.lineStart(line), FStore.lineEnd(line)};
        FByUnit = true;
        FSelecting = true;
        select(FUnitSelection.first, FUnitSelection.second);
        return;
    }
    FByUnit = false;
    if (!event->modifiers().testFlag(Qt::ShiftModifier) && FAnchor != FCaret && position >= selectionFrom()
        && position < selectionTo()) {
        FDragPending = true; // a press inside the selection may start a drag
        return;
    }
    FSelecting = true;
    moveCaret(position, event->modifiers().testFlag(Qt::ShiftModifier));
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
    FByUnit = true;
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
    const std::size_t position = FStore.byteAt(std::size_t(PositionAt(at)));
    if (at.y() < 0)
        scrollLines(-1);
    else if (at.y() > viewport()->height())
        scrollLines(1);
    if (FByUnit) {
        // Grows by whole words or lines, keeping the one first clicked.
        std::pair<std::size_t, std::size_t> unit{position, position};
        if (FUnitSelection.second - FUnitSelection.first > 0) {
            const bool lines = FStore.lineOf(FUnitSelection.first) == FStore.lineOf(FUnitSelection.second)
                               && FUnitSelection.first == FStore.lineStart(FStore.lineOf(FUnitSelection.first))
                               && FUnitSelection.second == FStore.lineEnd(FStore.lineOf(FUnitSelection.first));
            unit = lines ? std::pair{FStore.lineStart(FStore.lineOf(position)), FStore.lineEnd(FStore.lineOf(position))}
                         : wordAt(position);
        }
        if (position < FUnitSelection.first)
            select(FUnitSelection.second, unit.first);
        else
            select(FUnitSelection.first, std::max(unit.second, FUnitSelection.second));
    } else {
        select(FAnchor, position);
    }
    ensureCaretVisible();
}

void TMemo::mouseReleaseEvent(QMouseEvent *event)
{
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
    add(tr("&Paste"), QKeySequence::Paste, clipboard && clipboard->hasText() && !clipboard->text().isEmpty(),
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
        insertText(event->commitString(), true);
    }
    FPreedit = event->preeditString();
    FPreeditCursor = int(FPreedit.size());
    for (const QInputMethodEvent::Attribute &attribute : event->attributes())
        if (attribute.type == QInputMethodEvent::Cursor)
            FPreeditCursor = attribute.start;
    FWrap.setPreedit(FCaret, FPreedit);
    viewport()->update();
    event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto *self = const_cast<TMemo *>(this);
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    case Qt::ImFont: return font();
    case Qt::ImCursorRectangle: {
        QRect rect = self->CharacterRect(CaretPosition());
        rect.setWidth(1);
        return rect.translated(viewport()->pos());
    }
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
    if (event->mimeData()->hasText() || event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMemo::dragMoveEvent(QDragMoveEvent *event)
{
    if (!(event->mimeData()->hasText() || event->mimeData()->hasUrls()))
        return;
    event->acceptProposedAction();
}

void TMemo::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void TMemo::dropEvent(QDropEvent *event)
{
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
    if (!mime->hasText())
        return;
    const QString text = mime->text();
    if (event->source() == this && event->dropAction() == Qt::MoveAction) {
        const std::size_t from = selectionFrom();
        const std::size_t to = selectionTo();
        if (position >= from && position <= to) {
            event->ignore();
            FDropCaret = FCaret;
            return;
        }
        // Removing first moves a later drop point back by what left.
        replace(from, to, {});
        if (position > to)
            position -= to - from;
        FDropCaret = position;
        event->setDropAction(Qt::CopyAction); // the source has nothing left to delete
    }
    select(position, position);
    insertText(text);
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
