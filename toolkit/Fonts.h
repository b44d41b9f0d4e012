// Fonts as the window's controls hold them: either their own, unmoved by
// changes of the window's font, or the parent's, following every change.
#pragma once

#include <QFont>

class QWidget;

namespace fonts {

// A font with every attribute fixed, height given in pixels.
QFont font(const QString &family, int pixelHeight);

// Gives widget this font (and its present text colour) for good: a later
// change of the parent's font or colour does not reach it.
void keepOwnFont(QWidget *widget, const QFont &font);

} // namespace fonts
