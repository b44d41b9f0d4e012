// TMemo: a multi-line text box whose text, as the program sees it, has CR LF
// line breaks, and whose selection counts UTF-16 code units of that text.
// It holds the text once, as the UTF-8 bytes the engine searches, and lays
// out and paints only what is visible, so that neither a keystroke nor a
// paint costs the length of a line or of the text.
//
// Its parts, each a unit of its own that knows no widget:
//   TTextStore   the bytes, with CR LF breaks, and where lines start;
//   TWrap        the rows a paragraph is cut into at the box's width;
//   TNavigation  where the caret may stand and stop: characters, words, rows;
//   TView        which rows show, from the top row down;
//   TUndoHistory what each step of editing took and put in;
//   TX11Selection another program's X11 clipboard, read without Qt;
//   TPieceInsertion text that comes in pieces, put in as it arrives.
// The widget ties them to the user, a file for each side of it: Memo.cpp
// (text, selection, clipboard), MemoView.cpp (the rows shown and painting),
// MemoKeys.cpp (keys and input methods), MemoPointer.cpp (mouse and drops)
// and MemoAccessible.cpp (assistive technology); TLongWork (LongWork.h)
// shows a paste or a drop that takes a while and lets Esc stop it. The
// private members below stand under the file that owns them, after those
// that all files share.
#pragma once

#include "Navigation.h"
#include "TextStore.h"
#include "UndoHistory.h"
#include "View.h"
#include "Wrap.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QPainter;
class QMimeData;
class TLongWork;
class TPieceInsertion;

class TMemo : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);
    ~TMemo() override;

    // The text with every line break as CR LF and nothing added at the end.
    QString Text() const;
    // The memo's own UTF-8 bytes, with no copy; valid until the next change
    // of the text, which every change announces with textChanged.
    std::string_view Utf8View() const
    {
        FViewLent = true;
        return FStore.view();
    }
    // Whether those bytes are known to be valid UTF-8, as everything the box
    // takes in is checked on the way.
    bool Utf8ViewIsValid() const { return FStore.knownValidUtf8(); }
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
    // Selects the bytes from..to of Utf8View(), as the engine reports a
    // match: rounded outward to whole characters and whole line breaks, the
    // caret at the end and in view. A range that holds no byte selects
    // nothing and leaves the caret where it starts.
    void SelectBytes(std::size_t from, std::size_t to);

    // The window's HideSelection false: the selection stays drawn while
    // another control has the focus, as the box always draws it.
    void keepSelectionVisible();

    // What the context menu, input methods and assistive technology use;
    // positions in UTF-16 units.
    qsizetype TextLength() const { return qsizetype(FStore.units()); }
    QString TextRange(qsizetype from, qsizetype to) const;
    QString SelectedText() const;
    qsizetype CaretPosition() const;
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
    void Undo();
    void Redo();
    void Cut();
    void Copy() const;
    void Paste();
    void DeleteSelection();
    void SelectAll();
    // Undo, Redo, Cut, Copy, Paste, Delete and Select All, each enabled only
    // when it applies; the caller owns the menu.
    QMenu *createStandardContextMenu();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The largest file a drop inserts; larger ones are refused.
    static constexpr qint64 kLargestDroppedFile = qint64(256) << 20;
    // The most text a paste from another program may bring the box to, in
    // bytes of UTF-8: beyond 2 GiB it is held but not searched.
    static constexpr qint64 kLargestText = qint64(4) << 30;

    // Work that may take a while on a large text, which the window shows.
    enum class TWork { Paste, Drop };

    // ---- For tests and the benchmark; the window uses none of these ----
    // The text as UTF-8, copied.
    std::string TextUtf8() const;
    void TextUtf8(std::string &out) const;
    // Selects length units from start: a start inside a character or line
    // break moves back to its start, an end inside one moves past it, so
    // that every character the range touches is selected.
    void SelectRange(qsizetype start, qsizetype length);
    // Puts bytes in at a byte position as they are, unencoded, as nothing the
    // user does can: how a test makes the text invalid UTF-8.
    void InsertRawBytes(std::size_t position, std::string_view bytes) { replace(position, position, bytes); }
    // A smaller limit than kLargestText, for a test of a paste beyond it.
    void SetLargestText(qint64 bytes) { FLargestText = bytes; }
    // What the edit history holds, in bytes, for the memory figures.
    std::size_t HistoryBytes() const { return FHistory.bytesHeld(); }

