/*
 * Presents the memo to assistive technology through Qt's accessibility interfaces. Queries and
 * edits are passed to the widget's public functions, with offsets in UTF-16 units, and points and
 * boxes are converted between screen and viewport coordinates on the way. Line queries go through
 * row, which answers with the visual row as wrapped; its offsets of -1 tell textBeforeOffset and
 * textAfterOffset that there is no such row.
 */
#include "MemoAccessible.h"

#include "Memo.h"

#include <QAbstractScrollArea>
#include <QFontInfo>

TMemoAccessible::TMemoAccessible(TMemo *memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

TMemo *TMemoAccessible::memo() const
{
    // The unchecked cast holds because the constructor accepts nothing but a TMemo.
    return static_cast<TMemo *>(widget());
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
    // Replaces the whole range instead of calling SetText, which would clear the undo history.
    if (t == QAccessible::Value)
        memo()->ReplaceRange(0, memo()->TextLength(), text);
    else
        QAccessibleWidget::setText(t, text);
}

void TMemoAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // The memo has a single selection, so an index other than 0 gets the same empty 0, 0 as no
    // selection.
    if (selectionIndex != 0 || memo()->SelLength() == 0)
        return;
    *startOffset = int(memo()->SelStart());
    *endOffset = int(memo()->SelStart() + memo()->SelLength());
}

int TMemoAccessible::selectionCount() const
{
    return memo()->SelLength() > 0 ? 1 : 0;
}

void TMemoAccessible::addSelection(int startOffset, int endOffset)
{
    // With room for one selection, adding one replaces the current one.
    setSelection(0, startOffset, endOffset);
}

void TMemoAccessible::removeSelection(int selectionIndex)
{
    // Collapses the selection onto the caret; the text stays.
    if (selectionIndex == 0)
        memo()->SetSelection(memo()->CaretPosition(), memo()->CaretPosition());
}

void TMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The start becomes the anchor and the end the caret.
    if (selectionIndex == 0)
        memo()->SetSelection(startOffset, endOffset);
}

int TMemoAccessible::cursorPosition() const
{
    return int(memo()->CaretPosition());
}

void TMemoAccessible::setCursorPosition(int position)
{
    memo()->SetSelection(position, position);
}

QString TMemoAccessible::text(int startOffset, int endOffset) const
{
    return memo()->TextRange(startOffset, endOffset);
}

int TMemoAccessible::characterCount() const
{
    return int(memo()->TextLength());
}

QRect TMemoAccessible::characterRect(int offset) const
{
    // CharacterRect answers in viewport coordinates: with the viewport's origin at (300, 200) on
    // screen, a box at (10, 20) moves to (310, 220).
    return memo()->CharacterRect(offset).translated(memo()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int TMemoAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = memo()->viewport()->mapFromGlobal(point);
    // Tested before asking for a position, so that a point on the frame or a scroll bar gives -1
    // and not some nearby character.
    if (!memo()->viewport()->rect().contains(local))
        return -1;
    return int(memo()->PositionAt(local));
}

void TMemoAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The start goes last, so the caret ends there; any earlier selection is dropped.
    memo()->SetSelection(endIndex, endIndex);
    memo()->SetSelection(startIndex, startIndex);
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

QString TMemoAccessible::row(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    // An offset equal to the length is valid and gives the last row. Outside the text both offsets
    // stay -1, which the callers rely on.
    if (offset < 0 || offset > characterCount())
        return {};
    const auto [start, end] = memo()->RowUnitsAt(offset);
    *startOffset = int(start);
    *endOffset = int(end);
    return memo()->TextRange(start, end);
}

QString TMemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                      int *endOffset) const
{
    // Only lines depend on the wrapping, so Qt's default handles the other boundaries.
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    return row(offset, startOffset, endOffset);
}

QString TMemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                          int *endOffset) const
{
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
    row(offset, startOffset, endOffset);
    if (*startOffset <= 0) {
        *startOffset = *endOffset = -1;
        return {};
    }
    // Rows adjoin, so the unit before this row's start lies in the previous one: with rows 0..5
    // and 5..9, offset 7 finds start 5, and unit 4 gives 0..5.
    return row(*startOffset - 1, startOffset, endOffset);
}

QString TMemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                         int *endOffset) const
{
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
    row(offset, startOffset, endOffset);
    // Saved now because the next call to row overwrites it.
    const int start = *startOffset;
    // The last row ends at the text's end, where the row after it is the
    // same one, unless the text ends in a line break.
    const QString after = *endOffset < 0 ? QString() : row(*endOffset, startOffset, endOffset);
    // Also catches an offset outside the text, where both starts are -1. For "ab" plus CR LF,
    // offset 0 gives row 0..4 and then the empty row 4..4, whose start differs, so it is returned.
    if (*startOffset == start) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return after;
}

void TMemoAccessible::deleteText(int startOffset, int endOffset)
{
    memo()->ReplaceRange(startOffset, endOffset, QString());
}

void TMemoAccessible::insertText(int offset, const QString &text)
{
    // An empty range takes nothing out, so this only inserts.
    memo()->ReplaceRange(offset, offset, text);
}

void TMemoAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    memo()->ReplaceRange(startOffset, endOffset, text);
}
