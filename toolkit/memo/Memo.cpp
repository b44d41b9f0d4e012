// The memo's text and selection: the public face the window uses, every
// change of the text with its undo history, the clipboard, and the caret
// and selection as byte positions kept on whole characters. The view, the
// keys and input methods, and the pointer live in files of their own.
#include "Memo.h"

#include "Form.h"
#include "MimeText.h"
#include "TextCodec.h"
#include "X11Selection.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>

#include <algorithm>
#include <functional>
#include <utility>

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
    FView.setRowSpacing(FWrap.rowSpacing());
    FView.setHeight(viewport()->height());
}

TMemo::~TMemo() = default;

// ---- The public face ---------------------------------------------------------

QString TMemo::Text() const
{
    const std::string_view bytes = FStore.view();
    return textcodec::fromUtf8(bytes);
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
    FViewLent = false;
    FPreedit.clear();
    FWrap.setPreedit(0, QString());
    FAnchor = FCaret = 0;
    FView.reset();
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
    forgetClickUnit();
    const std::size_t at = caretAt(position);
    select(at, at);
}

std::size_t TMemo::caretAt(qsizetype units) const
{
    return FNavigation.roundDown(FStore.byteAtUnits(std::size_t(qMax(qsizetype(0), units))));
}

std::size_t TMemo::endByte(std::size_t endUnits) const
{
    // byteAtUnits gives the start of a character an end falls inside; the
    // selection then takes the whole character, and a whole line break.
    std::size_t to = FStore.byteAtUnits(endUnits);
    if (FStore.unitsBefore(to) < endUnits && to < FStore.size()) {
        ++to;
        while (to < FStore.size() && textcodec::isContinuationByte(FStore.at(to)))
            ++to;
    }
    return FNavigation.roundUp(to);
}

void TMemo::SetSelLength(qsizetype length)
{
    forgetClickUnit();
    const std::size_t from = selectionFrom();
    select(from, endByte(FStore.unitsBefore(from) + std::size_t(qMax(qsizetype(0), length))));
    ensureCaretVisible();
}

void TMemo::SelectRange(qsizetype start, qsizetype length)
{
    forgetClickUnit();
    start = qMax(qsizetype(0), start);
    const std::size_t from = caretAt(start);
    select(from, std::max(from, endByte(std::size_t(start + qMax(qsizetype(0), length)))));
    ensureCaretVisible();
}

void TMemo::SelectBytes(std::size_t from, std::size_t to)
{
    forgetClickUnit();
    const std::size_t start = FNavigation.roundDown(from);
    select(start, to > from ? std::max(start, FNavigation.roundUp(to)) : start);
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
    const std::size_t a = FStore.byteAtUnits(std::size_t(qMax(qsizetype(0), from)));
    const std::size_t b = FStore.byteAtUnits(std::size_t(qMax(from, to)));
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
    forgetClickUnit();
    select(caretAt(anchor), caretAt(caret));
    ensureCaretVisible();
}

void TMemo::InsertAt(qsizetype position, const QString &text)
{
    const std::size_t at = caretAt(std::min(position, TextLength()));
    replace(at, at, TTextStore::encode(text));
}

bool TMemo::ReplaceRange(qsizetype from, qsizetype to, const QString &text)
{
    if (from > to)
        std::swap(from, to);
    if (from < 0 || to > TextLength())
        return false;
    const auto [a, b] = innerBytes(from, to);
    replace(a, b, TTextStore::encode(text));
    return true;
}

std::pair<std::size_t, std::size_t> TMemo::innerBytes(qsizetype from, qsizetype to) const
{
    const std::size_t a = endByte(std::size_t(from));
    const std::size_t b = caretAt(to);
    if (b < a)
        return {caretAt(from), caretAt(from)};
    return {a, b};
}

TMemo::TLineUnits TMemo::LineUnitsAt(qsizetype units) const
{
    const std::size_t line = FStore.lineOf(caretAt(units));
    const std::size_t next = line + 1 < FStore.lineCount() ? FStore.lineStart(line + 1) : FStore.size();
    return {qsizetype(FStore.unitsBefore(FStore.lineStart(line))), qsizetype(FStore.unitsBefore(FStore.lineEnd(line))),
            qsizetype(FStore.unitsBefore(next))};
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
    FViewLent = false;
    // An edit far from the gap waits aside until the gap comes to fold it.
    if (!FStore.editIsFreeAt(FCaret))
        FGapAhead.start(0, this);
    FGoalX = -1;
    FView.snapTop();
    // Text gone from the end would otherwise leave the view half empty.
    FView.clampTop();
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
    if (FEditScopes > 0)
        FChangeWaiting = true;
    else
        emitChange();
}

void TMemo::emitChange()
{
    emit textChanged();
    emit selectionChanged();
    emit cursorPositionChanged();
}

TMemo::TEditScope::TEditScope(TMemo &memo) : FMemo(memo)
{
    ++FMemo.FEditScopes;
    FMemo.FHistory.beginGroup();
}

