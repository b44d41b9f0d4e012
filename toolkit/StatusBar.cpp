/*
 * Shows the text in one label that takes all the stretch, and sets it again only when it differs
 * from the one shown.
 */
#include "StatusBar.h"

#include "Fonts.h"

#include <QApplication>
#include <QLabel>

TStatusBar::TStatusBar(QWidget *parent) : QStatusBar(parent), FText(new QLabel(this))
{
    addWidget(FText, 1);
    setSizeGripEnabled(true);
    fonts::keepOwnFont(this, QApplication::font("QStatusBar"));
}

QString TStatusBar::SimpleText() const
{
    return FText->text();
}

void TStatusBar::SetSimpleText(const QString &text)
{
    if (text != FText->text())
        FText->setText(text);
}
