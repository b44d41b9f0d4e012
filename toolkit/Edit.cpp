#include "Edit.h"

#include <QEvent>

TEdit::TEdit(QWidget *parent) : QLineEdit(parent) {}

int TEdit::autoHeight() const
{
    return fontMetrics().height() + 8;
}

void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        setGeometry(x(), y(), width(), autoHeight());
}
