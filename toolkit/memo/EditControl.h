// TEditControl: the subject box's editing without a widget. It owns the
// text's parts (store, wrap, navigation, view, history), the caret and the
// anchor, the x that Up and Down aim at, the unit a multi-click grows by and
// the text an input method is composing, and it carries out every command
// the box knows: moves and deletions by a unit, insertions, undo and redo,
// pages, the word or line at a point. Each change of the text is told once,
// as a TTextChange, to the wrap and the view (the control's own first
// listener) and to whoever else listens: the widget repaints, tells the input method and
// assistive technology. So a key's, a page's or an undo's rule can be tried
// on a store and a wrap of a fixed width, with no window.
#pragma once

#include "Navigation.h"
#include "TextStore.h"
#include "UndoHistory.h"
#include "View.h"
#include "Wrap.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// One change of the text as the store made it: at byte from, removedBytes
// taken out (removedUnits UTF-16 units; their text only while assistive
// technology listens, the only one that reads it) and insertedBytes put in.
struct TTextChange {
    // An edit keeps the view where it is; a replayed step (undo, redo) shows
    // where it changed; a reset is a whole new text (SetText).
    enum class Kind { Edit, Replay, Reset };
    std::size_t from = 0;
    std::size_t removedBytes = 0;
    std::size_t removedUnits = 0;
    QString removedText;
    std::size_t insertedBytes = 0;
    Kind kind = Kind::Edit;
};

class TPieceInsertion;

class TEditControl : public QObject
{
    Q_OBJECT

public:
    using EditKind = TUndoHistory::Kind;
    // The caret's moves, by character, word, row, line, page and the whole
    // text; left and right as the paragraph reads.
    enum class TMove {
        Left,
        Right,
        WordLeft,
        WordRight,
        Up,
        Down,
        RowStart,
        RowEnd,
        LineStart,
        LineEnd,
        TextStart,
        TextEnd,
        PageUp,
        PageDown,
    };
    // What a deletion takes when nothing is selected: the character or word
    // before or after the caret, or the rest of the line from the anchor.
    enum class TErase { CharacterBack, CharacterForward, WordBack, WordForward, ToLineEnd };
    // What a press selects and a drag from it grows by: a double click
    // selects words, a triple click lines.
    enum class TClickUnit { Character, Word, Line };

    explicit TEditControl(QObject *parent = nullptr);

    // ---- The parts ------------------------------------------------------------
    const TTextStore &store() const { return FStore; }
    TWrap &wrap() { return FWrap; }
    const TWrap &wrap() const { return FWrap; }
    const TNavigation &navigation() const { return FNavigation; }
    TView &view() { return FView; }
    // One slice of the background's move of the store's gap to the caret;
    // true when it is there, or when the bytes are lent out and must stay
    // where they are.
    bool bringGapToCaret(std::size_t sliceBytes) { return FViewLent || FStore.prepareEditAt(FCaret, sliceBytes); }

    // ---- Caret and selection, in bytes ------------------------------------------
    std::size_t anchor() const { return FAnchor; }
    std::size_t caret() const { return FCaret; }
    std::size_t selectionFrom() const { return std::min(FAnchor, FCaret); }
    std::size_t selectionTo() const { return std::max(FAnchor, FCaret); }
    bool hasSelection() const { return FAnchor != FCaret; }
    TClickUnit clickUnit() const { return FClickUnit; }
    // The text being composed, shown at the caret and not part of the text,
    // with the input method's cursor in it.
    const QString &preedit() const { return FPreedit; }
    int preeditCursor() const { return FPreeditCursor; }
    bool preeditCaretShown() const { return FPreeditCaretShown; }

