#include "Fonts.h"

#include <QWidget>

namespace fonts {

QFont font(const QString &family, int pixelHeight)
{
    QFont f(family);
    f.setPixelSize(pixelHeight);
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    return f;
}

void keepOwnFont(QWidget *widget, const QFont &font)
{
    // Qt passes a parent's font down attribute by attribute, except those a
    // widget has set itself; marking all of them set stops the inheritance.
    QFont own = font;
    own.setResolveMask(QFont::AllPropertiesResolved);
    widget->setFont(own);

    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, palette.color(group, role));
    widget->setPalette(palette);
}

} // namespace fonts
