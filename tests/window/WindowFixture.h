// The main window under test, shown offscreen, with short ways to its
// controls and to what they show.
#pragma once

#include "Accessibility.h"
#include "Builds.h"
#include "Edit.h"
#include "FontConfiguration.h"
#include "Memo.h"
#include "StatusBar.h"
#include "StringGrid.h"
#include "frmuMain.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

// The faces the window is designed for, added before Qt first reads the
// fonts, as the program's application object does.
inline const bool kFontsConfigured = (LoadFontConfiguration(), true);

struct Window {
    explicit Window(const TBuildVariant &build = kBuild24) : form((installAccessibility(), build))
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }

    template <typename T = QWidget>
    T *find(const char *name)
    {
        return form.findChild<T *>(QLatin1String(name));
    }

    TEdit *pattern() { return find<TEdit>("edRegEx"); }
    TMemo *memo() { return find<TMemo>("meSubject"); }
    TStringGrid *grid() { return find<TStringGrid>("sgMatchResult"); }
    QPushButton *button(const char *name) { return find<QPushButton>(name); }
    QCheckBox *box(const char *name) { return find<QCheckBox>(name); }
    QString status() { return find<TStatusBar>("sbStatus")->SimpleText(); }

    void setPattern(const QString &text) { pattern()->setText(text); }
    void setSubject(const QString &text) { memo()->SetText(text); }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Sets pattern and subject and presses Match.
    void match(const QString &pattern, const QString &subject)
    {
        setSubject(subject);
        setPattern(pattern);
        click("btnMatch");
    }

    QStringList row(int r)
    {
        QStringList cells;
        for (int c = 0; c < grid()->ColCount(); ++c)
            cells << grid()->Cell(c, r);
        return cells;
    }
    QList<QStringList> dataRows()
    {
        QList<QStringList> rows;
        for (int r = 1; r < grid()->RowCount(); ++r)
            rows << row(r);
        return rows;
    }
    QPair<qsizetype, qsizetype> selection() { return {memo()->SelStart(), memo()->SelLength()}; }

    TfrmMain form;
};

inline QStringList groupRow(int index, const QString &text, int offset, int length)
{
    return {QString::number(index), QString(), text, QString::number(offset), QString::number(length)};
}
