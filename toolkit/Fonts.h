// Fonts as the window's controls hold them: either their own, unmoved by
// changes of the window's font, or the parent's, following every change.
#pragma once

#include <QFont>
#include <QList>

class QWidget;

namespace fonts {

// A text the layout was designed to show within a given width.
struct TFit {
    QString text;
    int width;
};

// The face to use for a designed family: the family itself when it is
// installed; otherwise the first of the candidates under which every text
// fits its width at pixelHeight, or failing that the one that overflows least.
QString fittingFamily(const QString &family, const QStringList &candidates, int pixelHeight, const QList<TFit> &fits);

// The height of a line of text as the desktop the layout was designed on
// measures it, from the face's Windows ascent and descent; at least Qt's own
// height. Some faces (Wine's Tahoma among them) give Qt a shorter line than
// their glyphs need.
int lineHeight(const QFont &font);

// A font with every attribute fixed, height given in pixels.
QFont font(const QString &family, int pixelHeight);

// Gives widget this font (and its present text colour) for good: a later
// change of the parent's font or colour does not reach it.
void keepOwnFont(QWidget *widget, const QFont &font);

} // namespace fonts
