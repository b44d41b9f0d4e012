// What the widget's tests share beside the box itself (ShownMemo.h): a
// selection as a pair of UTF-16 units, the key columns of their tables, a
// text of numbered lines and a caret that holds still for a picture.
#pragma once

#include "Memo.h"

#include <QApplication>
#include <QtTest>

using Span = QPair<qsizetype, qsizetype>;
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

// SelStart and SelLength.
inline Span selection(const TMemo &memo)
{
    return {memo.SelStart(), memo.SelLength()};
}

// "line 000" to "line <count - 1>", CR LF between: ten units a line.
inline QString numberedLines(int count, int first = 0)
{
    QStringList lines;
    for (int i = first; i < first + count; ++i)
        lines << QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0'));
    return lines.join(QStringLiteral("\r\n"));
}

// The line the caret is on, in a text of numberedLines.
inline int caretLine(const TMemo &memo)
{
    return int(memo.control().CaretPosition() / 10);
}

// A caret that does not blink, so that two pictures of the box differ only
// where something else changed; the test programs set it before each test.
inline void holdTheCaretStill()
{
    QApplication::setCursorFlashTime(0);
}
