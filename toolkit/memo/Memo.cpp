// The memo's widget: what it hands on of its control's changes, the
// clipboard with another program's X11 selection, and the context menu. The
// view, the keys and input methods, and the pointer live in files of their
// own; the text, the caret and the commands in the control.
#include "Memo.h"

#include "Form.h"
#include "LongWork.h"
#include "MemoAccessible.h"
#include "MimeText.h"
#include "PieceInsertion.h"
#include "X11Selection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>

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
    // What the control tells, the widget shows and hands on: to the screen,
    // to the input method, to assistive technology and to the window.
    connect(&FControl, &TEditControl::textEdited, this, &TMemo::showCaret);
    connect(&FControl, &TEditControl::textEdited, this,
            [this](const TTextChange &change) { memoaccessible::announceChange(this, FControl, change); });
    connect(&FControl, &TEditControl::selectionMoved, this, &TMemo::showCaret);
    connect(&FControl, &TEditControl::selectionMoved, this, [this](bool caretMoved, bool selectionMoved) {
        memoaccessible::announceSelection(this, FControl, caretMoved, selectionMoved);
    });
    connect(&FControl, &TEditControl::viewMoved, this, [this] { viewport()->update(); });
    connect(&FControl, &TEditControl::viewMoved, this, &TMemo::tellInputMethod);
    connect(&FControl, &TEditControl::gapWanted, this, [this] { FTimers.gapAhead.start(0, this); });
    connect(&FControl, &TEditControl::textChanged, this, &TMemo::textChanged);
    FControl.setFont(font());
    FControl.setViewportSize(viewport()->width(), viewport()->height());
}

TMemo::~TMemo() = default;

void TMemo::keepSelectionVisible()
{
    // Some styles draw an inactive selection invisibly; the memo draws its
    // selection in the active colours anyway, and the palette says so too.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

// ---- The clipboard ---------------------------------------------------------------

void TMemo::Cut()
{
    if (!FControl.hasSelection())
        return;
    Copy();
    FControl.deleteSelection();
}

QMimeData *TMemo::selectionMimeData() const
{
    auto *mime = new QMimeData;
    // Other programs on Linux expect LF breaks on the clipboard.
    QString text = FControl.SelectedText();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    mime->setText(text);
    return mime;
}

void TMemo::Copy() const
{
    if (FControl.hasSelection())
        QGuiApplication::clipboard()->setMimeData(selectionMimeData(), QClipboard::Clipboard);
}

void TMemo::Paste()
{
    pasteSelection(false);
}

namespace {

void refusePaste(QWidget *box, qint64 largest)
{
    QMessageBox::warning(box, TMemo::tr("Paste"),
                         TMemo::tr("The text was not pasted: the subject would be larger than %1.")
                             .arg(QLocale().formattedDataSize(largest)));
}

// What a paste may bring in: a paste over the selection takes its place.
qint64 roomForPaste(const TEditControl &control)
{
    return control.largestText() - qint64(control.store().size())
           + qint64(control.selectionTo() - control.selectionFrom());
}

} // namespace

void TMemo::pasteSelection(bool primary)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // What this program offers itself Qt hands over without a transfer.
    const bool ours = primary ? clipboard->ownsSelection() : clipboard->ownsClipboard();
    if (!ours && QGuiApplication::platformName() == QLatin1String("xcb")) {
        pasteFromX11(primary);
        return;
    }
    const QMimeData *mime = clipboard->mimeData(primary ? QClipboard::Selection : QClipboard::Clipboard);
    const QString form = mime ? mimetext::bestForm(mime->formats()) : QString();
    if (form.isEmpty() || form.compare(QLatin1String("text/plain"), Qt::CaseInsensitive) == 0
        || !mimetext::isUtf8Target(form.toLatin1())) {
        if (const QString text = mimetext::text(mime); !text.isEmpty())
            FControl.insertText(text);
        return;
    }
    // UTF-8 by name, as Wayland's peers offer text: into the store a piece
    // at a time, without the UTF-16 copy that would take twice a large
    // text's size again.
    const QByteArray bytes = mime->data(form);
    if (bytes.isEmpty())
        return;
    std::optional<TLongWork> work(std::in_place, *this, TMemoWork::Paste);
    const std::size_t from = FControl.selectionFrom();
    const std::size_t to = FControl.selectionTo();
    const qint64 room = roomForPaste(FControl);
    std::optional<TPieceInsertion> insertion(std::in_place, FControl.storeForPieces(), from, to - from,
                                             std::size_t(qMax(room, 0)));
    insertion->expect(std::size_t(bytes.size() + bytes.size() / 16));
    const bool whole = insertion->takeWhole(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                            [&](qint64 taken) { return work->goOn(taken, bytes.size()); });
    if (!whole && !insertion->tooLarge())
        return; // stopped
    if (!whole || !FControl.finishPieces(*insertion, from, to)) {
        // The store is whole again before the message lets anything paint.
        insertion.reset();
        work.reset();
        refusePaste(this, FControl.largestText());
    }
}

