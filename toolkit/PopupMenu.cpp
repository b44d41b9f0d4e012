#include "PopupMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>

namespace {

// Shows the control's menu for a disabled child, which would not handle the event itself. Enabled
// children are left to their own handling. The menu is not owned here.
class TDisabledChildMenu : public QObject
{
public:
    TDisabledChildMenu(QWidget *control, QMenu *menu) : QObject(control), FMenu(menu) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ContextMenu || !watched->isWidgetType()
            || static_cast<QWidget *>(watched)->isEnabled())
            return false;
        FMenu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }

private:
    QMenu *FMenu;
};

class TKeyboardMenus : public QObject
{
public:
    explicit TKeyboardMenus(QWidget *window) : QObject(window), FWindow(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // A key typed before the item is made active acts on the menu
            // as it was meant to open.
            if (FOpening && watched == FOpening)
                activateOpening();
            if (isShiftF10(static_cast<QKeyEvent *>(event)) && watched == QApplication::focusWidget()
                && ours(watched)) {
                openMenuOf(static_cast<QWidget *>(watched));
                return true;
            }
            return false;
        case QEvent::ContextMenu:
            if (static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard && ours(watched)) {
                // The menu, if the control or one around it has one, shows
                // while this event is delivered.
                FFromKeyboard = true;
                QTimer::singleShot(0, this, [this] { FFromKeyboard = false; });
            }
            return false;
        case QEvent::Show:
            if (auto *menu = qobject_cast<QMenu *>(watched); menu && FFromKeyboard) {
                FFromKeyboard = false;
                // An item made active now would be announced before the
                // menu's window takes the keyboard, which Qt announces as
                // the main window becoming active again: a screen reader
                // would say the item and then the window's title, as if the
                // menu had closed. The item is made active once that is
                // said, when the menu's window has taken the keyboard; a
                // platform that never says so gets it a moment later.
                FOpening = menu;
                QTimer::singleShot(kKeyboardWait, this, &TKeyboardMenus::activateOpening);
            }
            return false;
        case QEvent::FocusIn:
            // Qt announces the window's activation while it delivers this
            // event; the item follows it.
            if (FOpening && event->spontaneous() && watched == FOpening->windowHandle())
                QTimer::singleShot(0, this, &TKeyboardMenus::activateOpening);
            return false;
        default: return false;
        }
    }

private:
    static bool isShiftF10(const QKeyEvent *key)
    {
        // The keypad bit is ignored, but Ctrl+Shift+F10 does not match.
        return key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    }

    bool ours(QObject *object) const
    {
        return object->isWidgetType() && static_cast<QWidget *>(object)->window() == FWindow;
    }

    // Where the Menu key would open it: at a text box's caret, else in the
    // middle of the control.
    static void openMenuOf(QWidget *control)
    {
        QPoint at = control->rect().center();
        // A caret scrolled out of the control's rectangle is passed over in favour of the centre.
        if (control->testAttribute(Qt::WA_InputMethodEnabled)) {
            const QRect caret = control->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            if (caret.isValid() && control->rect().contains(caret.bottomLeft()))
                at = caret.bottomLeft();
        }
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at, control->mapToGlobal(at));
        // Delivery is synchronous, so the event can live on the stack.
        QCoreApplication::sendEvent(control, &menuEvent);
    }

    // Unless the user has already moved in the menu.
    void activateOpening()
    {
        if (QMenu *menu = FOpening; menu && menu->isVisible() && !menu->activeAction())
            activateFirstItem(menu);
        FOpening = nullptr;
    }

    static void activateFirstItem(QMenu *menu)
    {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
                menu->setActiveAction(action);
                return;
            }
        }
    }

    // How long a menu waits for its window to take the keyboard.
    static constexpr std::chrono::milliseconds kKeyboardWait{250};

    QWidget *FWindow;
    bool FFromKeyboard = false;
    QPointer<QMenu> FOpening;
};

// Qt lays a menu out the way of the control it opens from; in a window that
// stays left to right whatever the language, menus would never follow a
// right-to-left desktop. A menu is given the desktop's direction when it is
// polished, which Qt does before it places a menu, and once given, Qt keeps
// it instead of taking the control's.
class TDesktopDirectionMenus : public QObject
{
public:
    explicit TDesktopDirectionMenus(QWidget *window) : QObject(window), FWindow(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *menu = qobject_cast<QMenu *>(watched);
                menu && menu->parentWidget() && menu->parentWidget()->window() == FWindow)
                menu->setLayoutDirection(QGuiApplication::layoutDirection());
        return false;
    }

private:
    QWidget *FWindow;
};

} // namespace

void popupmenu::followDesktopDirection(QWidget *window)
{
    new TDesktopDirectionMenus(window);
}

void popupmenu::openFromKeyboard(QWidget *window)
{
    // The window owns the filter as its child, so no pointer is kept.
    new TKeyboardMenus(window);
}

void popupmenu::attach(QWidget *control, QMenu *menu)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, menu,
                     [control, menu](const QPoint &at) { menu->popup(control->mapToGlobal(at)); });
    auto *filter = new TDisabledChildMenu(control, menu);
    // Covers only the children that exist now; call attach() after they have been created.
    for (QWidget *child : control->findChildren<QWidget *>())
        child->installEventFilter(filter);
}
