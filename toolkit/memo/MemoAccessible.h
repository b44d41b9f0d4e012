// TMemoAccessible: the memo as assistive technology sees it, an editable
// multi-line text: its text, caret, selection, character boxes for
// magnifiers and font attributes, and setting, inserting and deleting text.
#pragma once

#include <QAccessibleWidget>

class TEditControl;
class TMemo;
struct TTextChange;

// What assistive technology hears of the box's control, each told once as
// it happens: a change of the text (a whole new text as one update), and a
// move of the caret or of the selection, also to nothing (an empty
// selection at the caret).
namespace memoaccessible {
void announceChange(QObject *memo, const TEditControl &control, const TTextChange &change);
void announceSelection(QObject *memo, const TEditControl &control, bool caretMoved, bool selectionMoved);
} // namespace memoaccessible

class TMemoAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface
{
public:
    explicit TMemoAccessible(TMemo *memo);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    // A line is a visual row, as a screen reader speaks it after Up or Down;
    // a paragraph a logical line with its break; characters, words and
    // sentences as Qt's box takes them. Every offset gets an answer at once:
    // -1 is the text's end, and where there is nothing before or after, or
    // the offset lies outside the text, the span is (-1, -1).
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    TMemo *memo() const;
    TEditControl &control() const;
    struct TSpan {
        int start = -1;
        int end = -1;
        bool valid() const { return start >= 0; }
    };
    // The item of a boundary type that holds offset, or none.
    TSpan spanAt(int offset, QAccessible::TextBoundaryType type) const;
    QString answer(TSpan span, int *startOffset, int *endOffset) const;
};