void TMemo::pasteFromX11(bool primary)
{
    TX11Selection selection(primary ? TX11Selection::TWhich::Primary : TX11Selection::TWhich::Clipboard);
    if (!selection.connected())
        return;
    const QByteArray target = selection.textTarget();
    if (target.isEmpty())
        return;
    std::optional<TLongWork> work(std::in_place, *this, TMemoWork::Paste);
    const std::size_t from = FControl.selectionFrom();
    const std::size_t to = FControl.selectionTo();
    const qint64 room = roomForPaste(FControl);
    const auto refuse = [&] {
        work.reset();
        refusePaste(this, FControl.largestText());
    };
    if (!mimetext::isUtf8Target(target)) {
        // Another charset: decoded by Qt, which needs it whole; no program
        // offers a large text only in these.
        QByteArray bytes;
        const TX11Selection::TStatus status =
            selection.readWhole(target, room, bytes, [&](qint64 received) { return work->goOn(received, 0); });
        if (status == TX11Selection::TStatus::TooLarge)
            return refuse();
        if (status == TX11Selection::TStatus::Done)
            if (const QString text = mimetext::decodeX11(target, bytes); !text.isEmpty())
                FControl.insertText(text);
        return;
    }
    // Straight into the store, in its form, as the pieces arrive: neither
    // what was received nor a copy of the whole is held on the way. Line
    // breaks become CR LF, which can take a text that arrived small enough
    // past the limit.
    std::optional<TPieceInsertion> insertion(std::in_place, FControl.storeForPieces(), from, to - from,
                                             std::size_t(qMax(room, 0)));
    qint64 received = 0;
    qint64 expected = 0;
    const TX11Selection::TStatus status = selection.read(
        target, room,
        [&](std::string_view piece) {
            received += qint64(piece.size());
            return insertion->take(piece) && work->goOn(received, expected);
        },
        [&](qint64 size) {
            expected = size;
            // A little more for the CR a line break gains.
            insertion->expect(std::size_t(size + size / 16));
        });
    if (status == TX11Selection::TStatus::TooLarge || insertion->tooLarge()) {
        // The store is whole again before the message lets anything paint.
        insertion.reset();
        return refuse();
    }
    if (status != TX11Selection::TStatus::Done || received == 0)
        return;
    if (!FControl.finishPieces(*insertion, from, to)) {
        insertion.reset();
        return refuse();
    }
}

void TMemo::updatePrimarySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (FControl.hasSelection() && clipboard->supportsSelection())
        clipboard->setMimeData(selectionMimeData(), QClipboard::Selection);
}

// ---- Context menu ---------------------------------------------------------

QMenu *TMemo::createStandardContextMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("memoContextMenu"));
    const bool hasSelection = FControl.hasSelection();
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
    add(qtText("&Undo"), QKeySequence::Undo, FControl.CanUndo(), [this] { FControl.undo(); });
    add(qtText("&Redo"), QKeySequence::Redo, FControl.CanRedo(), [this] { FControl.redo(); });
    menu->addSeparator();
    add(qtText("Cu&t"), QKeySequence::Cut, hasSelection, [this] { Cut(); });
    add(qtText("&Copy"), QKeySequence::Copy, hasSelection, [this] { Copy(); });
    add(qtText("&Paste"), QKeySequence::Paste, mimetext::offersText(clipboard), [this] {
        // Once the menu has gone: a long paste or a refusal's box must not
        // run inside the menu's own action, which the box would close.
        QMetaObject::invokeMethod(this, &TMemo::Paste, Qt::QueuedConnection);
    });
    add(qtText("Delete"), QKeySequence(), hasSelection, [this] { FControl.deleteSelection(); });
    menu->addSeparator();
    add(qtText("Select All"), QKeySequence::SelectAll, SelLength() < TextLength(), [this] { FControl.selectAll(); });
    return menu;
}

void TMemo::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // popup returns while the menu is still open, so the menu has to delete itself on closing;
    // otherwise each opening would add one more child to the memo.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
