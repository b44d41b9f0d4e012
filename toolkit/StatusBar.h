// TStatusBar: a status bar showing one text across its whole width, in the
// system's status-bar font whatever the window's font.
#pragma once

#include <QStatusBar>

class QLabel;

class TStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit TStatusBar(QWidget *parent = nullptr);

    QString SimpleText() const;
    void SetSimpleText(const QString &text);

private:
    QLabel *FText;
};
