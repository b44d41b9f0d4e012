#include "Accessibility.h"

#include "FormAccessible.h"
#include "MemoAccessible.h"
#include "Memo.h"

#include <QAccessible>

namespace {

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
        QAccessible::installFactory(memoAccessible);
        // Last, so that it is asked first: it wraps what the others make
        // for the window's controls.
        formaccessible::install();
        return true;
    }();
    Q_UNUSED(installed);
}
