// TSplitter: a horizontal drag bar that sets the height of the control
// below it. While the button is down a line follows the pointer; the control
// takes its new height on release, and Esc cancels the drag. When the window
// has too little room for that height, the control above gives way first,
// down to MinSize, then the one below; the dragged height comes back when
// the room does.
#pragma once

#include <QPointer>
#include <QWidget>

class TSplitter : public QWidget
{
    Q_OBJECT

public:
    explicit TSplitter(QWidget *parent = nullptr);

    // below is the control whose height the bar sets; above must keep at
    // least MinSize pixels too.
    void SetControls(QWidget *above, QWidget *below);
    void SetMinSize(int pixels) { FMinSize = pixels; }
    int MinSize() const { return FMinSize; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Gives the control below the dragged height, or as much of it as the
    // parent's room allows.
    void fitBelow();
    int clampedHeight(int pointerY) const;
    void moveLine(int height);
    void endDrag();

    QPointer<QWidget> FAbove;
    QPointer<QWidget> FBelow;
    QWidget *FLine = nullptr;
    int FMinSize = 64;
    bool FDragging = false;
    // Where in the bar the pointer went down; a press alone moves nothing.
    int FGrabY = 0;
    // The height the user dragged the control below to; -1 before any drag,
    // when the control keeps the height it was made with.
    int FWantedHeight = -1;
};
