// TSplitter: a horizontal drag bar that sets the height of the control
// below it. While the button is down a line follows the pointer; the control
// takes its new height on release, and Esc cancels the drag.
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

private:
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
};
