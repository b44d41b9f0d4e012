#include "MimeText.h"

#include <QMimeData>
#include <QStringDecoder>

namespace {

const QLatin1String kPlain("text/plain");
const QLatin1String kPlainWithCharset("text/plain;charset=");

QByteArray charsetOf(const QString &form)
{
    return form.mid(kPlainWithCharset.size()).remove(QLatin1Char('"')).trimmed().toLatin1();
}

bool isUtf8Form(const QString &form)
{
    return form.startsWith(kPlainWithCharset, Qt::CaseInsensitive)
           && charsetOf(form).compare("utf-8", Qt::CaseInsensitive) == 0;
}

} // namespace

namespace mimetext {

QString bestForm(const QStringList &formats)
{
    QString withCharset;
    bool plain = false;
    for (const QString &format : formats) {
        if (isUtf8Form(format))
            return format;
        if (format.startsWith(kPlainWithCharset, Qt::CaseInsensitive)) {
            if (withCharset.isEmpty())
                withCharset = format;
        } else if (format.compare(kPlain, Qt::CaseInsensitive) == 0) {
            plain = true;
        }
    }
    return plain ? QString(kPlain) : withCharset;
}

QString decode(const QString &form, const QByteArray &bytes)
{
    if (!form.startsWith(kPlainWithCharset, Qt::CaseInsensitive))
        return QString::fromUtf8(bytes);
    // The whole text in one call: a decoder that kept state for the next
    // would drop a character cut short at the end, where Qt's own readers
    // and the box's put a replacement character for each of its bytes.
    QStringDecoder decoder(charsetOf(form).constData(), QStringConverter::Flag::Stateless);
    return decoder.isValid() ? decoder.decode(bytes) : QString();
}

bool offersText(const QMimeData *mime)
{
    return mime && !bestForm(mime->formats()).isEmpty();
}

QString text(const QMimeData *mime)
{
    if (!mime)
        return {};
    const QString form = bestForm(mime->formats());
    if (form.isEmpty())
        return {};
    // Qt reads the bare form from whichever X11 target holds it, and asks
    // for the UTF-8 one first only when it is offered, which it is not here;
    // a text made in this program comes through whole, lone surrogates too.
    if (form == kPlain)
        return mime->text();
    return decode(form, mime->data(form));
}

QByteArray bestX11Target(const QList<QByteArray> &targets)
{
    QStringList forms;
    bool utf8String = false, latin1 = false;
    for (const QByteArray &target : targets) {
        if (target == "UTF8_STRING")
            utf8String = true;
        else if (target == "STRING")
            latin1 = true;
        else
            forms << QString::fromLatin1(target);
    }
    const QString best = bestForm(forms);
    if (isUtf8Form(best))
        return best.toLatin1();
    if (utf8String)
        return "UTF8_STRING";
    if (!best.isEmpty())
        return best.toLatin1();
    return latin1 ? "STRING" : QByteArray();
}

bool isUtf8Target(const QByteArray &target)
{
    const QString form = QString::fromLatin1(target);
    return target == "UTF8_STRING" || form.compare(kPlain, Qt::CaseInsensitive) == 0 || isUtf8Form(form);
}

QString decodeX11(const QByteArray &target, const QByteArray &bytes)
{
    if (target == "STRING")
        return QString::fromLatin1(bytes);
    return decode(QString::fromLatin1(target), bytes);
}

} // namespace mimetext
