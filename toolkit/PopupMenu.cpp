#include "PopupMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

namespace {

class TDisabledChildMenu : public QObject
{
public:
    TDisabledChildMenu(QWidget *control, QMenu *menu) : QObject(control), FMenu(menu) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ContextMenu || !watched->isWidgetType()
            || static_cast<QWidget *>(watched)->isEnabled())
            return false;
        FMenu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }

private:
    QMenu *FMenu;
};

} // namespace

void popupmenu::attach(QWidget *control, QMenu *menu)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, menu,
                     [control, menu](const QPoint &at) { menu->popup(control->mapToGlobal(at)); });
    auto *filter = new TDisabledChildMenu(control, menu);
    for (QWidget *child : control->findChildren<QWidget *>())
        child->installEventFilter(filter);
}
