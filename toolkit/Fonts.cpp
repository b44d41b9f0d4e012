/*
 * Picks a face by measuring the layout's texts, takes line heights from the font's own tables, and
 * pins a widget's font and text colours. Font matching can silently substitute another face, so a
 * family counts as installed only when QFontInfo reports the same name back. Heights and widths
 * are in pixels throughout.
 */
#include "Fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QWidget>

#include <cmath>

namespace fonts {

namespace {

// The largest excess over a width, or 0 when every text fits or the list is empty.
int overflow(const QString &family, int pixelHeight, const QList<TFit> &fits)
{
    const QFontMetrics metrics(font(family, pixelHeight));
    int worst = 0;
    for (const TFit &fit : fits)
        worst = qMax(worst, metrics.horizontalAdvance(fit.text) - fit.width);
    return worst;
}

quint16 bigEndian16(const QByteArray &table, int offset)
{
    return quint16((quint8(table[offset]) << 8) | quint8(table[offset + 1]));
}

} // namespace

QString fittingFamily(const QString &family, const QStringList &candidates, int pixelHeight, const QList<TFit> &fits)
{
    if (QFontInfo(font(family, pixelHeight)).family().compare(family, Qt::CaseInsensitive) == 0)
        return family;
    QString best = family;
    // Measured in the missing family's substitute: if that already fits, the family's name is
    // returned unchanged. On equal overflow the earlier candidate stays.
    int bestOverflow = overflow(family, pixelHeight, fits);
    for (const QString &candidate : candidates) {
        if (bestOverflow <= 0)
            break;
        if (QFontInfo(font(candidate, pixelHeight)).family().compare(candidate, Qt::CaseInsensitive) != 0)
            continue; // not installed: fontconfig would hand us a stand-in
        const int candidateOverflow = overflow(candidate, pixelHeight, fits);
        if (candidateOverflow < bestOverflow) {
            best = candidate;
            bestOverflow = candidateOverflow;
        }
    }
    return best;
}

int lineHeight(const QFont &font)
{
    const int qtHeight = QFontMetrics(font).height();
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    // The reads below reach bytes 77 and 19; a missing table comes back empty and ends here too.
    if (os2.size() < 78 || head.size() < 20)
        return qtHeight;
    const int unitsPerEm = bigEndian16(head, 18);
    if (unitsPerEm == 0)
        return qtHeight;
    const int winAscent = bigEndian16(os2, 74);
    const int winDescent = bigEndian16(os2, 76);
    const double pixels = raw.pixelSize();
    // Each part is rounded by itself: 1950 and 420 of 2048 units at 12 pixels give 11 + 2 = 13,
    // though their sum would round to 14.
    const int windowsHeight
        = int(std::lround(winAscent * pixels / unitsPerEm) + std::lround(winDescent * pixels / unitsPerEm));
    return qMax(qtHeight, windowsHeight);
}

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
    // Setting a colour to its present value marks it as the widget's own, which stops the parent's
    // palette from replacing it.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, palette.color(group, role));
    widget->setPalette(palette);
}

} // namespace fonts
