// Feeds the subject box what other programs hand over, as arbitrary bytes:
// a paste or a drop in each plain-text form the box accepts, a dropped
// file's contents, a paste read as UTF-8 and a drag's URI list. Whatever arrives, the text store
// must end up holding valid UTF-8 with whole CR LF breaks, the same text a
// plain decoding gives, and a dropped path must be one the file system can
// open as named.
#include "DroppedFile.h"
#include "FuzzChecks.h"
#include "MimeText.h"
#include "PieceInsertion.h"
#include "TextStore.h"

#include <QMimeData>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

const char *const kForms[] = {
    "text/plain",
    "text/plain;charset=utf-8",
    "text/plain;charset=ISO-8859-1",
    "text/plain;charset=UTF-16",
    "text/plain;charset=Shift_JIS",
    "text/plain;charset=KOI8-R",
    "text/plain;charset=\"gb18030\"",
    "text/plain;charset=no-such-charset",
};

// The text as the store must hold it: every CR, LF and CR LF one CR LF,
// and a lone surrogate U+FFFD.
QString expected(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QStringLiteral("\r\n");
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate()) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

void checkStored(const QString &text)
{
    TTextStore store;
    store.setText(text);
    const std::string_view bytes = store.view();
    require(isStoreText(bytes), "store holds bytes that are not UTF-8 with CR LF breaks");
    require(store.units() == unitsOf(bytes), "store counts other units than its bytes hold");
    const QString back = store.text(0, store.size());
    require(back == expected(text), "store gives back another text than it was given");
    require(TTextStore::encode(text) == bytes, "encoding differs from the store's own");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const char *form = kForms[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kForms) - 1)];
    const std::string raw = input.ConsumeRemainingBytesAsString();
    const QByteArray bytes(raw.data(), qsizetype(raw.size()));

    // A paste or a drop in that form, as the box reads it.
    QMimeData mime;
    mime.setData(QString::fromLatin1(form), bytes);
    require(mimetext::bestForm(mime.formats()) == QLatin1String(form), "the one offered form is not chosen");
    checkStored(mimetext::text(&mime));
    // A dropped file's contents.
    checkStored(QString::fromUtf8(bytes));
    // A paste read from another program as UTF-8 goes into the store's form
    // without UTF-16 on the way, and must come out as the way through it.
    const std::string direct = TTextStore::encodeUtf8(raw);
    require(isStoreText(direct), "UTF-8 put in the store's form is not UTF-8 with CR LF breaks");
    require(direct == TTextStore::encode(QString::fromUtf8(bytes)), "UTF-8 put in the store's form differs from Qt's");
    // The same bytes arriving in pieces, cut anywhere, go in as the whole;
    // the first byte says where the cuts fall.
    TTextStore store;
    {
        TPieceInsertion insertion(store, 0, 0, std::size_t(-1));
        const std::size_t step = raw.empty() ? 1 : 1 + static_cast<unsigned char>(raw[0]) % 7;
        for (std::size_t at = 0; at < raw.size(); at += step)
            insertion.take(std::string_view(raw).substr(at, step));
        require(insertion.finish(), "UTF-8 in pieces was not taken");
    }
    require(store.bytes(0, store.size()) == direct, "UTF-8 that arrives in pieces differs from the whole");
    // A dragged URI list.
    if (const std::optional<QByteArray> path = droppedfile::localPath(bytes)) {
        require(path->startsWith('/'), "a local path that is not absolute");
        require(!path->contains('\0'), "a local path that a NUL cuts short");
    }
    return 0;
}