signals:
    void textChanged();
    void selectionChanged();
    void cursorPositionChanged();
    // A paste or a drop under way has got to done bytes of total (0 when
    // the total is not known), told a few times a second once it has lasted
    // a moment, and then that it has ended. The event loop does not run in
    // between: a receiver that shows it paints at once.
    void workProgress(TMemo::TWork work, qint64 done, qint64 total);
    void workEnded();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static constexpr int kMargin = TView::kMargin;
    enum class Key;
    // What a press selects and a drag from it grows by: a double click
    // selects words, a triple click lines.
    enum class ClickUnit { Character, Word, Line };
    using EditKind = TUndoHistory::Kind;

    // ---- Shared: every file reads these -------------------------------------
    // The text, its rows, where the caret stops and which rows show.
    TTextStore FStore;
    TWrap FWrap{FStore};
    TNavigation FNavigation{FStore, FWrap};
    TView FView{FStore, FWrap, FNavigation};
    // Caret and selection, in byte positions, and the x Up and Down aim at.
    std::size_t FAnchor = 0;
    std::size_t FCaret = 0;
    qreal FGoalX = -1;
    // When the user last typed, clicked or scrolled (keys, pointer), read by
    // the view's background wrap, which waits for a pause.
    QElapsedTimer FLastInput;
    // The unit a multi-click grows by (pointer), forgotten by keys and by
    // the window's changes of the selection (Memo.cpp).
    ClickUnit FClickUnit = ClickUnit::Character;
    std::pair<std::size_t, std::size_t> FUnitSelection{0, 0};
    // Called from every file.
    std::size_t selectionFrom() const { return std::min(FAnchor, FCaret); }
    std::size_t selectionTo() const { return std::max(FAnchor, FCaret); }
    void select(std::size_t anchor, std::size_t caret, bool keepGoal = false);
    void moveCaret(std::size_t to, bool extend, bool keepGoal = false);
    void forgetClickUnit();
    void replace(std::size_t from, std::size_t to, std::string_view bytes, EditKind kind = EditKind::Other);
    void insertText(const QString &text, EditKind kind = EditKind::Other);
    void ensureCaretVisible();
    // Has the input method ask again where the caret is and what surrounds
    // it, once the event being handled is done, so that its candidate list
    // follows the caret and the view.
    void tellInputMethod();
    void restartBlink();

    // ---- Memo.cpp: text, selection, editing, clipboard ----------------------
    // Every change of the text: puts replacement in place of length bytes at
    // position and tells the view, the input method and assistive
    // technology. An edit files what it took out in the history, keeping
    // the view where it is; undo and redo get it handed back and show the
    // change.
    std::string swapBytes(std::size_t position, std::size_t length, std::string_view replacement,
                          std::optional<EditKind> edit = std::nullopt);
    void replayStep(bool undo);
    // Gathers the edits of one user action (a drag-and-drop move's removal
    // and insertion, an undone step of several parts) into one step of the
    // history and one round of change signals, sent when the outermost
    // scope ends, as Qt's own boxes finish a change.
    class TEditScope
    {
    public:
        explicit TEditScope(TMemo &memo);
        ~TEditScope();
        TEditScope(const TEditScope &) = delete;
        TEditScope &operator=(const TEditScope &) = delete;

    private:
        TMemo &FMemo;
    };
    void emitChange();
    void afterTextChange(std::size_t from, std::size_t removedBytes, std::size_t removedUnits, const QString &removed,
                         std::size_t insertedBytes);
    // Where a caret stands for a UTF-16 position of the public face: the
    // start of the character it falls in, never between CR and LF.
    std::size_t caretAt(qsizetype units) const;
    std::size_t endByte(std::size_t endUnits) const;
    // The whole characters inside a UTF-16 range of the text; a range within
    // one character is the point at its start.
    std::pair<std::size_t, std::size_t> innerBytes(qsizetype from, qsizetype to) const;
    // Where Up, Down, Page Up and Page Down take the caret: as near as they
    // can to the x it had before the first of them.
    std::optional<std::size_t> verticalTarget(int rows);
    // Tells assistive technology that the caret moved or the selection
    // changed, also to nothing.
    void announceSelection(bool caretMoved, bool selectionMoved);
    QMimeData *selectionMimeData() const;
    void insertFromMimeData(const QMimeData *mime);
    // Pastes the clipboard or the primary selection: another program's on
    // X11 read by the box itself, in pieces and to a limit, since Qt's own
    // reader dies past 2 GiB; anything else through Qt.
    void pasteSelection(bool primary);
    void pasteFromX11(bool primary);
    // Ends an insertion that came in pieces, in place of the bytes from..to,
    // as one step of the history and one change; false, and nothing
    // changed, when it grew past its limit.
    bool finishPieces(TPieceInsertion &insertion, std::size_t from, std::size_t to);
    void updatePrimarySelection();

    TUndoHistory FHistory;
    qint64 FLargestText = kLargestText;
    int FEditScopes = 0;
    bool FChangeWaiting = false;
    // While a view of the bytes is out (Utf8View), they stay where they are.
    mutable bool FViewLent = false;

    // ---- MemoView.cpp: painting, the frame, the view's timers ---------------
    // The view's moves that the widget must show or tell the input method of.
    void scrollRows(int lines);
    // Wraps the rows about to be shown from their paragraph's start where
    // that is near, and sets the rest going in the background.
    void settleView();
    void wrapAhead();
    void paintFrame();

    QBasicTimer FBlink;
    bool FCaretShown = true;
    QBasicTimer FWrapAhead;
    static constexpr qint64 kWrapAfterInputMs = 50;
    // Where the first row shown that is not yet wrapped from its
    // paragraph's start ends.
    std::size_t FWrapTarget = 0;
    // Brings the store's gap to the caret in the background after a far
    // move (started by select), a slice at a time.
    QBasicTimer FGapAhead;
    static constexpr std::size_t kGapSliceBytes = std::size_t(4) << 20;

    // ---- MemoKeys.cpp: keys and input methods -------------------------------
    Key keyFor(const QKeyEvent *event, bool *extend = nullptr) const;
    bool handleKey(QKeyEvent *event);
    // Deletes the selection, or else from the caret to target.
    void eraseFromCaret(std::size_t target);
    // Where an input method opens its candidate list, in the viewport.
    QRect caretRect();

    QString FPreedit;
    int FPreeditCursor = 0;
    bool FPreeditCaretShown = true;
    bool FInputMethodToldPending = false;

    // ---- MemoPointer.cpp: mouse, wheel, drag and drop -----------------------
    // The byte position under a point, the point first brought inside the
    // viewport so that a pointer beyond an edge means the nearest row.
    std::size_t positionNear(QPoint point);
    // Mouse selection and drops that follow the pointer beyond an edge; the
    // autoscroll timer's events come through MemoView.cpp's timerEvent.
    void extendByUnit(std::size_t position, qreal x);
    void followPointer(const QPoint &at);
    void autoScrollFor(const QPoint &at, bool forDrop);
    void stopAutoScroll();
    void autoScrollStep();
    void showDropMark(std::optional<std::size_t> position);
    void paintDropMark(QPainter &painter);
    // What a drag over the box offers, judged once as it enters, so that
    // its source is asked for its data at most once.
    struct TDragOffer {
        enum class Kind { None, Text, File } kind = Kind::None;
        QByteArray path; // a file's, in the file system's bytes
    };
    TDragOffer judgeDrag(const QMimeData *mime) const;
    // Inserts a dropped file's text, or refuses it (false) and shows why
    // once the drop is answered.
    bool insertDroppedFile(const QByteArray &path, std::size_t position, TLongWork &work);
    // Inserts another program's dropped text; false when Esc stopped it.
    bool insertDroppedText(const QString &text, std::size_t position, TLongWork &work);
    void startDrag();

    // The clicks of a multi-click and a drag waiting to start.
    QElapsedTimer FLastDoubleClick;
    QPoint FDoubleClickAt;
    bool FSelecting = false;
    bool FDragPending = false;
    QPoint FPressAt;
    std::size_t FDropCaret = std::size_t(-1);
    // Where dragged text would land, shown while a drag is over the box.
    std::optional<std::size_t> FDropMark;
    std::optional<TDragOffer> FDragOffer;
    bool FRefusalPending = false;
    QBasicTimer FAutoScroll;
    QPoint FAutoScrollAt;
    bool FAutoScrollForDrop = false;
    int FWheelRemainder = 0;
    qreal FPixelRemainder = 0;
};

// Where text dragged within the box from the bytes from..to lands when it is
// dropped at position: in the text once the dragged text has left its
// place, so that a later drop point moves back by what left. Nothing for a
// drop onto the dragged text itself, which moves nothing.
std::optional<std::size_t> dragMoveTarget(std::size_t from, std::size_t to, std::size_t position);
