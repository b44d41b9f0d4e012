#include "Form.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QVersionNumber>
#include <QWindow>

namespace {
// Frame of a sizeable window before the window manager has told us its own:
// what a desktop theme typically adds around the client area, a title bar
// above and thin borders elsewhere.
const QMargins kTypicalFrame(8, 31, 8, 8);

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
    }
}

// Swallows the input meant for one window and its controls. Qt's own
// setEnabled(false) would do that too, but it also repaints every control
// greyed; other windows, such as a message box owned by this one, are left
// alone.
class TInputBlock : public QObject
{
public:
    explicit TInputBlock(QWidget *window) : FWindow(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isInput(event->type()) || !watched->isWidgetType())
            return false;
        return static_cast<QWidget *>(watched)->window() == FWindow;
    }

private:
    QWidget *FWindow;
};

// A Wayland compositor alone decides where a window goes, and tells a client
// nothing of a frame it draws itself.
bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

TForm::TForm(QWidget *parent) : QWidget(parent) {}

QColor TForm::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TForm::SetFontColor(const QColor &color)
{
    QPalette p = palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, color);
    setPalette(p);
}

void TForm::SetOuterMinimumSize(QSize size)
{
    FOuterMinimum = size;
    applyMinimumSize();
}

QMargins TForm::frame() const
{
    const QWindow *window = windowHandle();
    // The compositor takes a Wayland window's minimum for the whole window,
    // with the frame Qt draws. Before 6.6.2 Qt's plugin hands it the widget's
    // minimum as that, so nothing is to be taken off; from 6.6.2 on it adds
    // its frame, which is then known exactly (none when undecorated).
    if (onWayland()) {
        if (QLibraryInfo::version() < QVersionNumber(6, 6, 2))
            return {};
        return window ? window->frameMargins() : QMargins();
    }
    const QMargins margins = window ? window->frameMargins() : QMargins();
    return margins.isNull() ? kTypicalFrame : margins;
}

void TForm::applyMinimumSize()
{
    if (FOuterMinimum.isEmpty())
        return;
    const QMargins m = frame();
    const QSize minimum = (FOuterMinimum - QSize(m.left() + m.right(), m.top() + m.bottom())).expandedTo(QSize(0, 0));
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
}

QRect placeOnScreen(QSize outer, const QRect &available, QSize minimum)
{
    QRect placed(QPoint(), outer.boundedTo(available.size()).expandedTo(minimum));
    placed.moveCenter(available.center());
    placed.moveLeft(qMax(placed.left(), available.left()));
    placed.moveTop(qMax(placed.top(), available.top()));
    return placed;
}

void TForm::showEvent(QShowEvent *event)
{
    if (OnShow)
        OnShow(this);
    QWidget::showEvent(event);
    // The platform window now exists, and with it any frame Qt draws.
    applyMinimumSize();
    if (!FCentred && !onWayland()) {
        FCentred = true;
        if (const QScreen *s = screen()) {
            // At a large desktop scale the designed size can exceed the
            // screen; a window whose title bar lies off the screen cannot
            // even be moved.
            // Placed by its client area: until the window manager has framed
            // the window, Qt cannot place the frame itself.
            const QMargins m = frame();
            const QRect placed
                = placeOnScreen(geometry().marginsAdded(m).size(), s->availableGeometry(), FOuterMinimum);
            setGeometry(placed.marginsRemoved(m));
        }
    }
}

// The frame is known once the window manager has framed the window, which
// it may do without moving or resizing it; the first paint after that comes
// in any case.
void TForm::moveEvent(QMoveEvent *event)
{
    applyMinimumSize();
    QWidget::moveEvent(event);
}

void TForm::resizeEvent(QResizeEvent *event)
{
    applyMinimumSize();
    QWidget::resizeEvent(event);
}

bool TForm::event(QEvent *event)
{
    if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::WindowActivate)
        applyMinimumSize();
    return QWidget::event(event);
}

bool TInputNesting::Set(bool enabled)
{
    const bool wasEnabled = Enabled();
    if (!enabled)
        ++FDisabledCount;
    else if (FDisabledCount > 0)
        --FDisabledCount;
    return Enabled() != wasEnabled;
}

void TForm::SetEnabled(bool enabled)
{
    if (!FInput.Set(enabled))
        return;
    if (Enabled())
        FInputBlock.reset();
    else
        FInputBlock = std::make_unique<TInputBlock>(this);
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

TBusyCursor::TBusyCursor(bool longWork) : FShown(longWork)
{
    if (!FShown)
        return;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // Shown now: the work that follows keeps the event loop from it.
    QGuiApplication::sync();
}

TBusyCursor::~TBusyCursor()
{
    if (FShown)
        QGuiApplication::restoreOverrideCursor();
}

TDisabledWindow::TDisabledWindow(TForm *window) : FWindow(window)
{
    window->SetEnabled(false);
}

TDisabledWindow::~TDisabledWindow()
{
    if (FWindow)
        FWindow->SetEnabled(true);
}
