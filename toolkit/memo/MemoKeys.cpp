// The memo's typing: keys as the platform binds them, and text composed
// through an input method, which is told where the caret is whenever that
// changes.
#include "Memo.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextCharFormat>

#include <algorithm>

enum class TMemo::Key {
    None,
    Left,
    Right,
    WordLeft,
    WordRight,
    Up,
    Down,
    Home,
    End,
    LineStart,
    LineEnd,
    DocumentStart,
    DocumentEnd,
    PageUp,
    PageDown,
    SelectAll,
    Backspace,
    Delete,
    DeleteWordBack,
    DeleteWordForward,
    DeleteLineEnd,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    NewLine,
    Tab,
    Text,
};

// ---- Keyboard ---------------------------------------------------------------

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R: return true;
    default: return false;
    }
}

} // namespace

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
    case Key::Right: {
        const bool left = key == Key::Left;
        // A selection ends on the side the key points to, as its paragraph reads.
        if (FAnchor != FCaret && !extend)
            moveCaret(left == FNavigation.rightToLeft(FCaret) ? selectionTo() : selectionFrom(), false);
        else
            moveCaret(FNavigation.sideStop(FCaret, left, QTextLayout::SkipCharacters), extend);
        break;
    }
    case Key::WordLeft:
    case Key::WordRight:
        moveCaret(FNavigation.sideStop(FCaret, key == Key::WordLeft, QTextLayout::SkipWords), extend);
        break;
    case Key::Up:
    case Key::Down: {
        const bool up = key == Key::Up;
        // With no row beyond, the caret stays; Shift still takes the
        // selection to the text's start or end, as in Qt's own boxes.
        if (const std::optional<std::size_t> target = verticalTarget(up ? -1 : 1))
            moveCaret(*target, extend, true);
        else if (extend)
            moveCaret(up ? 0 : FStore.size(), true);
        break;
    }
    case Key::Home: moveCaret(FWrap.rowStart(FWrap.rowAt(FCaret)), extend); break;
    case Key::End: moveCaret(FWrap.rowEnd(FWrap.rowAt(FCaret)), extend); break;
    case Key::LineStart: moveCaret(FStore.lineStart(FStore.lineOf(FCaret)), extend); break;
    case Key::LineEnd: moveCaret(FStore.lineEnd(FStore.lineOf(FCaret)), extend); break;
    case Key::DocumentStart: moveCaret(0, extend); break;
    case Key::DocumentEnd: moveCaret(FStore.size(), extend); break;
    case Key::PageUp:
    case Key::PageDown: {
        const int rows = FView.visibleRows() * (key == Key::PageDown ? 1 : -1);
        const std::optional<std::size_t> target = verticalTarget(rows);
        scrollRows(rows);
        if (target)
            moveCaret(*target, extend, true);
        break;
    }
    case Key::SelectAll: SelectAll(); break;
    case Key::Backspace: eraseFromCaret(FNavigation.previousCharacter(FCaret)); break;
    case Key::Delete: eraseFromCaret(FNavigation.nextStop(FCaret, QTextLayout::SkipCharacters)); break;
    case Key::DeleteWordBack: eraseFromCaret(FNavigation.previousStop(FCaret, QTextLayout::SkipWords)); break;
    case Key::DeleteWordForward: eraseFromCaret(FNavigation.nextStop(FCaret, QTextLayout::SkipWords)); break;
    case Key::DeleteLineEnd: {
        // As in Qt's multi-line box: from the anchor to the end of the
        // caret's line, its break kept.
        const std::size_t end = FStore.lineEnd(FStore.lineOf(FCaret));
        if (FAnchor != end)
            replace(std::min(FAnchor, end), std::max(FAnchor, end), {}, EditKind::Delete);
        else
            moveCaret(end, false);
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
    } else if (event->type() == QEvent::Paint) {
        paintFrame();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TMemo::eraseFromCaret(std::size_t target)
{
    if (FAnchor != FCaret) {
        DeleteSelection();
        return;
    }
    // Back to a stop before the caret, a run of Backspaces; on to one after
    // it, a run of Deletes. At either end of the text there is none.
    if (target < FCaret)
        replace(target, FCaret, {}, EditKind::Backspace);
    else if (target > FCaret)
        replace(FCaret, target, {}, EditKind::Delete);
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    // A modifier on its own changes nothing, so that Shift held down for a
    // Shift+click keeps the unit of the double click before it.
    if (isModifierKey(event->key())) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    FLastInput.start();
    forgetClickUnit();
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

// ---- Input methods ----------------------------------------------------------

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    FLastInput.start();
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            // The surrounding text the input method replaces, relative to the
            // caret; as in Qt's box, a range reaching outside the text is
            // ignored, so that the commit goes in at the caret and nothing
            // the method did not see is lost.
            const qsizetype from = CaretPosition() + event->replacementStart();
            const qsizetype to = from + event->replacementLength();
            if (event->replacementLength() >= 0 && from >= 0 && to <= TextLength()) {
                forgetClickUnit();
                const auto [a, b] = innerBytes(from, to);
                select(a, b);
            }
        }
        insertText(event->commitString(), EditKind::Typing);
    }
    FPreedit = event->preeditString();
    FPreeditCursor = int(FPreedit.size());
    FPreeditCaretShown = true;
    QList<QTextLayout::FormatRange> formats;
    // The method's ranges are cut to its preedit: Qt's layout trusts them
    // and reads past its text otherwise.
    const int length = int(FPreedit.size());
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        const int start = std::clamp(attribute.start, 0, length);
        if (attribute.type == QInputMethodEvent::Cursor) {
            FPreeditCursor = start;
            FPreeditCaretShown = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            const int span = std::clamp(attribute.length, 0, length - start);
            if (format.isValid() && span > 0)
                formats.append({start, span, format});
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
    QRect rect = QRectF(kMargin + row.cursorToX(index), FView.rowTop({segment, row.lineNumber()}), 1, row.height())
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
    // Positions in the surrounding text, which holds no preedit.
    case Qt::ImCursorPosition: {
        const TWrap::Segment segment = FWrap.segmentAt(FCaret);
        return int(FStore.unitsBefore(FCaret) - FStore.unitsBefore(segment.start));
    }
    case Qt::ImAnchorPosition: {
        const TWrap::Segment segment = FWrap.segmentAt(FCaret);
        const std::size_t anchor = std::clamp(FAnchor, segment.start, segment.end);
        return int(FStore.unitsBefore(anchor) - FStore.unitsBefore(segment.start));
    }
    case Qt::ImSurroundingText: {
        const TWrap::Segment segment = FWrap.segmentAt(FCaret);
        return FStore.text(segment.start, segment.end);
    }
    case Qt::ImCurrentSelection: return SelectedText();
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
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
