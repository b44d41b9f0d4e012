// The plain text a clipboard or a drag offers. A peer is asked for one form
// only, the best it names: text/plain;charset=utf-8, else the bare
// text/plain (UTF8_STRING on X11), else the first text/plain with another
// charset. Each question to a peer that never answers costs the window a
// Qt timeout, so nothing here asks twice, and the list of forms is taken
// once per paste or drop.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

namespace mimetext {

// The form to ask for among those offered, or an empty string for none.
QString bestForm(const QStringList &formats);
// The text of bytes delivered in form; empty for a charset Qt cannot read.
QString decode(const QString &form, const QByteArray &bytes);

// Whether mime offers text, from its list of forms alone: no data is asked.
bool offersText(const QMimeData *mime);
// The offered text, or an empty string when there is none.
QString text(const QMimeData *mime);

// The same choice among the names of the X11 targets an owner offers:
// text/plain;charset=utf-8, else UTF8_STRING, else as bestForm chooses
// among the other text/plain forms, else Latin-1's STRING.
QByteArray bestX11Target(const QList<QByteArray> &targets);
// Whether what that target delivers is UTF-8.
bool isUtf8Target(const QByteArray &target);
// The text of bytes delivered in a target that is not UTF-8.
QString decodeX11(const QByteArray &target, const QByteArray &bytes);

} // namespace mimetext