    // ---- Commands ---------------------------------------------------------------
    void move(TMove move, bool extend);
    // Deletes the selection, or else by the unit from the caret; to the
    // line's end it deletes from the anchor, as Qt's multi-line box does.
    void erase(TErase unit);
    // Puts text in place of the selection.
    void insertText(const QString &text, EditKind kind = EditKind::Other);
    // Puts bytes in place of from..to, the caret after them.
    void replace(std::size_t from, std::size_t to, std::string_view bytes, EditKind kind = EditKind::Other);
    // Text that arrives in pieces goes into the store as it comes
    // (TPieceInsertion over storeForPieces), which leaves the text as it was
    // until finishPieces puts it in place of from..to as one step of the
    // history and one change, the caret after it; false, and nothing
    // changed, when it grew past its limit.
    TTextStore &storeForPieces() { return FStore; }
    bool finishPieces(TPieceInsertion &insertion, std::size_t from, std::size_t to);
    void deleteSelection();
    void undo();
    void redo();
    // Scrolls the view by rows, down for positive; the caret stays.
    void scroll(int rows);
    // A double click's word and a triple click's line, which a drag or a
    // Shift+click then grows by.
    void selectWordAt(std::size_t position);
    void selectLineAt(std::size_t position);
    // Takes the selection's moving end to position, by the click unit: a
    // word is taken up to its edge nearer x, the word or line first clicked
    // stays selected; the caret is brought into view.
    void extendTo(std::size_t position, qreal x);
    // Whether a Shift+click grows by the click unit: after a double or
    // triple click, while its word or line is still part of the selection.
    bool growsByUnit() const;
    void selectAll();
    void select(std::size_t anchor, std::size_t caret, bool keepGoal = false);
    void moveCaret(std::size_t to, bool extend, bool keepGoal = false);
    // A selection made by other means is grown by characters, as in any box.
    void forgetClickUnit() { FClickUnit = TClickUnit::Character; }
    void ensureCaretVisible();
    // What an input method hands over: its commit, in place of the text it
    // names relative to the caret (ignored when that reaches outside the
    // text), then the text it is composing with its cursor and formats.
    void commitText(const QString &text, qsizetype replacementStart, qsizetype replacementLength);
    void setPreedit(const QString &text, int cursor, bool caretShown,
                    const QList<QTextLayout::FormatRange> &formats = {});

    // Gathers the edits of one user action (a drag-and-drop move's removal
    // and insertion, an undone step of several parts) into one step of the
    // history and one round of textChanged, selectionChanged and
    // cursorPositionChanged, sent when the outermost scope ends, as Qt's
    // own boxes finish a change.
    class TEditScope
    {
    public:
        explicit TEditScope(TEditControl &control);
        ~TEditScope();
        TEditScope(const TEditScope &) = delete;
        TEditScope &operator=(const TEditScope &) = delete;

    private:
        TEditControl &FControl;
    };

    // ---- The viewport -----------------------------------------------------------
    void setFont(const QFont &font);
    // The viewport's size, the text's width inside its margins.
    void setViewportSize(int width, int height);
    // Before a paint: rows shown near a paragraph index's frontier are
    // wrapped from the paragraph's start; where the first row still not so
    // ends, for the background to carry the index to (nothing when all are).
    std::optional<std::size_t> settleView();
    // One slice of that background work, until deadline; true once the rows
    // are there, the view kept in place on them.
    bool wrapToward(std::size_t target, std::chrono::steady_clock::time_point deadline);
    // The byte position under a point, the point first brought inside the
    // viewport so that a point beyond an edge means the nearest row (below
    // the bottom edge, the last row wholly shown).
    std::size_t byteNear(QPoint point);
    // Where an input method opens its candidate list, in the viewport: at
    // its own cursor inside text being composed.
    QRect inputCaretRect();

    // ---- The public face, in UTF-16 units ---------------------------------------
    // The text with every line break as CR LF and nothing added at the end.
    QString Text() const;
    std::string TextUtf8() const { return std::string(FStore.view()); }
    void TextUtf8(std::string &out) const { out.assign(FStore.view()); }
    // The store's own UTF-8 bytes, with no copy; valid until the next change
    // of the text, and meanwhile the background leaves them where they are.
    std::string_view Utf8View() const
    {
        FViewLent = true;
        return FStore.view();
    }
    bool viewLent() const { return FViewLent; }
    // Replaces the text, as a paste of the whole would, and clears the undo
    // history; a text equal to the current one changes nothing.
    void SetText(const QString &text);
    // Selection in UTF-16 units. A position inside a line break or a
    // character moves back to its start, a selection's end past it.
    qsizetype SelStart() const;
    void SetSelStart(qsizetype position);
    qsizetype SelLength() const;
    // Keeps the selection's lower end, selects length units from there, puts
    // the caret at the end and scrolls it into view.
    void SetSelLength(qsizetype length);
    // Selects length units from start: a start inside a character or line
    // break moves back to its start, an end inside one moves past it, so
    // that every character the range touches is selected.
    void SelectRange(qsizetype start, qsizetype length);
    // Selects the bytes from..to of Utf8View(), as the engine reports a
    // match: rounded outward to whole characters and whole line breaks, the
    // caret at the end and in view. A range that holds no byte selects
    // nothing and leaves the caret where it starts.
    void SelectBytes(std::size_t from, std::size_t to);
    qsizetype TextLength() const { return qsizetype(FStore.units()); }
    QString TextRange(qsizetype from, qsizetype to) const;
    QString SelectedText() const { return FStore.text(selectionFrom(), selectionTo()); }
    qsizetype CaretPosition() const { return qsizetype(FStore.unitsBefore(FCaret)); }
    void SetSelection(qsizetype anchor, qsizetype caret);
    // Edits that a peer names by position are held to what it named: an
    // insertion point is clamped to the text and, inside a character or a
    // line break, goes to its start; a range that reaches outside the text
    // changes nothing (false), and one whose ends fall inside characters
    // takes only the whole characters within it.
    void InsertAt(qsizetype position, const QString &text);
    bool ReplaceRange(qsizetype from, qsizetype to, const QString &text);
    // The logical line holding position: where it starts, where its text
    // ends (at its break) and where the next line starts (the text's end for
    // the last line).
    struct TLineUnits {
        qsizetype start, end, next;
    };
    TLineUnits LineUnitsAt(qsizetype units) const;
    // The box of the character at position in the viewport's coordinates;
    // for a character out of view, where it would be, outside the viewport.
    QRect CharacterRect(qsizetype position);
    qsizetype PositionAt(const QPoint &viewportPoint);
    // The visual row holding position, as a screen reader's line: from its
    // first unit to the first of the next row, so with the space it wrapped
    // at or its line break.
    std::pair<qsizetype, qsizetype> RowUnitsAt(qsizetype units);
    bool CanUndo() const { return FHistory.canUndo(); }
    bool CanRedo() const { return FHistory.canRedo(); }

