// An icon group in the Windows .ico layout: the form the program's icon is
// kept in, one image a size. The 32-bit images are plain pixel rows and are
// taken as they lie, with no image decoder (whose set-up costs start-up more
// than all the small images together); PNG-compressed images are decoded.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QSize>

namespace icongroup {

struct TImageEntry {
    QSize Size;
    int BitCount = 0;
    bool Png = false;
    QByteArrayView Data; // points into the group's bytes
};

// The entries of an icon group whose data lies inside it; none when the
// bytes are not an icon group.
QList<TImageEntry> entries(QByteArrayView group);

// The entry's pixels; a null image for a layout other than 32-bit rows or
// PNG, or for data that does not hold what its header says.
QImage image(const TImageEntry &entry);

} // namespace icongroup
