// The plain text a clipboard or a drag offers, in any of the forms Qt can
// read: the bare text/plain, or text/plain with a charset, as programs that
// name only "text/plain;charset=utf-8" offer it.
#pragma once

#include <QString>

class QMimeData;

namespace mimetext {

bool offersText(const QMimeData *mime);
// The offered text, or an empty string when there is none.
QString text(const QMimeData *mime);

} // namespace mimetext