    // The most text a paste from another program may bring the box to, in
    // bytes of UTF-8: beyond 2 GiB it is held but not searched.
    static constexpr qint64 kLargestText = qint64(4) << 30;
    qint64 largestText() const { return FLargestText; }

    // ---- For tests and the benchmark ----------------------------------------------
    // Puts bytes in at a byte position as they are, unencoded, as nothing the
    // user does can: how a test makes the text invalid UTF-8.
    void InsertRawBytes(std::size_t position, std::string_view bytes) { replace(position, position, bytes); }
    // A smaller limit than kLargestText, for a test of a paste beyond it.
    void SetLargestText(qint64 bytes) { FLargestText = bytes; }
    // What the edit history holds, in bytes, for the memory figures.
    std::size_t HistoryBytes() const { return FHistory.bytesHeld(); }

signals:
    // Every change of the text, as it happens, even inside a scope.
    void textEdited(const TTextChange &change);
    // The caret or the selection moved, also to nothing; also after an edit.
    void selectionMoved(bool caretMoved, bool selectionMoved);
    // The view scrolled, or its rows moved under it.
    void viewMoved();
    // The caret went where typing would first wait for the store's gap to
    // move there: the background should bring it (bringGapToCaret).
    void gapWanted();
    // Once per user action, as Qt's boxes send them.
    void textChanged();
    void selectionChanged();
    void cursorPositionChanged();

private:
    // What a change of the bytes from..to tells its listeners: with
    // assistive technology listening, also the text it takes away.
    TTextChange changeOf(std::size_t from, std::size_t to, TTextChange::Kind kind) const;
    // Tells a change once the store has made it, insertedBytes put in at its
    // start, with the caret after them.
    void tellChange(TTextChange change, std::size_t insertedBytes);
    // Every change of the text: puts replacement in place of length bytes at
    // position and tells everyone listening. An edit files what it took out
    // in the history; undo and redo get it handed back.
    std::string swapBytes(std::size_t position, std::size_t length, std::string_view replacement,
                          std::optional<EditKind> edit = std::nullopt);
    // Tells the change, then the coalesced signals unless a scope holds them.
    void publish(const TTextChange &change);
    // The wrap, the view and the caret's place follow a change.
    void followChange(const TTextChange &change);
    void emitChange();
    // Where a caret stands for a UTF-16 position of the public face: the
    // start of the character it falls in, never between CR and LF.
    std::size_t caretAt(qsizetype units) const;
    std::size_t endByte(std::size_t endUnits) const;
    // The whole characters inside a UTF-16 range of the text; a range within
    // one character is the point at its start.
    std::pair<std::size_t, std::size_t> innerBytes(qsizetype from, qsizetype to) const;
    // Where Up, Down and the page keys take the caret.
    std::optional<std::size_t> verticalTarget(int rows);

    TTextStore FStore;
    TWrap FWrap{FStore};
    TNavigation FNavigation{FStore, FWrap};
    TView FView{FStore, FWrap, FNavigation};
    TUndoHistory FHistory;
    std::size_t FAnchor = 0;
    std::size_t FCaret = 0;
    // The x on screen Up, Down and the page keys aim at, from before the
    // first of them; below zero, none yet.
    qreal FGoalX = -1;
    TClickUnit FClickUnit = TClickUnit::Character;
    std::pair<std::size_t, std::size_t> FUnitSelection{0, 0};
    QString FPreedit;
    int FPreeditCursor = 0;
    bool FPreeditCaretShown = true;
    qint64 FLargestText = kLargestText;
    int FEditScopes = 0;
    bool FChangeWaiting = false;
    // While a view of the bytes is out (Utf8View), they stay where they are.
    mutable bool FViewLent = false;
};
