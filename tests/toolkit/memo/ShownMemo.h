// The subject box under test: shown offscreen with the focus, as the user
// types into it, in a font every test machine has.
#pragma once

#include "Memo.h"

#include <QFontMetricsF>
#include <QtTest>

struct ShownMemo {
    explicit ShownMemo(const QString &text = QString(), QSize size = QSize(300, 200))
    {
        memo.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        memo.resize(size);
        memo.SetText(text);
        memo.show();
        memo.activateWindow();
        memo.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&memo));
    }
    QWidget *viewport() { return memo.viewport(); }
    // The centre of the character at a UTF-16 position.
    QPoint pointAt(qsizetype position) { return memo.control().CharacterRect(position).center(); }
    qreal lineSpacing() const { return QFontMetricsF(memo.font()).lineSpacing(); }
    // The empty height between the bottom of the text's last row and the
    // bottom of the viewport, with the view as it is.
    int blankBelowText()
    {
        const QRect last = memo.control().CharacterRect(memo.TextLength());
        return last.isEmpty() ? viewport()->height() : viewport()->height() - last.bottom() - 1;
    }

    TMemo memo;
};
