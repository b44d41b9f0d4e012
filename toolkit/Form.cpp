#include "Form.h"

#include "FormAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QScreen>

namespace {
// Frame of a sizeable window before the window manager has told us its own:
// what a desktop theme typically adds around the client area.
const QSize kTypicalFrame(16, 39);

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
    case QEvent::Drop:
        return true;
    default:
        return false;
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
// nothing of a frame it draws itself: the only frame the program knows of
// there is the one Qt draws for it, known as soon as the window exists.
bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

TForm::TForm(QWidget *parent) : QWidget(parent)
{
    formaccessible::install();
}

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

void TForm::applyMinimumSize()
{
    if (FOuterMinimum.isEmpty())
        return;
    QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isEmpty() && !onWayland())
        frame = kTypicalFrame;
    setMinimumSize((FOuterMinimum - frame).expandedTo(QSize(0, 0)));
}

void TForm::showEvent(QShowEvent *event)
{
    if (OnShow)
        OnShow(this);
    // Controls made since the constructor may have installed factories of
    // their own, which would be asked before the one that guards them.
    formaccessible::install();
    QWidget::showEvent(event);
    // The platform window now exists, and with it any frame Qt draws.
    applyMinimumSize();
    if (!FCentred && !onWayland()) {
        FCentred = true;
        if (const QScreen *s = screen()) {
            QRect r = frameGeometry();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
}

void TForm::moveEvent(QMoveEvent *event)
{
    // The frame is known once the window manager has placed the window.
    applyMinimumSize();
    QWidget::moveEvent(event);
}

void TForm::SetEnabled(bool enabled)
{
    const bool wasEnabled = Enabled();
    if (!enabled)
        ++FDisabledCount;
    else if (FDisabledCount > 0)
        --FDisabledCount;
    if (Enabled() == wasEnabled)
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

TDisabledWindow::TDisabledWindow(TForm *window) : FWindow(window)
{
    window->SetEnabled(false);
}

TDisabledWindow::~TDisabledWindow()
{
    if (FWindow)
        FWindow->SetEnabled(true);
}
