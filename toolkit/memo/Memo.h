// TMemo: a multi-line text box whose text, as the program sees it, has CR LF
// line breaks, and whose selection counts UTF-16 code units of that text.
// It holds the text once, as the UTF-8 bytes the engine searches, and lays
// out and paints only what is visible, so that neither a keystroke nor a
// paint costs the length of a line or of the text.
//
// The widget turns events into the commands of its TEditControl
// (EditControl.h), which owns the text's parts, the caret and the selection
// and knows no widget; it paints what the control's view shows, runs the
// timers, and hands the control's changes on to the input method and
// assistive technology. A file for each side of it: Memo.cpp (the window's
// face, the clipboard, the context menu), MemoView.cpp (painting and
// timers), MemoKeys.cpp (keys and input methods), MemoPointer.cpp (mouse
// and drops) and MemoAccessible.cpp (assistive technology).
#pragma once

#include "EditControl.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>

#include <optional>
#include <string_view>

class QMenu;
class QMimeData;

// What the widget runs in the background: the caret's blink, the wrap of a
// long paragraph's rows and the move of the store's gap to the caret, both
// of which wait for a pause in the user's input; and a notice to the input
// method that waits for the event being handled to end.
struct TMemoTimers {
    QBasicTimer blink;
    bool caretShown = true;
    QBasicTimer wrapAhead;
    // Where the first row shown that is not yet wrapped from its
    // paragraph's start ends.
    std::size_t wrapTarget = 0;
    QBasicTimer gapAhead;
    // When the user last typed, clicked or scrolled.
    QElapsedTimer lastInput;
    bool inputMethodToldPending = false;
    static constexpr qint64 kWrapAfterInputMs = 50;
    static constexpr std::size_t kGapSliceBytes = std::size_t(4) << 20;
};

// What the pointer side keeps between events: the clicks of a multi-click,
// a press that may start a drag, the view moving on its own while a
// selection or a drag is held beyond an edge, the wheel's remainders, and a
// drag over the box.
struct TMemoPointer {
    QElapsedTimer lastDoubleClick;
    QPoint doubleClickAt;
    bool selecting = false;
    bool dragPending = false;
    QPoint pressAt;
    std::size_t dropCaret = std::size_t(-1);
    // Where dragged text would land, shown while a drag is over the box.
    std::optional<std::size_t> dropMark;
    bool refusalPending = false;
    QBasicTimer autoScroll;
    QPoint autoScrollAt;
    bool autoScrollForDrop = false;
    int wheelRemainder = 0;
    qreal pixelRemainder = 0;
    // Starts the autoscroll while at is beyond the top or bottom of a
    // viewport height high, stops it inside.
    void autoScrollFor(const QPoint &at, bool forDrop, int height, QObject *receiver);
};

class TMemo : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);
    ~TMemo() override;

    // The editing beneath the widget, as QPlainTextEdit has its document and
    // cursor: the caret, the commands, and the face in UTF-16 units that
    // input methods, assistive technology and tests use.
    TEditControl &control() { return FControl; }
    const TEditControl &control() const { return FControl; }

    // The face the window uses, as the control has it (see EditControl.h).
    QString Text() const { return FControl.Text(); }
    void SetText(const QString &text) { FControl.SetText(text); }
    // The text's own UTF-8 bytes, with no copy; valid until the next change
    // of the text, which every change announces with textChanged.
    std::string_view Utf8View() const { return FControl.Utf8View(); }
    // Whether those bytes are known to be valid UTF-8, as everything the box
    // takes in is checked on the way.
    bool Utf8ViewIsValid() const { return FControl.store().knownValidUtf8(); }
    qsizetype TextLength() const { return FControl.TextLength(); }
    qsizetype SelStart() const { return FControl.SelStart(); }
    void SetSelStart(qsizetype position) { FControl.SetSelStart(position); }
    qsizetype SelLength() const { return FControl.SelLength(); }
    void SetSelLength(qsizetype length) { FControl.SetSelLength(length); }
    void SelectBytes(std::size_t from, std::size_t to) { FControl.SelectBytes(from, to); }
    // The window's HideSelection false: the selection stays drawn while
    // another control has the focus, as the box always draws it.
    void keepSelectionVisible();

    void Cut();
    void Copy() const;
    void Paste();
    // Undo, Redo, Cut, Copy, Paste, Delete and Select All, each enabled only
    // when it applies; the caller owns the menu.
    QMenu *createStandardContextMenu();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The largest file a drop inserts; larger ones are refused.
    static constexpr qint64 kLargestDroppedFile = qint64(256) << 20;

signals:
    void textChanged();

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
    // ---- Memo.cpp: the clipboard ------------------------------------------------
    QMimeData *selectionMimeData() const;
    void insertFromMimeData(const QMimeData *mime);
    // Pastes the clipboard or the primary selection: another program's on
    // X11 read by the box itself, in pieces and to a limit, since Qt's own
    // reader dies past 2 GiB; anything else through Qt.
    void pasteSelection(bool primary);
    void pasteFromX11(bool primary);
    void updatePrimarySelection();

    // ---- MemoPointer.cpp: drags and drops ---------------------------------------
    // What a drag over the box offers, judged once as it enters, so that
    // its source is asked for its data at most once.
    struct TDragOffer {
        enum class Kind { None, Text, File } kind = Kind::None;
        QByteArray path; // a file's, in the file system's bytes
    };
    TDragOffer judgeDrag(const QMimeData *mime) const;
    // Inserts a dropped file's text, or refuses it (false) and shows why
    // once the drop is answered.
    bool insertDroppedFile(const QByteArray &path, std::size_t position);
    void startDrag();
    void autoScrollStep();
    void showDropMark(std::optional<std::size_t> position);

    // ---- MemoKeys.cpp: keys and the input method --------------------------------
    // Runs the command a key stands for; false for a key the box leaves alone.
    bool handleKey(QKeyEvent *event);
    // Has the input method ask again where the caret is and what surrounds
    // it, once the event being handled is done, so that its candidate list
    // follows the caret and the view.
    void tellInputMethod();

    // ---- MemoView.cpp: what the control's notifications show --------------------
    // The caret moved or the text changed: the caret shows at once, is
    // drawn, the input method hears of it, and the store's gap follows a
    // far move in the background.
    void showCaret();

    TEditControl FControl;
    TMemoTimers FTimers;
    TMemoPointer FPointer;
    // Kept from a drag's entry to its drop or its leaving.
    std::optional<TDragOffer> FDragOffer;
};

// Where text dragged within the box from the bytes from..to lands when it is
// dropped at position: in the text once the dragged text has left its
// place, so that a later drop point moves back by what left. Nothing for a
// drop onto the dragged text itself, which moves nothing.
std::optional<std::size_t> dragMoveTarget(std::size_t from, std::size_t to, std::size_t position);
