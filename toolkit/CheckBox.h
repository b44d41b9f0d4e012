// TCheckBox: a check box that toggles on a click anywhere inside its bounds,
// as the classic desktop's check boxes do, not only on its box and caption.
#pragma once

#include <QCheckBox>

class TCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};
