// TPieceInsertion: text that arrives in pieces (another program's paste, a
// dropped file, a dropped text) put into the store as it comes, in the
// store's form, so that the whole is never held twice on the way. A piece
// may end inside a character or between CR and LF: what it cannot decide
// yet waits for the next. It keeps to a limit on the bytes it adds, and one
// not finished leaves the store's text as it was.
#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class TTextStore;

class TPieceInsertion
{
public:
    // Inserts at position, in place of the replaced bytes that follow it,
    // at most largest bytes in the store's form.
    TPieceInsertion(TTextStore &store, std::size_t position, std::size_t replaced, std::size_t largest);
    ~TPieceInsertion();
    TPieceInsertion(const TPieceInsertion &) = delete;
    TPieceInsertion &operator=(const TPieceInsertion &) = delete;

    // Makes room for about this many bytes still to come.
    void expect(std::size_t bytes);
    // UTF-8 from another program or a file, mended and with CR LF breaks as
    // TTextStore::encodeUtf8 makes the whole; a byte order mark is dropped
    // only at the very start. UTF-16 as TTextStore::encode makes it. Both
    // false once the insertion would pass its limit; give only one kind.
    bool take(std::string_view utf8);
    bool take(QStringView text);
    // A text held whole, taken a MiB at a time, so that its form in the
    // store is never made whole beside it; goOn hears how much of it has
    // been taken after each piece and may return false to stop. False when
    // stopped or past the limit, which tooLarge tells apart.
    bool takeWhole(std::string_view utf8, const std::function<bool(qint64)> &goOn);
    bool takeWhole(QStringView text, const std::function<bool(qint64)> &goOn);
    bool tooLarge() const { return FTooLarge; }
    // The bytes put in so far, in the store's form.
    std::size_t size() const;

    // Puts the whole in the text; false, and the text as it was, when it
    // grew past its limit.
    bool finish();
    // Leaves the text as it was.
    void cancel();

private:
    bool append(const std::string &encoded);

    TTextStore &FStore;
    std::size_t FReplaced;
    std::size_t FLargest;
    // The end of the last piece that the next may still change: part of a
    // character, or a CR that an LF may follow.
    std::string FHeldBytes;
    QString FHeldUnits;
    std::size_t FSize = 0; // once finished
    bool FAtStart = true;
    bool FOpen = true;
    bool FTooLarge = false;
};
