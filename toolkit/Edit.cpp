#include "Edit.h"

#include "Fonts.h"

#include <QEvent>

#include <limits>

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    // QLineEdit cuts its text at 32,767 characters by default; a pattern
    // has no such limit short of what PCRE itself refuses.
    setMaxLength(std::numeric_limits<int>::max());
}

int TEdit::autoHeight() const
{
    return fonts::lineHeight(font()) + 8;
}

void TEdit::applyAutoHeight()
{
    setGeometry(x(), y(), width(), autoHeight());
}

bool TEdit::event(QEvent *event)
{
    // A box made in its final font gets no font change; its height is set
    // before it is first shown.
    if (event->type() == QEvent::Polish)
        applyAutoHeight();
    return QLineEdit::event(event);
}

void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyAutoHeight();
}
