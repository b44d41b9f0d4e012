#include "MemoAccessible.h"

#include "Memo.h"

#include <QAbstractScrollArea>
#include <QFontInfo>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>

void memoaccessible::announceChange(QObject *memo, const TEditControl &control, const TTextChange &change)
{
    if (!QAccessible::isActive())
        return;
    const auto at = int(control.store().unitsBefore(change.from));
    if (change.kind == TTextChange::Kind::Reset) {
        QAccessibleTextUpdateEvent update(memo, 0, change.removedText, control.Text());
        QAccessible::updateAccessibility(&update);
        return;
    }
    if (change.removedUnits > 0) {
        QAccessibleTextRemoveEvent event(memo, at, change.removedText);
        QAccessible::updateAccessibility(&event);
    }
    if (change.insertedBytes > 0) {
        QAccessibleTextInsertEvent event(memo, at,
                                         control.store().text(change.from, change.from + change.insertedBytes));
        QAccessible::updateAccessibility(&event);
    }
    QAccessibleTextCursorEvent cursor(memo, int(control.CaretPosition()));
    QAccessible::updateAccessibility(&cursor);
}

void memoaccessible::announceSelection(QObject *memo, const TEditControl &control, bool caretMoved, bool selectionMoved)
{
    if (!QAccessible::isActive())
        return;
    if (selectionMoved) {
        // No selection is told as an empty one at the caret.
        const auto start = int(control.SelStart());
        QAccessibleTextSelectionEvent event(memo, start, start + int(control.SelLength()));
        event.setCursorPosition(int(control.CaretPosition()));
        QAccessible::updateAccessibility(&event);
    }
    if (caretMoved) {
        QAccessibleTextCursorEvent event(memo, int(control.CaretPosition()));
        QAccessible::updateAccessibility(&event);
    }
}

TMemoAccessible::TMemoAccessible(TMemo *memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

TMemo *TMemoAccessible::memo() const
{
    // The unchecked cast holds because the constructor accepts nothing but a TMemo.
    return static_cast<TMemo *>(widget());
}

TEditControl &TMemoAccessible::control() const
{
    return memo()->control();
}

void *TMemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The result travels as void *, so the cast to the exact interface has to happen here; a plain
    // this could point at the wrong base subobject.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TMemoAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

QString TMemoAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return memo()->Text();
    return QAccessibleWidget::text(t);
}

void TMemoAccessible::setText(QAccessible::Text t, const QString &text)
{
    if (t == QAccessible::Value)
        control().ReplaceRange(0, control().TextLength(), text);
    else
        QAccessibleWidget::setText(t, text);
}

void TMemoAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || control().SelLength() == 0)
        return;
    *startOffset = int(control().SelStart());
    *endOffset = int(control().SelStart() + control().SelLength());
}

int TMemoAccessible::selectionCount() const
{
    return control().SelLength() > 0 ? 1 : 0;
}

void TMemoAccessible::addSelection(int startOffset, int endOffset)
{
    // With room for one selection, adding one replaces the current one.
    setSelection(0, startOffset, endOffset);
}

void TMemoAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        control().SetSelection(control().CaretPosition(), control().CaretPosition());
}

void TMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        control().SetSelection(startOffset, endOffset);
}

int TMemoAccessible::cursorPosition() const
{
    return int(control().CaretPosition());
}

void TMemoAccessible::setCursorPosition(int position)
{
    control().SetSelection(position, position);
}

QString TMemoAccessible::text(int startOffset, int endOffset) const
{
    return control().TextRange(startOffset, endOffset);
}

int TMemoAccessible::characterCount() const
{
    // The interface counts in int; a longer text is read as far as that goes.
    return int(std::min(control().TextLength(), qsizetype(std::numeric_limits<int>::max())));
}

QRect TMemoAccessible::characterRect(int offset) const
{
    return control().CharacterRect(offset).translated(memo()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int TMemoAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = memo()->viewport()->mapFromGlobal(point);
    if (!memo()->viewport()->rect().contains(local))
        return -1;
    return int(control().PositionAt(local));
}

void TMemoAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    control().SetSelection(endIndex, endIndex);
    control().SetSelection(startIndex, startIndex);
}

QString TMemoAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One font for the whole text.
    *startOffset = 0;
    *endOffset = characterCount();
    // The offset just past the last character is accepted, since the caret can stand there.
    if (offset < 0 || offset > *endOffset) {
        *startOffset = *endOffset = -1;
        return {};
    }
    const QFont font = memo()->font();
    // Family and size come from the font actually in use, which may differ from the one requested;
    // weight and style come from the request.
    const QFontInfo info(font);
    const QColor color = memo()->palette().color(QPalette::Text);
    return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-weight:%3;font-style:%4;color:rgb(%5,%6,%7);")
        .arg(info.family())
        .arg(info.pointSizeF())
        .arg(font.weight() >= QFont::Bold ? QStringLiteral("bold") : QStringLiteral("normal"))
        .arg(font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"))
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue());
}

