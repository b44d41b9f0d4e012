// TTextStore: the memo's text, held once, as the UTF-8 bytes the engine
// searches, with every line break as CR LF. A gap buffer keeps the bytes
// contiguous for the engine; an edit far from its gap does not wait for the
// gap to travel there but goes into a small side piece that the gap folds
// in later, in the background or when the engine asks for the bytes. An
// index over blocks of a few KiB, summed in a Fenwick tree, turns a byte
// position, a UTF-16 position and a line into one another in logarithmic
// time.
#pragma once

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

// Memory for a text's bytes. A large text gets memory of its own, marked for
// huge pages: its first writes then cost a page fault per 2 MiB rather than
// per 4 KiB, which is most of the time of setting a text of many megabytes.
class TByteBuffer
{
public:
    TByteBuffer() = default;
    explicit TByteBuffer(std::size_t size);
    ~TByteBuffer();
    TByteBuffer(TByteBuffer &&other) noexcept { swap(other); }
    TByteBuffer &operator=(TByteBuffer &&other) noexcept
    {
        TByteBuffer(std::move(other)).swap(*this);
        return *this;
    }
    char *get() const { return FData; }
    explicit operator bool() const { return FData != nullptr; }
    // Makes memory of its own at least size long, keeping its bytes, without
    // copying them (the pages are mapped anew); false for memory from new[].
    bool grow(std::size_t size);
    // Gives the whole pages between from and to back to the system, which
    // hands them out again, zeroed, when they are next written; a no-op for
    // memory from new[].
    void release(std::size_t from, std::size_t to) const;

private:
    void swap(TByteBuffer &other) noexcept
    {
        std::swap(FData, other.FData);
        std::swap(FMapped, other.FMapped);
    }
    char *FData = nullptr;
    std::size_t FMapped = 0; // 0 for memory from new[]
};

// Bytes in one buffer with a gap where the last edit was, so that typing
// there costs nothing; an edit elsewhere first moves the bytes between.
class TGapBuffer
{
public:
    // Takes buffer, of capacity bytes, whose first size bytes are the text.
    void assign(TByteBuffer buffer, std::size_t capacity, std::size_t size);
    std::size_t size() const { return FSize; }
    std::size_t gapStart() const { return FGapStart; }
    std::size_t capacity() const { return FCapacity; }
    char at(std::size_t position) const
    {
        return FBuffer.get()[position < FGapStart ? position : position + gapLength()];
    }
    // The byte at position where position..to lies in one piece of memory.
    const char *data(std::size_t position) const
    {
        return FBuffer.get() + (position < FGapStart ? position : position + gapLength());
    }
    template <typename F>
    void forEachPiece(std::size_t from, std::size_t to, F &&f) const
    {
        if (from < FGapStart && from < to) {
            const std::size_t end = to < FGapStart ? to : FGapStart;
            f(FBuffer.get() + from, end - from);
            from = end;
        }
        if (from < to)
            f(FBuffer.get() + from + gapLength(), to - from);
    }
    // How many bytes the gap must move to reach from..to.
    std::size_t distanceTo(std::size_t from, std::size_t to) const
    {
        return FGapStart < from ? from - FGapStart : FGapStart > to ? FGapStart - to : 0;
    }
    void moveGap(std::size_t position);
    // Puts bytes in place of from..to, moving the gap only to the nearer
    // end of from..to: what lies between joins the gap wherever it is.
    void replace(std::size_t from, std::size_t to, std::string_view bytes);

    // Text written into the gap before it is part of the buffer: room for
    // needed bytes there, keeping the first kept (those already written) if
    // the bytes must move; where they go; and the first length of them made
    // part of the text, before the gap.
    void reserveGap(std::size_t needed, std::size_t kept = 0);
    char *gap() const { return FBuffer.get() + FGapStart; }
    std::size_t room() const { return gapLength(); }
    void takeIntoText(std::size_t length)
    {
        FGapStart += length;
        FSize += length;
    }
    // Gives back the gap's memory beyond room for a burst of typing: what
    // a removal or an unfinished insertion left there.
    void releaseGap();

private:
    std::size_t gapLength() const { return FCapacity - FSize; }
    void shrinkIfMostlyGap();

    TByteBuffer FBuffer;
    std::size_t FCapacity = 0;
    std::size_t FSize = 0;
    std::size_t FGapStart = 0;
};

