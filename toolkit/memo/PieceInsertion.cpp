#include "PieceInsertion.h"

#include "TextCodec.h"
#include "TextStore.h"

#include <utility>

namespace {

// How many bytes at the end of bytes the next piece may still give another
// meaning: a CR that an LF may follow, or the start of a character whose
// lead byte asks for more bytes than are there. Every other byte is decided:
// a character that would reach past the end with a byte that is not a
// continuation byte is bad whatever follows.
std::size_t undecidedBytes(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    if (bytes.back() == '\r')
        return 1;
    for (std::size_t k = 1; k <= std::min<std::size_t>(3, bytes.size()); ++k) {
        const auto lead = static_cast<unsigned char>(bytes[bytes.size() - k]);
        if (textcodec::isContinuationByte(char(lead)))
            continue;
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        return length > k ? k : 0;
    }
    return 0;
}

// The same for UTF-16: a CR, or the first half of a surrogate pair.
qsizetype undecidedUnits(QStringView text)
{
    return !text.isEmpty() && (text.back() == QLatin1Char('\r') || text.back().isHighSurrogate()) ? 1 : 0;
}

} // namespace

TPieceInsertion::TPieceInsertion(TTextStore &store, std::size_t position, std::size_t replaced, std::size_t largest)
    : FStore(store),
      FReplaced(replaced),
      FLargest(largest)
{
    FStore.beginInsertion(position);
}

TPieceInsertion::~TPieceInsertion()
{
    cancel();
}

void TPieceInsertion::expect(std::size_t bytes)
{
    if (FOpen)
        FStore.expectInsertion(std::min(bytes, FLargest));
}

std::size_t TPieceInsertion::size() const
{
    return FOpen ? FStore.insertionSize() : FSize;
}

bool TPieceInsertion::append(const std::string &encoded)
{
    if (!FOpen || FTooLarge)
        return false;
    if (encoded.size() > FLargest - FStore.insertionSize()) {
        FTooLarge = true;
        return false;
    }
    FStore.appendToInsertion(encoded);
    return true;
}

bool TPieceInsertion::take(std::string_view utf8)
{
    if (!FHeldBytes.empty()) {
        FHeldBytes.append(utf8);
        utf8 = FHeldBytes;
    }
    const std::size_t decided = utf8.size() - undecidedBytes(utf8);
    if (decided == 0) {
        if (FHeldBytes.empty())
            FHeldBytes.assign(utf8);
        return true;
    }
    const std::string encoded = TTextStore::encodeUtf8(utf8.substr(0, decided), FAtStart);
    FAtStart = false;
    std::string rest(utf8.substr(decided));
    FHeldBytes = std::move(rest);
    return append(encoded);
}

bool TPieceInsertion::take(QStringView text)
{
    QString joined;
    if (!FHeldUnits.isEmpty()) {
        joined = FHeldUnits;
        joined.append(text);
        text = joined;
    }
    const qsizetype decided = text.size() - undecidedUnits(text);
    const std::string encoded = TTextStore::encode(text.first(decided));
    FHeldUnits = text.sliced(decided).toString();
    return append(encoded);
}

namespace {

constexpr qsizetype kWholePiece = qsizetype(1) << 20;

template <typename View>
bool takeInPieces(View whole, const std::function<bool(View)> &take, const std::function<bool(qint64)> &goOn)
{
    const auto size = qsizetype(whole.size());
    for (qsizetype at = 0; at < size; at += kWholePiece) {
        const qsizetype length = std::min(kWholePiece, size - at);
        if (!take(whole.substr(std::size_t(at), std::size_t(length))) || !goOn(at + length))
            return false;
    }
    return true;
}

} // namespace

bool TPieceInsertion::takeWhole(std::string_view utf8, const std::function<bool(qint64)> &goOn)
{
    return takeInPieces<std::string_view>(utf8, [this](std::string_view piece) { return take(piece); }, goOn);
}

bool TPieceInsertion::takeWhole(QStringView text, const std::function<bool(qint64)> &goOn)
{
    const auto take = [this](std::u16string_view piece) { return this->take(QStringView(piece)); };
    return takeInPieces<std::u16string_view>(std::u16string_view(text.utf16(), std::size_t(text.size())), take, goOn);
}

bool TPieceInsertion::finish()
{
    if (!FOpen)
        return false;
    const bool whole = append(TTextStore::encodeUtf8(FHeldBytes, FAtStart)) && append(TTextStore::encode(FHeldUnits));
    if (!whole) {
        cancel();
        return false;
    }
    FOpen = false;
    FSize = FStore.insertionSize();
    FStore.finishInsertion(FReplaced);
    return true;
}

void TPieceInsertion::cancel()
{
    if (std::exchange(FOpen, false))
        FStore.cancelInsertion();
    FSize = 0;
}
