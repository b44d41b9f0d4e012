// Reading a file dropped on a text box. Only a regular file is read: a
// pipe, a device, a socket or a folder is refused at once, as nothing can
// be known of what it would deliver or of when it would end.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

namespace droppedfile {

struct TContents {
    QByteArray bytes;
    // Why the file was not read, ready to follow "was not inserted: "; empty
    // when it was read.
    QString refusal;
};

// Reads at most largest bytes. The limit holds for what is read, not for
// the size the file reports, which a file under /proc, for one, gives as 0.
TContents read(const QString &path, qint64 largest);
// The same for a name as the file system has it, in bytes, which need not
// be UTF-8.
TContents read(const QByteArray &name, qint64 largest);

// The same a piece at a time, so that the file is never held whole on the
// way into the text: expect hears the size the file reports, then take each
// piece as it is read, and may return false to stop. The refusal, empty
// when the file was read to its end or take stopped it.
QString read(const QByteArray &name, qint64 largest, const std::function<void(qint64)> &expect,
             const std::function<bool(std::string_view)> &take);

// The file the first URI of a text/uri-list names, as the bytes of its
// path, or nothing when it is not a local file.
std::optional<QByteArray> localPath(const QByteArray &uriList);

} // namespace droppedfile
