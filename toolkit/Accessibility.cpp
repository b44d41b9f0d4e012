#include "Accessibility.h"

#include "Form.h"
#include "MemoAccessible.h"
#include "Memo.h"

#include <QAccessibleWidget>

namespace {

// Qt gives a plain top-level widget the role of a client area ("filler" to
// AT-SPI); a screen reader announces an application window, with its title,
// only for the Window role ("frame").
QAccessibleInterface *formAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TForm") && object->isWidgetType() && static_cast<QWidget *>(object)->isWindow())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

QAccessibleInterface *memoAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TMemo"))
        if (auto *memo = qobject_cast<TMemo *>(object))
            return new TMemoAccessible(memo);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(formAccessible);
        QAccessible::installFactory(memoAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}
