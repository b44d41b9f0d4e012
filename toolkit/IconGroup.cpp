/*
 * Turns the bytes of an icon group into images in two steps. entries() checks the directory and
 * returns records that view the caller's bytes; image() then makes pixels from one record, through
 * bitmapImage() or Qt's PNG decoder. The records hold no copy, so the group's bytes must stay
 * alive and unchanged until image() has run. Malformed input gives fewer entries or a null image.
 */
#include "IconGroup.h"

#include <QtEndian>

namespace icongroup {

namespace {

constexpr qsizetype kGroupHeaderSize = 6;
constexpr qsizetype kEntrySize = 16;
constexpr quint16 kIconType = 1;
constexpr qsizetype kBitmapHeaderSize = 40;
constexpr quint32 kUncompressed = 0; // BI_RGB
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

template <typename T>
T readLittle(QByteArrayView bytes, qsizetype at)
{
    // Works at any alignment; the caller must have checked that the bytes exist.
    return qFromLittleEndian<T>(bytes.data() + at);
}

// A width or height of 0 in the group's directory stands for 256.
int dimension(quint8 stored)
{
    return stored == 0 ? 256 : stored;
}

// A 32-bit image is a bitmap header, the rows bottom-up as B, G, R, A bytes,
// then a 1-bit mask that the alpha channel makes redundant.
QImage bitmapImage(const TImageEntry &entry)
{
    const QByteArrayView data = entry.Data;
    if (data.size() < kBitmapHeaderSize)
        return {};
    // The rows follow the header, which gives its own size first.
    const qsizetype pixels = readLittle<quint32>(data, 0);
    if (pixels < kBitmapHeaderSize)
        return {};
    const qint32 width = readLittle<qint32>(data, 4);
    const qint32 doubledHeight = readLittle<qint32>(data, 8);
    const quint16 bitCount = readLittle<quint16>(data, 14);
    const quint32 compression = readLittle<quint32>(data, 16);
    const int height = entry.Size.height();
    // The header's height counts the mask's rows too.
    if (width != entry.Size.width() || doubledHeight != 2 * height || bitCount != 32 || compression != kUncompressed)
        return {};
    const qsizetype rowBytes = qsizetype(width) * 4;
    // Only the colour rows have to be present: 16 by 16 needs 16 * 4 * 16 = 1024 bytes after the
    // header. A header size beyond the data makes the left side negative and fails here too.
    if (data.size() - pixels < rowBytes * height)
        return {};

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    for (int row = 0; row < height; ++row) {
        const char *source = data.data() + pixels + rowBytes * (height - 1 - row);
        auto *target = reinterpret_cast<quint32 *>(image.scanLine(row));
        for (int column = 0; column < width; ++column)
            target[column] = qFromLittleEndian<quint32>(source + 4 * column);
    }
    return image;
}

} // namespace

QList<TImageEntry> entries(QByteArrayView group)
{
    QList<TImageEntry> result;
    if (group.size() < kGroupHeaderSize || readLittle<quint16>(group, 0) != 0
        || readLittle<quint16>(group, 2) != kIconType)
        return result;
    const int count = readLittle<quint16>(group, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype at = kGroupHeaderSize + i * kEntrySize;
        // The count may promise more entries than the bytes hold; those already read are kept.
        if (group.size() - at < kEntrySize)
            break;
        const quint32 size = readLittle<quint32>(group, at + 8);
        const quint32 offset = readLittle<quint32>(group, at + 12);
        // Testing the offset first keeps the subtraction from wrapping. In a group of 100 bytes,
        // offset 90 with size 20 fails, as 20 > 10, and only that entry is dropped.
        if (offset > quint64(group.size()) || size > quint64(group.size()) - offset)
            continue;
        TImageEntry entry;
        entry.Size = QSize(dimension(quint8(group[at])), dimension(quint8(group[at + 1])));
        entry.BitCount = readLittle<quint16>(group, at + 6);
        entry.Data = group.sliced(offset, size);
        entry.Png = entry.Data.startsWith(QByteArrayView(kPngSignature, sizeof kPngSignature - 1));
        result.append(entry);
    }
    return result;
}

QImage image(const TImageEntry &entry)
{
    if (!entry.Png)
        return bitmapImage(entry);
    QImage decoded = QImage::fromData(entry.Data, "PNG");
    // A failed decode has size 0 by 0, which no entry has, so it also ends as a null image.
    return decoded.size() == entry.Size ? decoded : QImage();
}

} // namespace icongroup
