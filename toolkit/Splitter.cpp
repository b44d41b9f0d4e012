#include "Splitter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

TSplitter::TSplitter(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::SplitVCursor);
    setFixedHeight(3);
    setFocusPolicy(Qt::NoFocus);
}

void TSplitter::SetControls(QWidget *above, QWidget *below)
{
    FAbove = above;
    FBelow = below;
    // Before the first layout a child has no height of its own yet; a fixed
    // one is the height it was made with.
    FWantedHeight = below->minimumHeight() == below->maximumHeight() ? below->minimumHeight() : below->height();
    // The parent's layout has placed its children by the time a filter sees
    // the resize, so the room is known.
    if (QWidget *parent = parentWidget())
        parent->installEventFilter(this);
}

bool TSplitter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitBelow();
    return QWidget::eventFilter(watched, event);
}

void TSplitter::fitBelow()
{
    QWidget *parent = parentWidget();
    if (!FAbove || !FBelow || !parent || FWantedHeight < 0)
        return;
    // Everything but the two controls keeps its height, so their room is
    // what the others leave of the parent.
    int others = 0;
    if (const QLayout *layout = parent->layout()) {
        const QMargins margins = layout->contentsMargins();
        others = margins.top() + margins.bottom() + layout->spacing() * qMax(0, layout->count() - 1);
        for (int i = 0; i < layout->count(); ++i) {
            const QWidget *widget = layout->itemAt(i)->widget();
            if (widget && widget != FAbove && widget != FBelow && !widget->isHidden())
                others += widget->height();
        }
    }
    const int room = parent->height() - others;
    const int height = qBound(FMinSize, FWantedHeight, qMax(FMinSize, room - FMinSize));
    if (FBelow->height() != height || FBelow->minimumHeight() != height)
        FBelow->setFixedHeight(height);
}

int TSplitter::clampedHeight(int pointerY) const
{
    // pointerY is in the splitter's coordinates: dragging up by d pixels
    // from where the bar was grabbed makes the control below d pixels taller.
    const int height = FBelow->height() - (pointerY - FGrabY);
    const int room = FBelow->height() + (FAbove ? FAbove->height() : 0);
    return qBound(FMinSize, height, qMax(FMinSize, room - FMinSize));
}

void TSplitter::moveLine(int height)
{
    const QPoint top = FBelow->mapTo(parentWidget(), QPoint(0, FBelow->height() - height - this->height()));
    FLine->setGeometry(0, top.y(), parentWidget()->width(), this->height());
    FLine->raise();
    FLine->show();
}

void TSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !FBelow)
        return;
    if (!FLine) {
        FLine = new QWidget(parentWidget());
        FLine->setAttribute(Qt::WA_TransparentForMouseEvents);
        FLine->setAutoFillBackground(true);
        QPalette p = FLine->palette();
        p.setColor(QPalette::Window, palette().color(QPalette::Dark));
        FLine->setPalette(p);
    }
    FDragging = true;
    FGrabY = event->position().toPoint().y();
    grabKeyboard();
    moveLine(clampedHeight(event->position().toPoint().y()));
}

void TSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (FDragging)
        moveLine(clampedHeight(event->position().toPoint().y()));
}

void TSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (!FDragging || event->button() != Qt::LeftButton)
        return;
    FWantedHeight = clampedHeight(event->position().toPoint().y());
    endDrag();
    FBelow->setFixedHeight(FWantedHeight);
}

void TSplitter::keyPressEvent(QKeyEvent *event)
{
    if (FDragging && event->key() == Qt::Key_Escape)
        endDrag();
    else
        QWidget::keyPressEvent(event);
}

void TSplitter::endDrag()
{
    FDragging = false;
    releaseKeyboard();
    if (FLine)
        FLine->hide();
}

void TSplitter::paintEvent(QPaintEvent *)
{
    // A raised bar, as a beveled splitter looks.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 0, width(), 0);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
