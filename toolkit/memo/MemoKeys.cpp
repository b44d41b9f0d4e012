// The memo's typing: keys as the platform binds them, and text composed
// through an input method, which is told where the caret is whenever that
// changes.
#include "Memo.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCharFormat>

#include <algorithm>

namespace {

// What a key stands for, as the platform binds it.
enum class Key {
    // keyFor() gives this for keys the memo leaves alone. event() then lets a shortcut have the
    // key, and keyPressEvent() hands it to the base class.
    None,
    Left,
    Right,
    WordLeft,
    WordRight,
    Up,
    Down,
    Home,
    End,
    // LineStart and LineEnd go to the ends of the logical line, while Home and End stop at the
    // ends of the visual row; the two differ once a line is wrapped.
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

// Lock keys such as Caps Lock are not listed, so keyPressEvent() treats them like any other key.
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

// Both the shortcut check in event() and handleKey() ask this, so a key claimed from the shortcuts
// is one that handleKey() then acts on. Bindings are tried first, then Tab and Backspace, then
// printable text. extend may be null when the caller only needs the key.
Key keyFor(const QKeyEvent *event, bool *extend = nullptr)
{
    // The platform's own bindings, as every Qt text box reads them, so that
    // the memo answers the keys the pattern box beside it answers.
    struct Binding {
        QKeySequence::StandardKey standard;
        Key key;
        // True for the Select... bindings, where the anchor stays and the caret moves.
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
    // Set before the search, so that every return past the table leaves it false.
    if (extend)
        *extend = false;
    // The first match wins: if a platform gives one key to two entries, the earlier one decides.
    for (const Binding &binding : kBindings) {
        if (event->matches(binding.standard)) {
            if (extend)
                *extend = binding.extend;
            return binding.key;
        }
    }
    // Keypad and group-switch flags say where a key sits or which layout is on, not that a command
    // is meant. Shift is kept, so Shift+Tab fails the NoModifier test below and is not a typed
    // tab.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const bool command = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Keys no binding names, taken as Qt's own boxes take them.
    if (event->key() == Qt::Key_Tab)
        return mods == Qt::NoModifier ? Key::Tab : Key::None;
    // Reached when the platform's binding did not match, for instance by Shift+Backspace, which
    // then erases like the plain key because Shift is not part of command.
    if (event->key() == Qt::Key_Backspace)
        return command ? Key::None : Key::Backspace;
    if (command)
        return Key::None;
    const QString text = event->text();
    if (text.isEmpty())
        return Key::None;
    // One control character turns the whole text away. Escape, for one, carries such a character
    // and so stays free for the window around the memo.
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return Key::None;
    return Key::Text;
}

} // namespace

// ---- Keyboard ---------------------------------------------------------------

bool TMemo::handleKey(QKeyEvent *event)
{
    using Move = TEditControl::TMove;
    using Erase = TEditControl::TErase;
    using Kind = TEditControl::EditKind;
    bool extend = false;
    const Key key = keyFor(event, &extend);
    // There is no default case, so the compiler can warn when a new Key value is not handled here.
    switch (key) {
    case Key::None: return false;
    case Key::Left: FControl.move(Move::Left, extend); break;
    case Key::Right: FControl.move(Move::Right, extend); break;
    case Key::WordLeft: FControl.move(Move::WordLeft, extend); break;
    case Key::WordRight: FControl.move(Move::WordRight, extend); break;
    case Key::Up: FControl.move(Move::Up, extend); break;
    case Key::Down: FControl.move(Move::Down, extend); break;
    case Key::Home: FControl.move(Move::RowStart, extend); break;
    case Key::End: FControl.move(Move::RowEnd, extend); break;
    case Key::LineStart: FControl.move(Move::LineStart, extend); break;
    case Key::LineEnd: FControl.move(Move::LineEnd, extend); break;
    case Key::DocumentStart: FControl.move(Move::TextStart, extend); break;
    case Key::DocumentEnd: FControl.move(Move::TextEnd, extend); break;
    case Key::PageUp: FControl.move(Move::PageUp, extend); break;
    case Key::PageDown: FControl.move(Move::PageDown, extend); break;
    case Key::SelectAll: FControl.selectAll(); break;
    case Key::Backspace: FControl.erase(Erase::CharacterBack); break;
    case Key::Delete: FControl.erase(Erase::CharacterForward); break;
    case Key::DeleteWordBack: FControl.erase(Erase::WordBack); break;
    case Key::DeleteWordForward: FControl.erase(Erase::WordForward); break;
    case Key::DeleteLineEnd: FControl.erase(Erase::ToLineEnd); break;
    case Key::Undo: FControl.undo(); break;
    case Key::Redo: FControl.redo(); break;
    case Key::Cut: Cut(); break;
    case Key::Copy: Copy(); break;
    case Key::Paste: Paste(); break;
    case Key::NewLine: FControl.insertText(QStringLiteral("\r\n"), Kind::Typing); break;
    case Key::Tab: FControl.insertText(QStringLiteral("\t"), Kind::Typing); break;
    case Key::Text: FControl.insertText(event->text(), Kind::Typing); break;
    }
    // Only keys that can grow the selection publish it; a plain caret move does not touch the
    // primary selection.
    if (extend || key == Key::SelectAll)
        updatePrimarySelection();
    // Tells that the key belongs to the memo, not that something changed: Undo counts as handled
    // even with nothing to undo.
    return true;
}

bool TMemo::event(QEvent *event)
{
    // Qt sends this ahead of a key that may be a shortcut. Accepting it makes the key arrive as a
    // normal KeyPress, so a window's shortcut on the same keys does not fire while the memo has
    // the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (keyFor(key) != Key::None) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Tab inserts a tab here; Ctrl+Tab and Shift+Tab still move the focus.
        auto *key = static_cast<QKeyEvent *>(event);
        // This has to happen before the base class sees the event, since QWidget::event() uses a
        // plain Tab to move the focus and keyPressEvent() would not be called.
        if (key->key() == Qt::Key_Tab && keyFor(key) == Key::Tab) {
            keyPressEvent(key);
            return true;
        }
    } else if (event->type() == QEvent::Paint) {
        // The border is the frame's and keeps the desktop's colour: a text
        // colour given to the box, such as the window's font colour, is its
        // text's, as in Qt's own text boxes.
        QPainter painter(this);
        QStyleOptionFrame option;
        initStyleOption(&option);
        option.palette.setColor(QPalette::WindowText, QApplication::palette(this).color(QPalette::WindowText));
        style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, this);
        // The base class must not get this event as well, or it would draw the frame again in the
        // box's own text colour.
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    // A modifier on its own changes nothing, so that Shift held down for a
    // Shift+click keeps the unit of the double click before it.
    if (isModifierKey(event->key())) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    FTimers.lastInput.start();
    // Done before the key is looked up, so a key the memo does not take ends the unit too.
    FControl.forgetClickUnit();
    // QWidget moves the focus itself only without Ctrl, so the Ctrl forms are handled here.
    // Backwards may come as Backtab or as Tab with Shift; both give false below.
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
    FTimers.lastInput.start();
    // The commit comes before the new preedit, as Qt defines the event. It is passed on even when
    // the string is empty, because the event may still ask for text around the caret to be
    // replaced.
    FControl.commitText(event->commitString(), event->replacementStart(), event->replacementLength());
    const QString preedit = event->preeditString();
    // Without a Cursor attribute the caret is shown at the end of the preedit.
    int cursor = int(preedit.size());
    bool caretShown = true;
    QList<QTextLayout::FormatRange> formats;
    // The method's ranges are cut to its preedit: Qt's layout trusts them
    // and reads past its text otherwise.
    const int length = int(preedit.size());
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        const int start = std::clamp(attribute.start, 0, length);
        if (attribute.type == QInputMethodEvent::Cursor) {
            cursor = start;
            // A Cursor attribute of length 0 asks for a hidden caret.
            caretShown = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            // With a preedit of 5 units, a range at 3 of length 10 is cut to 2. One starting at 9
            // is moved to 5, gets a span of 0 and is dropped.
            const int span = std::clamp(attribute.length, 0, length - start);
            if (format.isValid() && span > 0)
                formats.append({start, span, format});
        }
    }
    // An empty preedit is passed on as well; that is how a composition ends.
    FControl.setPreedit(preedit, cursor, caretShown, formats);
    event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto &control = const_cast<TEditControl &>(FControl);
    const TTextStore &store = FControl.store();
    const std::size_t caret = FControl.caret();
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    case Qt::ImFont: return font();
    // The control's rectangle is relative to the viewport, but Qt expects widget coordinates, so
    // the frame's offset is added.
    case Qt::ImCursorRectangle: return control.inputCaretRect().translated(viewport()->pos());
    // The caret's segment stands for the text around it: bounded however
    // long the line.
    // Positions in the surrounding text, which holds no preedit.
    case Qt::ImCursorPosition: {
        const TWrap::Segment segment = FControl.wrap().segmentAt(caret);
        // The store counts in bytes, the input method in UTF-16 units. With "é€" between the
        // segment's start and the caret, 5 bytes become position 2.
        return int(store.unitsBefore(caret) - store.unitsBefore(segment.start));
    }
    case Qt::ImAnchorPosition: {
        const TWrap::Segment segment = FControl.wrap().segmentAt(caret);
        // The anchor may lie in another segment. For a segment from 100 to 180, an anchor at 40
        // becomes 100 and is reported as 0, so the position stays inside the surrounding text.
        const std::size_t anchor = std::clamp(FControl.anchor(), segment.start, segment.end);
        return int(store.unitsBefore(anchor) - store.unitsBefore(segment.start));
    }
    case Qt::ImSurroundingText: {
        // Must be the same segment the cursor and anchor positions are counted from, or they would
        // point at the wrong characters.
        const TWrap::Segment segment = FControl.wrap().segmentAt(caret);
        return store.text(segment.start, segment.end);
    }
    case Qt::ImCurrentSelection: return FControl.SelectedText();
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// Several changes within one pass of the event loop lead to a single update, sent once the running
// code has returned and the control has settled.
void TMemo::tellInputMethod()
{
    if (FTimers.inputMethodToldPending)
        return;
    FTimers.inputMethodToldPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the update, so that a change made during it can queue another one.
            FTimers.inputMethodToldPending = false;
            // The focus may have moved since the call was queued, and the input method puts its
            // questions to the focus object.
            if (QGuiApplication::focusObject() == this)
                QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
        },
        Qt::QueuedConnection);
}
