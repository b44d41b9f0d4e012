#include "DroppedFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <memory>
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
    QByteArray bytes;
    const QString refusal = read(
        name, largest, [&](qint64 size) { bytes.reserve(qsizetype(size)); },
        [&](std::string_view piece) {
            bytes.append(piece.data(), qsizetype(piece.size()));
            return true;
        });
    if (!refusal.isEmpty())
        return {{}, refusal};
    return {bytes, {}};
}

QString droppedfile::read(const QByteArray &name, qint64 largest, const std::function<void(qint64)> &expect,
                          const std::function<bool(std::string_view)> &take)
{
    // Opening a pipe without a writer would wait for one, and a terminal
    // would become the program's own; neither happens with these flags.
    const TFileDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return systemError(errno);
    // The type of what was opened, not of what the path named a moment ago.
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return systemError(errno);
    if (!S_ISREG(status.st_mode))
        return S_ISDIR(status.st_mode) ? TReason::tr("it is a folder.") : TReason::tr("it is not a regular file.");

    const auto tooLarge = [&] { return TReason::tr("it is larger than %1 MiB.").arg(largest >> 20); };
    if (status.st_size > largest)
        return tooLarge();
    expect(status.st_size);
    // Pieces of a size that keeps the calls few and the piece out of the
    // way of the text's own memory.
    constexpr qint64 kChunk = qint64(1) << 20;
    const std::unique_ptr<char[]> buffer(new char[kChunk]);
    qint64 total = 0;
    for (;;) {
        // One byte past the limit tells a file at the limit from a larger one.
        const qint64 want = qMin<qint64>(kChunk, largest + 1 - total);
        const ssize_t got = ::read(file.get(), buffer.get(), std::size_t(want));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemError(errno);
        if (got == 0)
            break;
        total += got;
        if (total > largest)
            return tooLarge();
        if (!take({buffer.get(), std::size_t(got)}))
            break;
    }
    return {};
}