TMemo::TEditScope::~TEditScope()
{
    FMemo.FHistory.endGroup();
    if (--FMemo.FEditScopes == 0 && std::exchange(FMemo.FChangeWaiting, false))
        FMemo.emitChange();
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
    const std::size_t removedUnits
        = announce ? FStore.unitsBefore(position + length) - FStore.unitsBefore(position) : 0;
    const bool hadSelection = FAnchor != FCaret;
    std::string taken = FStore.bytes(position, position + length);
    FStore.remove(position, length);
    FStore.insert(position, replacement);
    if (edit)
        FHistory.record(*edit, position, std::move(taken), replacement);
    FView.textChanged(position, length, replacement.size(), edit.has_value());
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
    const TEditScope edit(*this);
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
    pasteSelection(false);
}

void TMemo::pasteSelection(bool primary)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // What this program offers itself Qt hands over without a transfer.
    const bool ours = primary ? clipboard->ownsSelection() : clipboard->ownsClipboard();
    if (!ours && QGuiApplication::platformName() == QLatin1String("xcb"))
        pasteFromX11(primary);
    else
        insertFromMimeData(clipboard->mimeData(primary ? QClipboard::Selection : QClipboard::Clipboard));
}

void TMemo::pasteFromX11(bool primary)
{
    TX11Selection selection(primary ? TX11Selection::TWhich::Primary : TX11Selection::TWhich::Clipboard);
    if (!selection.connected())
        return;
    const std::optional<QList<QByteArray>> targets = selection.targets();
    const QByteArray target = targets ? mimetext::bestX11Target(*targets) : QByteArray();
    if (target.isEmpty())
        return;
    std::optional<TBusyCursor> busy(std::in_place);
    // A paste over the selection takes its place.
    const qint64 room = FLargestText - qint64(FStore.size()) + qint64(selectionTo() - selectionFrom());
    const auto refuse = [&] {
        busy.reset();
        QMessageBox::warning(this, tr("Paste"),
                             tr("The text was not pasted: the subject would be larger than %1.")
                                 .arg(QLocale().formattedDataSize(FLargestText)));
    };
    QByteArray bytes;
    // Esc stops a long paste, and nothing has changed by then; the keys are
    // looked at a few times a second, not at each of many small pieces.
    QElapsedTimer sinceKeysRead;
    sinceKeysRead.start();
    const TX11Selection::TStatus status = selection.read(target, room, bytes, [&](qint64) {
        if (sinceKeysRead.elapsed() < 100)
            return true;
        sinceKeysRead.restart();
        return !selection.escapeHeld();
    });
    if (status == TX11Selection::TStatus::TooLarge)
        return refuse();
    if (status != TX11Selection::TStatus::Done || bytes.isEmpty())
        return;
    if (!mimetext::isUtf8Target(target)) {
        if (const QString text = mimetext::decodeX11(target, bytes); !text.isEmpty())
            insertText(text);
        return;
    }
    // Straight into the store's form: a UTF-16 copy of a large text would
    // take twice its size again.
    const std::string text = TTextStore::encodeUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    QByteArray().swap(bytes);
    // Line breaks become CR LF, which can take a text that arrived small
    // enough past the limit.
    if (qint64(text.size()) > room)
        return refuse();
    replace(selectionFrom(), selectionTo(), text);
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
    forgetClickUnit();
    select(0, FStore.size());
}

void TMemo::updatePrimarySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (FAnchor != FCaret && clipboard->supportsSelection())
        clipboard->setMimeData(selectionMimeData(), QClipboard::Selection);
}

// ---- Caret and selection ---------------------------------------------------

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
    if (caretMoved) {
        FHistory.closeRun();
        // The first key typed here should not wait for the text to move.
        if (!FViewLent && !FStore.editIsFreeAt(caret))
            FGapAhead.start(0, this);
    }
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

void TMemo::forgetClickUnit()
{
    // A selection made by other means is grown by characters, as in any box.
    FClickUnit = ClickUnit::Character;
}

void TMemo::moveCaret(std::size_t to, bool extend, bool keepGoal)
{
    select(extend ? FAnchor : to, to, keepGoal);
    ensureCaretVisible();
}

std::optional<std::size_t> TMemo::verticalTarget(int rows)
{
    if (FGoalX < 0)
        FGoalX = FNavigation.xOf(FCaret);
    return FNavigation.rowsAway(FCaret, rows, FGoalX);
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
    // The words of the pattern box's menu beside it, in the desktop's
    // language: Qt's translation holds them for its own edit boxes.
    const auto qtText = [](const char *text) { return QCoreApplication::translate("QLineEdit", text); };
    add(qtText("&Undo"), QKeySequence::Undo, CanUndo(), [this] { Undo(); });
    add(qtText("&Redo"), QKeySequence::Redo, CanRedo(), [this] { Redo(); });
    menu->addSeparator();
    add(qtText("Cu&t"), QKeySequence::Cut, hasSelection, [this] { Cut(); });
    add(qtText("&Copy"), QKeySequence::Copy, hasSelection, [this] { Copy(); });
    add(qtText("&Paste"), QKeySequence::Paste, mimetext::offersText(clipboard), [this] { Paste(); });
    add(qtText("Delete"), QKeySequence(), hasSelection, [this] { DeleteSelection(); });
    menu->addSeparator();
    add(qtText("Select All"), QKeySequence::SelectAll, SelLength() < TextLength(), [this] { SelectAll(); });
    return menu;
}

void TMemo::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