namespace {

// A sentence or a word is looked for this far either side of the offset, so
// that a request in a paragraph of many megabytes costs what one in a short
// one does; an item longer than that is cut at the window's edge.
constexpr qsizetype kItemWindow = qsizetype(1) << 14;

// The item of a kind (grapheme cluster, word, sentence) that holds offset in
// text, at its end the last one: the same spans Qt's own box gives. The
// finder only ever moves toward an end of the text, so this always ends.
std::pair<qsizetype, qsizetype> itemAround(const QString &text, qsizetype offset,
                                           QTextBoundaryFinder::BoundaryType type)
{
    if (text.isEmpty())
        return {0, 0};
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(std::clamp(offset, qsizetype(0), text.size() - 1));
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    const qsizetype start = finder.position();
    const qsizetype end = finder.toNextBoundary();
    return {start, end < 0 ? text.size() : end};
}

} // namespace

TMemoAccessible::TSpan TMemoAccessible::spanAt(int offset, QAccessible::TextBoundaryType type) const
{
    const int count = characterCount();
    // -1 stands for the text's end, as in Qt's own interfaces.
    if (offset == -1)
        offset = count;
    if (offset < 0 || offset > count)
        return {};
    if (type == QAccessible::NoBoundary)
        return {0, count};
    if (type == QAccessible::LineBoundary) {
        const auto [start, end] = control().RowUnitsAt(offset);
        return {int(start), int(end)};
    }
    const TEditControl::TLineUnits line = control().LineUnitsAt(offset);
    if (type == QAccessible::ParagraphBoundary)
        return {int(line.start), int(line.next)};
    if (type == QAccessible::CharBoundary && offset >= line.end)
        return offset >= count ? TSpan{count, count} : TSpan{int(line.end), int(line.next)};
    // Words and sentences end at the line's break, as in Qt's box; an
    // offset on the break stands for the end of its line's text.
    const qsizetype at = std::min(qsizetype(offset), line.end);
    const qsizetype from = std::max(line.start, at - kItemWindow);
    const qsizetype to = std::min(line.end, at + kItemWindow);
    const QTextBoundaryFinder::BoundaryType kind = type == QAccessible::CharBoundary ? QTextBoundaryFinder::Grapheme
                                                   : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                                       : QTextBoundaryFinder::Sentence;
    const auto [start, end] = itemAround(control().TextRange(from, to), at - from, kind);
    return {int(from + start), int(from + end)};
}

QString TMemoAccessible::answer(TSpan span, int *startOffset, int *endOffset) const
{
    *startOffset = span.start;
    *endOffset = span.end;
    return span.valid() ? control().TextRange(span.start, span.end) : QString();
}

QString TMemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                      int *endOffset) const
{
    return answer(spanAt(offset, boundaryType), startOffset, endOffset);
}

QString TMemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                          int *endOffset) const
{
    const TSpan at = spanAt(offset, boundaryType);
    TSpan before;
    if (at.valid() && at.start > 0) {
        before = spanAt(at.start - 1, boundaryType);
        if (before.start >= at.start)
            before = {};
    }
    return answer(before, startOffset, endOffset);
}

QString TMemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                         int *endOffset) const
{
    const TSpan at = spanAt(offset, boundaryType);
    TSpan after;
    if (at.valid()) {
        int probe = at.end;
        // A word or a sentence that ends its line is followed by the next
        // line's first one, past the break.
        if (boundaryType == QAccessible::WordBoundary || boundaryType == QAccessible::SentenceBoundary) {
            const TEditControl::TLineUnits line = control().LineUnitsAt(probe);
            if (probe >= line.end && line.next > line.end)
                probe = int(line.next);
        }
        after = spanAt(probe, boundaryType);
        // At the text's end the item after the last is that item again
        // (unless the text ends in a line break, which an empty line follows).
        if (after.start <= at.start)
            after = {};
    }
    return answer(after, startOffset, endOffset);
}

void TMemoAccessible::deleteText(int startOffset, int endOffset)
{
    control().ReplaceRange(startOffset, endOffset, QString());
}

void TMemoAccessible::insertText(int offset, const QString &text)
{
    control().InsertAt(offset, text);
}

void TMemoAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    control().ReplaceRange(startOffset, endOffset, text);
}
