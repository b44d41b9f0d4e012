#include "Edit.h"

#include "Fonts.h"
#include "memo/MimeText.h"
#include "memo/X11Selection.h"

#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <limits>

namespace {

// Qt's menu names its actions only in later versions; before, the text the
// box itself gave the action tells it, in whatever language it shows.
QAction *pasteActionOf(const QMenu *menu)
{
    // Qt's own text, looked up in Qt's translations; held in variables so
    // that the program's own translation files do not take it for one of
    // theirs.
    static constexpr const char *kContext = "QLineEdit", *kPaste = "&Paste";
    const QString paste = QCoreApplication::translate(kContext, kPaste);
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste") || action->text().section(u'\t', 0, 0) == paste)
            return action;
    }
    return nullptr;
}

} // namespace

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    // QLineEdit cuts its text at 32,767 characters by default; a pattern
    // has no such limit short of what PCRE itself refuses.
    setMaxLength(std::numeric_limits<int>::max());
}

int TEdit::autoHeight() const
{
    return fonts::lineHeight(font()) + 8;
}

void TEdit::applyAutoHeight()
{
    setGeometry(x(), y(), width(), autoHeight());
}

bool TEdit::event(QEvent *event)
{
    // A box made in its final font gets no font change; its height is set
    // before it is first shown.
    if (event->type() == QEvent::Polish)
        applyAutoHeight();
    return QLineEdit::event(event);
}

void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyAutoHeight();
}

qsizetype TEdit::room() const
{
    return std::max<qsizetype>(0, FLongestText - text().size() + selectedText().size());
}

void TEdit::refuse(const QString &caption)
{
    QMessageBox::warning(this, caption,
                         tr("The text was not inserted: the box would hold more than %1 characters.")
                             .arg(QLocale().toString(FLongestText)));
}

bool TEdit::pasteFits(QClipboard::Mode mode)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const bool ours = mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
    const qsizetype room = this->room();
    qsizetype units = 0;
    if (!ours && QGuiApplication::platformName() == QLatin1String("xcb")) {
        TX11Selection selection(mode == QClipboard::Selection ? TX11Selection::TWhich::Primary
                                                              : TX11Selection::TWhich::Clipboard);
        const QByteArray target = selection.textTarget();
        if (target.isEmpty())
            return true; // nothing to paste, which Qt finds out itself
        // No character takes more than three bytes per UTF-16 unit, so a
        // text of more bytes than that cannot fit.
        QByteArray bytes;
        const TX11Selection::TStatus status = selection.readWhole(target, 3 * room, bytes);
        if (status == TX11Selection::TStatus::TooLarge) {
            refuse(tr("Paste"));
            return false;
        }
        if (status != TX11Selection::TStatus::Done)
            return true;
        units = mimetext::isUtf8Target(target) ? QString::fromUtf8(bytes).size()
                                               : mimetext::decodeX11(target, bytes).size();
    } else {
        units = clipboard->text(mode).size();
    }
    if (units <= room)
        return true;
    refuse(tr("Paste"));
    return false;
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    // Qt's box pastes on these keys itself; what fits it is left to paste,
    // so that the paste stays a step of its own in the box's undo.
    if (!isReadOnly() && event->matches(QKeySequence::Paste)) {
        const bool primary = event->key() == Qt::Key_Insert
                             && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        if (!pasteFits(primary ? QClipboard::Selection : QClipboard::Clipboard)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()
        && !pasteFits(QClipboard::Selection)) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction *pasteAction = pasteActionOf(menu)) {
        disconnect(pasteAction, &QAction::triggered, nullptr, nullptr);
        // Once the menu has gone: a refusal's box opened from inside the
        // menu's own action would close it, and the deleted menu would then
        // return into Qt's code.
        connect(pasteAction, &QAction::triggered, this, [this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (pasteFits(QClipboard::Clipboard))
                        paste();
                },
                Qt::QueuedConnection);
        });
    }
    menu->popup(event->globalPos());
}

void TEdit::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (!isReadOnly() && mime && mime->hasText() && mime->text().size() > room()) {
        event->ignore();
        // The source hears the refusal first; the box would hold it up.
        QTimer::singleShot(0, this, [this] { refuse(tr("Drop")); });
        return;
    }
    QLineEdit::dropEvent(event);
}
