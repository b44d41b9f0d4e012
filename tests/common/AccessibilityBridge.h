// Whether Qt's bridge to assistive technology is up, for tests that listen
// to the events it sends. On X11 Qt reaches the accessibility bus only after
// start-up, so a test that asks at once may find it not yet there; on a
// platform without a bridge (offscreen) the answer comes at once.
#pragma once

#include <QAccessible>
#include <QGuiApplication>
#include <QtTest>

inline bool accessibilityBridgeUp()
{
    QAccessible::setActive(true);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QAccessible::isActive();
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
}
