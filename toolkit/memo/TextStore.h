// TTextStore: the memo's text, held once, as the UTF-8 bytes the engine
// searches, with every line break as CR LF. A gap buffer keeps the bytes
// contiguous for the engine at the price of moving the gap before a far
// edit; an index over blocks of a few KiB, summed in a Fenwick tree, turns a
// byte position, a UTF-16 position and a line into one another in
// logarithmic time.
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

class TTextStore
{
public:
    TTextStore() = default;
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
    char at(std::size_t position) const
    {
        return FBuffer.get()[position < FGapStart ? position : position + gapLength()];
    }
    // The whole text in one piece; moves the gap to the end, so it stays
    // valid until the next edit.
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
    // Moves the place where an edit costs nothing at most most bytes toward
    // position, so that the first keystroke after a far caret move need not
    // move half the text; true once it is there.
    bool prepareEditAt(std::size_t position, std::size_t most);
    bool editIsFreeAt(std::size_t position) const { return std::min(position, FSize) == FGapStart; }

    // An insertion that arrives in pieces (a paste, a dropped file): each
    // piece goes straight into the gap at position, and the text, its index
    // and its validity change only when it is finished, so that one given up
    // leaves the text as it was and a piece costs no more than its own bytes.
    // While it is open the store may be read (at, bytes, text) but not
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

    // Calls f(const char *, std::size_t) for the one or two pieces of memory
    // that hold the bytes from..to.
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

    // Bytes of the memory held, gap and index included.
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

    std::size_t gapLength() const { return FCapacity - FSize; }
    void moveGap(std::size_t position) const;
    // Keeps the first kept bytes of the gap, an open insertion's, if it
    // has to move the text.
    void reserveGap(std::size_t needed, std::size_t kept = 0);
    void indexInsertion(std::size_t position, std::size_t length);
    void shrinkIfMostlyGap();

    mutable TByteBuffer FBuffer;
    std::size_t FCapacity = 0;
    std::size_t FSize = 0;
    bool FValidUtf8 = true;
    mutable std::size_t FGapStart = 0;
    // An open insertion's bytes, at the gap's start, and whether they are
    // valid UTF-8.
    std::size_t FPending = 0;
    bool FPendingValid = true;

    std::vector<Counts> FBlocks;
    std::vector<Counts> FTree; // 1-based Fenwick tree over FBlocks
    Counts FTotal;
};
