#include "DroppedFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A refusal's reason is shown in the memo's box, and translated with its texts.
struct TReason {
    Q_DECLARE_TR_FUNCTIONS(TMemo)
};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
}

class TFileDescriptor
{
public:
    explicit TFileDescriptor(int fd) : FFd(fd) {}
    ~TFileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileDescriptor(const TFileDescriptor &) = delete;
    TFileDescriptor &operator=(const TFileDescriptor &) = delete;
    int get() const { return FFd; }

private:
    int FFd;
};

} // namespace

std::optional<QByteArray> droppedfile::localPath(const QByteArray &uriList)
{
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Only the first URI is dropped; file:/path, file:///path and
        // file://localhost/path name a local file, any other host or scheme
        // does not.
        if (!line.toLower().startsWith("file:"))
            return std::nullopt;
        QByteArray rest = line.mid(5);
        if (rest.startsWith("//")) {
            const qsizetype slash = rest.indexOf('/', 2);
            const QByteArray host = rest.mid(2, slash < 0 ? -1 : slash - 2);
            if (slash < 0 || !(host.isEmpty() || host.toLower() == "localhost"))
                return std::nullopt;
            rest = rest.mid(slash);
        }
        if (!rest.startsWith('/') || rest.contains('?') || rest.contains('#'))
            return std::nullopt;
        const QByteArray path = QByteArray::fromPercentEncoding(rest);
        // A NUL would cut the name short and open another file.
        if (path.contains('\0'))
            return std::nullopt;
        return path;
    }
    return std::nullopt;
}

droppedfile::TContents droppedfile::read(const QString &path, qint64 largest)
{
    return read(QFile::encodeName(path), largest);
}

droppedfile::TContents droppedfile::read(const QByteArray &name, qint64 largest)
{
    // Opening a pipe without a writer would wait for one, and a terminal
    // would become the program's own; neither happens with these flags.
    const TFileDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return {{}, systemError(errno)};
    // The type of what was opened, not of what the path named a moment ago.
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return {{}, systemError(errno)};
    if (!S_ISREG(status.st_mode))
        return {{},
                S_ISDIR(status.st_mode) ? TReason::tr("it is a folder.") : TReason::tr("it is not a regular file.")};

    const auto tooLarge = [&] { return TContents{{}, TReason::tr("it is larger than %1 MiB.").arg(largest >> 20)}; };
    if (status.st_size > largest)
        return tooLarge();
    QByteArray bytes;
    bytes.reserve(qsizetype(status.st_size));
    constexpr qsizetype kChunk = 64 * 1024;
    for (;;) {
        const qsizetype at = bytes.size();
        // One byte past the limit tells a file at the limit from a larger one.
        const qsizetype want = qMin<qint64>(kChunk, largest + 1 - at);
        bytes.resize(at + want);
        const ssize_t got = ::read(file.get(), bytes.data() + at, std::size_t(want));
        if (got < 0 && errno == EINTR) {
            bytes.resize(at);
            continue;
        }
        if (got < 0)
            return {{}, systemError(errno)};
        bytes.resize(at + got);
        if (got == 0)
            break;
        if (bytes.size() > largest)
            return tooLarge();
    }
    return {bytes, {}};
}