class TTextStore
{
public:
    // When an edit goes aside into a piece rather than into the buffer.
    struct TLimits {
        // An edit whose place the gap can reach over at most this many bytes
        // goes into the buffer: moving a MiB takes a fraction of a
        // millisecond.
        std::size_t nearGap = std::size_t(1) << 20;
        // An insert this large goes into the buffer wherever it falls,
        // after folding in the pieces it touches: a paste of megabytes
        // would otherwise be held twice until its fold.
        std::size_t largeEdit = std::size_t(1) << 20;
        // Past this many pieces the one nearest the gap is folded in, so
        // that reading through them stays quick.
        std::size_t mostPieces = 16;
    };

    TTextStore() = default;
    // Tests make the limits small, so that a small text reaches the pieces.
    explicit TTextStore(TLimits limits) : FLimits(limits) {}
    TTextStore(const TTextStore &) = delete;
    TTextStore &operator=(const TTextStore &) = delete;

    // The UTF-8 form of text as the store holds it: CR, LF and CR LF all
    // become CR LF, and a lone surrogate becomes U+FFFD.
    static std::string encode(QStringView text);
    // The same for UTF-8 another program sent, without a UTF-16 copy on the
    // way: every byte that is not part of a character becomes U+FFFD, and a
    // byte order mark at the start is dropped, as Qt decodes a paste. A
    // later piece of a text that arrives in pieces (textStart false) keeps
    // a byte order mark it starts with: it is a character there.
    static std::string encodeUtf8(std::string_view bytes, bool textStart = true);

    // Replaces the whole text; false, and nothing changed, when it is the
    // text already held.
    bool setText(QStringView text);

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    char at(std::size_t position) const { return FPieces.empty() ? FMain.at(position) : atThroughPieces(position); }
    // The whole text in one piece; folds every piece in and moves the gap to
    // one end of the text, in one sweep, so it stays valid until the next
    // edit.
    std::string_view view() const;
    std::string bytes(std::size_t from, std::size_t to) const;
    QString text(std::size_t from, std::size_t to) const;

    // Positions must lie on character boundaries and outside a CR LF; the
    // bytes must be valid UTF-8 with CR LF breaks, as encode makes them.
    void insert(std::size_t position, std::string_view bytes);
    // Whether every byte held is known to be valid UTF-8: each piece that
    // comes in is checked as it arrives, so that a search need not check
    // the whole text again. Only a new text makes a store that once took
    // bad bytes known valid again.
    bool knownValidUtf8() const { return FValidUtf8; }
    void remove(std::size_t position, std::size_t count);
    // Background work toward a store with nothing pending: moves the gap at
    // most most bytes toward the piece nearest it and folds the piece in
    // once there, and with no piece left, toward position; true once no
    // piece is left and the gap is at position.
    bool prepareEditAt(std::size_t position, std::size_t most);
    bool editIsFreeAt(std::size_t position) const
    {
        return FPieces.empty() && std::min(position, FSize) == FMain.gapStart();
    }
    // An insertion that arrives in pieces (a paste, a dropped file): each
    // piece goes straight into the gap at position, and the text, its index
    // and its validity change only when it is finished, so that one given up
    // leaves the text as it was and a piece costs no more than its own bytes.
    // It begins by folding in every edit waiting aside, as the insertion is
    // large. While it is open the store may be read (at, bytes, text) but not
    // changed, nor its whole view taken. expected makes room for that many
    // bytes at once, so that the memory does not grow by copies.
    void beginInsertion(std::size_t position);
    void expectInsertion(std::size_t bytes);
    void appendToInsertion(std::string_view bytes);
    std::size_t insertionSize() const { return FPending; }
    // Puts what was appended in the text, in place of the replaced bytes
    // that follow the position, as remove and insert would.
    void finishInsertion(std::size_t replaced);
    void cancelInsertion();

    // How many edits wait aside for the gap, which tests pin.
    std::size_t piecesAside() const { return FPieces.size(); }

