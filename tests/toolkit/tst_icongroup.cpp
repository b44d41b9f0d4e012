// The program's icon group: its five images, their pixels, and bytes that
// are not an icon group.
#include "IconGroup.h"

#include <QtTest>
#include <QColorSpace>

namespace {

QByteArray iconFile()
{
    // A file that cannot be opened gives empty bytes, so the size list of the intact group then
    // fails to match.
    QFile file(QStringLiteral(QUENLOW_ICONS_DIR "/Quenlow.ico"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putLittle32(QByteArray &bytes, qsizetype at, quint32 value)
{
    // Overwrites four bytes in place without growing the array, so at + 4 must not pass its end.
    // data() detaches, which leaves the array this copy was made from unchanged.
    qToLittleEndian(value, bytes.data() + at);
}

// Where the directory says the entry for index lies.
qsizetype entryOffset(const QByteArray &group, int index)
{
    // The header takes 6 bytes and each entry 16, the image's offset being the last four: for
    // index 1 it is read at 6 + 16 + 12 = 34. Nothing checks the bounds, so the directory must be
    // whole.
    return qFromLittleEndian<quint32>(group.constData() + 6 + 16 * index + 12);
}

} // namespace

// The tests start from one icon file: entries() reads the directory and image() decodes one entry,
// while the damage tests change a copy of the bytes first. Qt Test calls each _data slot before
// its namesake, which then runs once per row.
class TestIconGroup : public QObject
{
    Q_OBJECT

private slots:
    void groupHoldsTheLargeImageAsPngAndTheSmallOnesAsBitmaps()
    {
        const QByteArray group = iconFile();
        const QList<icongroup::TImageEntry> entries = icongroup::entries(group);
        QList<int> sizes;
        for (const auto &entry : entries) {
            sizes << entry.Size.width();
            QCOMPARE(entry.Size.height(), entry.Size.width());
            QCOMPARE(entry.BitCount, 32);
            QCOMPARE(entry.Png, entry.Size.width() == 256);
        }
        QCOMPARE(sizes, (QList<int>{256, 48, 32, 24, 16}));
    }

    void everyImageHasThePixelsOfItsDrawing_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {256, 48, 32, 24, 16})
            QTest::addRow("%d", size) << size;
    }
    void everyImageHasThePixelsOfItsDrawing()
    {
        QFETCH(int, size);
        const QByteArray group = iconFile();
        QImage read;
        for (const auto &entry : icongroup::entries(group))
            if (entry.Size.width() == size)
                read = icongroup::image(entry);
        QImage drawn(QStringLiteral(QUENLOW_ICONS_DIR "/quenlow-%1.png").arg(size));
        // Two null images compare equal, so without this a missing drawing and a missing entry
        // would pass together.
        QVERIFY(!drawn.isNull());
        // The drawings carry ImageMagick's gamma note, which the group leaves out; the pixels are what count.
        drawn.setColorSpace(QColorSpace());
        // QImage equality also compares the pixel format, hence one format for both sides.
        QCOMPARE(read.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
    }

    void damagedDirectoriesKeepOnlyWhatLiesInside_data()
    {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<int>("entries");
        const QByteArray icon = iconFile();

        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("header cut short") << icon.left(5) << 0;
        QByteArray cursor = icon;
        cursor[2] = 2;
        QTest::newRow("cursor group") << cursor << 0;
        // These 43 bytes hold two whole entries and 5 bytes of the third; five entries need 86, so
        // no image can lie inside.
        QTest::newRow("directory cut short") << icon.left(6 + 16 * 2 + 5) << 0;
        QByteArray beyond = icon;
        putLittle32(beyond, 6 + 12, quint32(icon.size()));
        QTest::newRow("entry starts at the end") << beyond << 4;
        QByteArray wrapping = icon;
        // Added in 32 bits, an offset of 86 and this size would give 70, which looks as if it lay
        // inside the file.
        putLittle32(wrapping, 6 + 8, 0xFFFFFFF0u);
        QTest::newRow("entry size wraps around") << wrapping << 4;
    }
    void damagedDirectoriesKeepOnlyWhatLiesInside()
    {
        QFETCH(QByteArray, group);
        QFETCH(int, entries);
        QCOMPARE(icongroup::entries(group).size(), entries);
    }

    void bitmapsThatDisagreeWithTheirHeaderGiveNoImage_data()
    {
        QTest::addColumn<QByteArray>("group");
        const QByteArray icon = iconFile();
        const qsizetype bitmap = entryOffset(icon, 1); // the 48 x 48 image

        QByteArray width = icon;
        putLittle32(width, bitmap + 4, 47);
        QTest::newRow("width") << width;
        QByteArray height = icon;
        // An icon's bitmap header counts the rows of the mask too, so 48 pixels are stored as 96.
        putLittle32(height, bitmap + 8, 48);
        QTest::newRow("height without the mask") << height;
        QByteArray depth = icon;
        depth[bitmap + 14] = 24;
        QTest::newRow("24 bits") << depth;
        QByteArray compressed = icon;
        putLittle32(compressed, bitmap + 16, 3);
        QTest::newRow("bit fields") << compressed;
        QByteArray header = icon;
        putLittle32(header, bitmap, 0x7FFFFFFF);
        QTest::newRow("header larger than the image") << header;
        // The entry's size says the rows end before they should.
        QByteArray shortRows = icon;
        // One byte less than the 40-byte header and the 9216 bytes of colour rows.
        putLittle32(shortRows, 6 + 16 + 8, 40 + 48 * 48 * 4 - 1);
        QTest::newRow("rows cut short") << shortRows;
    }
    void bitmapsThatDisagreeWithTheirHeaderGiveNoImage()
    {
        QFETCH(QByteArray, group);
        const QList<icongroup::TImageEntry> entries = icongroup::entries(group);
        QCOMPARE(entries.size(), 5);
        QVERIFY(icongroup::image(entries[1]).isNull());
        // The damage must stay with its own entry: the next image still decodes.
        QVERIFY(!icongroup::image(entries[2]).isNull());
    }
};

QTEST_MAIN(TestIconGroup)
#include "tst_icongroup.moc"
