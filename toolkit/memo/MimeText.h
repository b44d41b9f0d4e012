// The plain text a clipboard or a drag offers. A peer is asked for one form
// only, the best it names: text/plain;charset=utf-8, else the bare
// text/plain (UTF8_STRING on X11), else the first text/plain with another
// charset. Each question to a peer that never answers costs the window a
// Qt timeout, so nothing here asks twice, and the list of forms is taken
// once per paste or drop.
#pragma once

#include <QByteArray>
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

} // namespace mimetext