    // Calls f(const char *, std::size_t) for the pieces of memory that hold
    // the bytes from..to, in order: two either side of the gap, and the
    // side pieces' own bytes between.
    template <typename F>
    void forEachPiece(std::size_t from, std::size_t to, F &&f) const
    {
        if (FPieces.empty()) {
            FMain.forEachPiece(from, to, f);
            return;
        }
        // Positions in the text and in the buffer differ by what the pieces
        // before have added or taken away; unsigned, so a shrink wraps
        // round and the sum still comes out right.
        std::size_t shift = 0;
        for (const TPiece &piece : FPieces) {
            if (from >= to)
                return;
            const std::size_t start = piece.from + shift;
            if (from < start) {
                const std::size_t end = std::min(to, start);
                FMain.forEachPiece(from - shift, end - shift, f);
                from = end;
            }
            const std::size_t end = std::min(to, start + piece.bytes.size());
            if (from < end) {
                f(piece.bytes.data() + (from - start), end - from);
                from = end;
            }
            shift += piece.growth();
        }
        if (from < to)
            FMain.forEachPiece(from - shift, to - shift, f);
    }

    // The index. Units are UTF-16 code units; a line break counts two.
    std::size_t units() const;
    std::size_t lineCount() const;
    std::size_t unitsBefore(std::size_t bytePosition) const;
    // The byte position of a UTF-16 position; one inside a character gives
    // that character's start, one past the end gives the end.
    std::size_t byteAtUnits(std::size_t units) const;
    std::size_t lineOf(std::size_t bytePosition) const;
    std::size_t lineStart(std::size_t line) const;
    // Where the line's break (CR) begins, or the end of the text.
    std::size_t lineEnd(std::size_t line) const;

    // Bytes of the memory held, gap, pieces and index included.
    std::size_t memoryUsed() const;

private:
    struct Counts {
        std::int64_t bytes = 0;
        std::int64_t units = 0;
        std::int64_t breaks = 0;
        Counts &operator+=(const Counts &o)
        {
            bytes += o.bytes, units += o.units, breaks += o.breaks;
            return *this;
        }
        Counts &operator-=(const Counts &o)
        {
            bytes -= o.bytes, units -= o.units, breaks -= o.breaks;
            return *this;
        }
    };
    enum class Field { Bytes, Units, Breaks };
    static std::int64_t field(const Counts &c, Field f)
    {
        return f == Field::Bytes ? c.bytes : f == Field::Units ? c.units : c.breaks;
    }
    static Counts count(const char *bytes, std::size_t length);
    Counts countRange(std::size_t from, std::size_t to) const;

    // The block whose running total of f first exceeds target (the last
    // block when none does), with the totals of the blocks before it.
    struct Found {
        std::size_t block;
        Counts before;
    };
    Found find(Field f, std::int64_t target) const;
    void rebuildTree();
    void addToTree(std::size_t block, const Counts &delta);
    // Cuts the bytes from..to into blocks, replacing the blocks first..last.
    void reblock(std::size_t first, std::size_t last, std::size_t from, std::size_t to);
    // Counts length bytes just put in the text at position.
    void indexInsertion(std::size_t position, std::size_t length);

    // The buffer's bytes from..to, read as bytes instead. Pieces are sorted
    // and never touch one another in the text: an edit touching two joins
    // them.
    struct TPiece {
        std::size_t from;
        std::size_t to;
        std::string bytes;
        // What the piece adds to the text's length, modulo 2^64.
        std::size_t growth() const { return bytes.size() - (to - from); }
    };
    // The pieces an edit of the text's from..to touches or borders,
    // first..last, and the difference between text and buffer positions
    // before and after them.
    struct TTouched {
        std::size_t first;
        std::size_t last;
        std::size_t shiftBefore;
        std::size_t shiftAfter;
    };
    TTouched touching(std::size_t from, std::size_t to) const;
    char atThroughPieces(std::size_t position) const;
    // Puts bytes in place of the text's from..to; the index is not touched.
    void replace(std::size_t from, std::size_t to, std::string_view bytes);
    // Writes the piece into the buffer, bringing the gap there first.
    void fold(std::size_t piece) const;
    std::size_t pieceNearestTheGap() const;
    void shiftPieces(std::size_t first, std::size_t growth) const;

    TLimits FLimits;
    // Folding changes where bytes lie, not the text, so a const reader may.
    mutable TGapBuffer FMain;
    mutable std::vector<TPiece> FPieces;
    std::size_t FSize = 0;
    bool FValidUtf8 = true;
    // An open insertion's bytes, at the gap's start, and whether they are
    // valid UTF-8.
    std::size_t FPending = 0;
    bool FPendingValid = true;

    std::vector<Counts> FBlocks;
    std::vector<Counts> FTree; // 1-based Fenwick tree over FBlocks
    Counts FTotal;
};
