/*
 * Keeps a control's right edge at a fixed distance from its parent's by watching the parent's
 * resize events through a filter object that the control owns, so both are destroyed together.
 */
#include "Anchors.h"

#include <QEvent>
#include <QWidget>

namespace anchors {
namespace {

class RightAnchor : public QObject
{
public:
    // The control must already have its parent. QRect::right() is left + width - 1, hence the
    // extra 1: a control covering 10 to 89 in a parent designed 100 wide gets margin 10.
    RightAnchor(QWidget *control, TRightAnchor how, int designedParentWidth)
        : QObject(control),
          FControl(control),
          FHow(how),
          FMargin(designedParentWidth - control->geometry().right() - 1)
    {
        control->parentWidget()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            const int right = FControl->parentWidget()->width() - FMargin;
            QRect r = FControl->geometry();
            if (FHow == TRightAnchor::Stretch)
                r.setRight(right - 1);
            else
                r.moveRight(right - 1);
            FControl->setGeometry(r);
        }
        return false;
    }

private:
    QWidget *FControl;
    TRightAnchor FHow;
    int FMargin;
};

} // namespace

void anchorRight(QWidget *control, TRightAnchor how, int designedParentWidth)
{
    new RightAnchor(control, how, designedParentWidth); // owned by the control
}

} // namespace anchors
