/*
 * Reads plain text out of a QMimeData, first through Qt's own text() and, when that is empty, by
 * decoding the formats that name a charset. The test for offered text goes by format names without
 * decoding, so it can be true where the text then comes out empty.
 */
#include "MimeText.h"

#include <QMimeData>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QLatin1String kPlainWithCharset("text/plain;charset=");

} // namespace

namespace mimetext {

bool offersText(const QMimeData *mime)
{
    if (!mime)
        return false;
    if (mime->hasText())
        return true;
    const QStringList formats = mime->formats();
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString &format) { return format.startsWith(kPlainWithCharset, Qt::CaseInsensitive); });
}

QString text(const QMimeData *mime)
{
    if (!mime)
        return {};
    // hasText() asks only for the bare name, though text() reads the UTF-8
    // form too.
    if (QString plain = mime->text(); !plain.isEmpty())
        return plain;
    for (const QString &format : mime->formats()) {
        if (!format.startsWith(kPlainWithCharset, Qt::CaseInsensitive))
            continue;
        // From text/plain;charset="utf-8" this leaves utf-8. A name that QStringDecoder does not
        // know only rules out this format, not the ones after it.
        const QByteArray charset = format.mid(kPlainWithCharset.size()).remove(QLatin1Char('"')).trimmed().toLatin1();
        QStringDecoder decoder(charset.constData());
        if (!decoder.isValid())
            continue;
        const QString decoded = decoder.decode(mime->data(format));
        if (!decoded.isEmpty())
            return decoded;
    }
    return {};
}

} // namespace mimetext
