#include "Form.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Frame of a sizeable window before the window manager has told us its own:
// what a desktop theme typically adds around the client area.
const QSize kTypicalFrame(16, 39);

// A Wayland compositor alone decides where a window goes, and tells a client
// nothing of a frame it draws itself: the only frame the program knows of
// there is the one Qt draws for it, known as soon as the window exists.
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

TDisabledWindow::TDisabledWindow(QWidget *window) : FWindow(window), FFocus(window->focusWidget())
{
    window->setEnabled(false);
}

TDisabledWindow::~TDisabledWindow()
{
    if (!FWindow)
        return;
    FWindow->setEnabled(true);
    if (FFocus && FFocus->isEnabled() && !FWindow->focusWidget())
        FFocus->setFocus();
}
