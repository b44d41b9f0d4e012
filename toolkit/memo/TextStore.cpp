#include "TextStore.h"

#include "TextCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Blocks are cut at this size and cut again when an edit has grown one past
// kLargestBlock; a lookup scans at most one block.
constexpr std::size_t kBlock = 4096;
constexpr std::size_t kLargestBlock = 4 * kBlock;
// Blocks smaller than this are joined to a neighbour after a removal.
constexpr std::size_t kSmallestBlock = kBlock / 4;

// Writes the stored form of text at out, or only counts it when out is
// null: UTF-8 with every line break as CR LF.
std::size_t encodeTo(QStringView text, char *out)
{
    return textcodec::encodeUtf8(text, out, textcodec::TLineBreaks::CrLf);
}

} // namespace

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kMappedFrom = 4 * kHugePage;
// What of the gap stays in memory after it moves: room for a burst of typing.
constexpr std::size_t kTouchedGap = std::size_t(64) << 10;
} // namespace

TByteBuffer::TByteBuffer(std::size_t size)
{
    if (size < kMappedFrom) {
        FData = new char[size];
        return;
    }
    const std::size_t mapped = (size + kHugePage - 1) / kHugePage * kHugePage;
    void *p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    madvise(p, mapped, MADV_HUGEPAGE); // advice only: without it, ordinary pages
    FData = static_cast<char *>(p);
    FMapped = mapped;
}

void TByteBuffer::release(std::size_t from, std::size_t to) const
{
    if (!FMapped)
        return;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    from = (from + page - 1) / page * page;
    to = to / page * page;
    if (from < to)
        madvise(FData + from, to - from, MADV_DONTNEED);
}

bool TByteBuffer::grow(std::size_t size)
{
    if (!FMapped)
        return false;
    const std::size_t mapped = (size + kHugePage - 1) / kHugePage * kHugePage;
    if (mapped <= FMapped)
        return true;
    void *p = mremap(FData, FMapped, mapped, MREMAP_MAYMOVE);
    if (p == MAP_FAILED)
        return false;
    madvise(p, mapped, MADV_HUGEPAGE);
    FData = static_cast<char *>(p);
    FMapped = mapped;
    return true;
}

TByteBuffer::~TByteBuffer()
{
    if (FMapped)
        munmap(FData, FMapped);
    else
        delete[] FData;
}

void TGapBuffer::assign(TByteBuffer buffer, std::size_t capacity, std::size_t size)
{
    FBuffer = std::move(buffer);
    FCapacity = capacity;
    FSize = size;
    FGapStart = size;
}

void TGapBuffer::moveGap(std::size_t position)
{
    if (position == FGapStart)
        return;
    const std::size_t gap = gapLength();
    char *b = FBuffer.get();
    if (position < FGapStart)
        std::memmove(b + position + gap, b + position, FGapStart - position);
    else
        std::memmove(b + FGapStart, b + FGapStart + gap, position - FGapStart);
    FGapStart = position;
    // The move leaves a copy of the text it passed over in the gap; on a
    // large text that is megabytes held for nothing. Typing needs only the
    // gap's first pages.
    if (gap > 2 * kTouchedGap)
        FBuffer.release(FGapStart + kTouchedGap, FGapStart + gap);
}

void TGapBuffer::replace(std::size_t from, std::size_t to, std::string_view bytes)
{
    moveGap(std::clamp(FGapStart, from, to));
    if (from < to) {
        // from..gap lies before the gap and gap..to just after it: both
        // join it.
        FSize -= to - from;
        FGapStart = from;
        // The removed bytes, like the rest of the gap, need not stay in
        // memory.
        releaseGap();
    }
    if (bytes.empty())
        return;
    reserveGap(bytes.size());
    std::memcpy(FBuffer.get() + FGapStart, bytes.data(), bytes.size());
    FGapStart += bytes.size();
    FSize += bytes.size();
}

void TGapBuffer::reserveGap(std::size_t needed, std::size_t kept)
{
    if (gapLength() >= needed)
        return;
    const std::size_t capacity = FSize + needed + std::max<std::size_t>(kBlock, (FSize + needed) / 16);
    const std::size_t tail = FSize - FGapStart;
    if (FBuffer.grow(capacity)) {
        // A large text grows in place: only what follows the gap moves, and
        // no second copy of the rest is ever held, as a paste of unknown
        // size grows the store many times.
        std::memmove(FBuffer.get() + capacity - tail, FBuffer.get() + FCapacity - tail, tail);
        FBuffer.release(FGapStart + kept, capacity - tail);
        FCapacity = capacity;
        return;
    }
    TByteBuffer buffer(capacity);
    if (FBuffer) {
        std::memcpy(buffer.get(), FBuffer.get(), FGapStart + kept);
        const std::size_t after = FSize - FGapStart;
        std::memcpy(buffer.get() + capacity - after, FBuffer.get() + FCapacity - after, after);
    }
    FBuffer = std::move(buffer);
    FCapacity = capacity;
}

void TGapBuffer::releaseGap()
{
    if (gapLength() > 2 * kTouchedGap)
        FBuffer.release(FGapStart + kTouchedGap, FGapStart + gapLength());
    shrinkIfMostlyGap();
}

void TGapBuffer::shrinkIfMostlyGap()
{
    // After a large removal the gap would keep the old text's memory.
    if (gapLength() <= std::max<std::size_t>(std::size_t(1) << 20, FSize))
        return;
    const std::size_t gapStart = FGapStart;
    moveGap(FSize);
    const std::size_t capacity = FSize + std::max<std::size_t>(kBlock, FSize / 16);
    TByteBuffer buffer(capacity);
    std::memcpy(buffer.get(), FBuffer.get(), FSize);
    FBuffer = std::move(buffer);
    FCapacity = capacity;
    // The copy is made from one run, but the edit that shrank the text
    // goes on where it was.
    moveGap(gapStart);
}

std::string TTextStore::encode(QStringView text)
{
    std::string out(encodeTo(text, nullptr), '\0');
    encodeTo(text, out.data());
    return out;
}

std::string TTextStore::encodeUtf8(std::string_view bytes, bool textStart)
{
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 64);
    // A byte order mark that starts what another program sent marks its
    // encoding, not a character, as Qt reads a paste.
    std::size_t i = textStart && bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size()) {
        // Runs of well-formed text without a break go over whole.
        std::size_t run = i;
        while (run < bytes.size() && bytes[run] != '\r' && bytes[run] != '\n') {
            const auto lead = static_cast<unsigned char>(bytes[run]);
            if (lead < 0x80) {
                ++run;
                continue;
            }
            std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (run + length > bytes.size() || !textcodec::isValidUtf8(bytes.substr(run, length)))
                break;
            run += length;
        }
        out.append(bytes.data() + i, run - i);
        i = run;
        if (i >= bytes.size())
            break;
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            i += bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
            out += "\r\n";
            continue;
        }
        // One U+FFFD for each byte that is not part of a character, as Qt
        // decodes it, so that a text is the same whichever way it came in.
        out += kReplacement;
        ++i;
    }
    return out;
}

bool TTextStore::setText(QStringView text)
{
    const std::size_t size = encodeTo(text, nullptr);
    // Room for typing without moving the whole text at the first key, but
    // little enough that the memo stays close to the text's own size.
    const std::size_t capacity = size + std::max<std::size_t>(kBlock, size / 16);
    TByteBuffer buffer(capacity);
    encodeTo(text, buffer.get());
    if (size == FSize && (size == 0 || std::memcmp(buffer.get(), view().data(), size) == 0))
        return false;

    FPieces.clear();
    FMain.assign(std::move(buffer), capacity, size);
    FSize = size;
    // Encoded here from UTF-16, so valid whatever came before.
    FValidUtf8 = true;
    FBlocks.clear();
    reblock(0, 0, 0, size);
    return true;
}

std::string_view TTextStore::view() const
{
    // The bytes are one run with the gap at either end. The gap sweeps the
    // text once toward one of them, folding the pieces in on the way: from
    // the first piece to the end, or from the last to the start, whichever
    // moves fewer bytes.
    const std::size_t gap = FMain.gapStart();
    const auto distance = [](std::size_t a, std::size_t b) { return a < b ? b - a : a - b; };
    bool toStart = gap < FMain.size() - gap;
    if (!FPieces.empty()) {
        const std::size_t first = FPieces.front().from;
        const std::size_t last = FPieces.back().to;
        toStart = distance(gap, last) + last < distance(gap, first) + (FMain.size() - first);
    }
    while (!FPieces.empty())
        fold(toStart ? FPieces.size() - 1 : 0);
    FMain.moveGap(toStart ? 0 : FMain.size());
    return {FMain.data(0), FSize};
}

std::string TTextStore::bytes(std::size_t from, std::size_t to) const
{
    std::string out;
    out.reserve(to - from);
    forEachPiece(from, to, [&](const char *p, std::size_t n) { out.append(p, n); });
    return out;
}

QString TTextStore::text(std::size_t from, std::size_t to) const
{
    if (FPieces.empty() && (from >= FMain.gapStart() || to <= FMain.gapStart()))
        return textcodec::fromUtf8({FMain.data(from), to - from});
    return textcodec::fromUtf8(bytes(from, to));
}

char TTextStore::atThroughPieces(std::size_t position) const
{
    std::size_t shift = 0;
    for (const TPiece &piece : FPieces) {
        const std::size_t start = piece.from + shift;
        if (position < start)
            break;
        if (position < start + piece.bytes.size())
            return piece.bytes[position - start];
        shift += piece.growth();
    }
    return FMain.at(position - shift);
}

TTextStore::TTouched TTextStore::touching(std::size_t from, std::size_t to) const
{
    TTouched t{0, 0, 0, 0};
    std::size_t shift = 0;
    std::size_t i = 0;
    for (; i < FPieces.size() && FPieces[i].from + shift + FPieces[i].bytes.size() < from; ++i)
        shift += FPieces[i].growth();
    t.first = i;
    t.shiftBefore = shift;
    for (; i < FPieces.size() && FPieces[i].from + shift <= to; ++i)
        shift += FPieces[i].growth();
    t.last = i;
    t.shiftAfter = shift;
    return t;
}

void TTextStore::shiftPieces(std::size_t first, std::size_t growth) const
{
    for (std::size_t i = first; i < FPieces.size(); ++i) {
        FPieces[i].from += growth;
        FPieces[i].to += growth;
    }
}

void TTextStore::fold(std::size_t piece) const
{
    const TPiece folded = std::move(FPieces[piece]);
    FPieces.erase(FPieces.begin() + std::ptrdiff_t(piece));
    FMain.replace(folded.from, folded.to, folded.bytes);
    shiftPieces(piece, folded.growth());
}

std::size_t TTextStore::pieceNearestTheGap() const
{
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < FPieces.size(); ++i)
        if (FMain.distanceTo(FPieces[i].from, FPieces[i].to)
            < FMain.distanceTo(FPieces[nearest].from, FPieces[nearest].to))
            nearest = i;
    return nearest;
}

void TTextStore::replace(std::size_t from, std::size_t to, std::string_view bytes)
{
    TTouched t = touching(from, to);
    const bool large = bytes.size() >= FLimits.largeEdit;
    if (large) {
        // The touched pieces lie at the edit, where the gap goes anyway.
        for (; t.last > t.first; --t.last)
            fold(t.first);
        t.shiftAfter = t.shiftBefore;
    }
    if (t.first == t.last) {
        const std::size_t mainFrom = from - t.shiftBefore;
        const std::size_t mainTo = to - t.shiftBefore;
        if (large || FMain.distanceTo(mainFrom, mainTo) <= FLimits.nearGap) {
            FMain.replace(mainFrom, mainTo, bytes);
            shiftPieces(t.first, bytes.size() - (mainTo - mainFrom));
            return;
        }
        FPieces.insert(FPieces.begin() + std::ptrdiff_t(t.first), TPiece{mainFrom, mainTo, std::string(bytes)});
        if (FPieces.size() > FLimits.mostPieces)
            fold(pieceNearestTheGap());
        return;
    }

    // One piece for the touched ones and the edit: it takes the buffer's
    // bytes from the first's start, or the edit's, to the last's end, or
    // the edit's, and holds what of the touched pieces the edit leaves
    // either side of its own bytes. The buffer's bytes between the pieces
    // all lie inside the edit, so none are copied.
    const TPiece &first = FPieces[t.first];
    const TPiece &last = FPieces[t.last - 1];
    const std::size_t firstStart = first.from + t.shiftBefore;
    const std::size_t lastStart = last.from + (t.shiftAfter - last.growth());
    TPiece joined{0, 0, {}};
    if (from < firstStart) {
        joined.from = from - t.shiftBefore;
    } else {
        joined.from = first.from;
        joined.bytes.assign(first.bytes, 0, from - firstStart);
    }
    joined.bytes += bytes;
    if (to > lastStart + last.bytes.size()) {
        joined.to = to - t.shiftAfter;
    } else {
        joined.to = last.to;
        joined.bytes.append(last.bytes, to - lastStart);
    }
    FPieces.erase(FPieces.begin() + std::ptrdiff_t(t.first) + 1, FPieces.begin() + std::ptrdiff_t(t.last));
    const bool nothing = joined.from == joined.to && joined.bytes.empty();
    // A piece that now reaches the gap, as a removal over it does, costs
    // nothing to fold, and folding gives a removal's memory back at once.
    const bool nearGap = FMain.distanceTo(joined.from, joined.to) <= FLimits.nearGap;
    FPieces[t.first] = std::move(joined);
    if (nothing)
        FPieces.erase(FPieces.begin() + std::ptrdiff_t(t.first));
    else if (nearGap)
        fold(t.first);
}

bool TTextStore::prepareEditAt(std::size_t position, std::size_t most)
{
    if (editIsFreeAt(position))
        return true;
    const auto stepToward = [&](std::size_t target) {
        const std::size_t gap = FMain.gapStart();
        FMain.moveGap(target < gap ? std::max(target, gap - std::min(gap, most)) : std::min(target, gap + most));
    };
    if (FPieces.empty()) {
        stepToward(std::min(position, FSize));
    } else {
        const std::size_t nearest = pieceNearestTheGap();
        const TPiece &piece = FPieces[nearest];
        stepToward(std::clamp(FMain.gapStart(), piece.from, piece.to));
        if (FMain.distanceTo(piece.from, piece.to) == 0)
            fold(nearest);
    }
    return editIsFreeAt(position);
}

void TTextStore::insert(std::size_t position, std::string_view bytes)
{
    if (bytes.empty())
        return;
    if (FValidUtf8 && !textcodec::isValidUtf8(bytes))
        FValidUtf8 = false;
    replace(position, position, bytes);
    FSize += bytes.size();
    indexInsertion(position, bytes.size());
}

void TTextStore::indexInsertion(std::size_t position, std::size_t length)
{
    if (FBlocks.empty()) {
        reblock(0, 0, 0, FSize);
        return;
    }
    // A position on a block boundary goes to the block before it, so that
    // text typed at the end lands in the last block.
    const Found at = find(Field::Bytes, std::int64_t(position) - (position > 0 ? 1 : 0));
    const auto from = std::size_t(at.before.bytes);
    if (std::size_t(FBlocks[at.block].bytes) + length > kLargestBlock) {
        // Cut again from its bytes, which counts the new ones once.
        const std::size_t to = from + std::size_t(FBlocks[at.block].bytes) + length;
        reblock(at.block, at.block + 1, from, to);
        return;
    }
    const Counts added = countRange(position, position + length);
    FBlocks[at.block] += added;
    FTotal += added;
    addToTree(at.block, added);
}

void TTextStore::beginInsertion(std::size_t position)
{
    FPending = 0;
    FPendingValid = true;
    // Text and buffer positions are then the same, and the insertion's
    // bytes can go where the text will have them.
    if (!FPieces.empty())
        view();
    FMain.moveGap(std::min(position, FSize));
}

void TTextStore::expectInsertion(std::size_t bytes)
{
    FMain.reserveGap(FPending + bytes, FPending);
}

void TTextStore::appendToInsertion(std::string_view bytes)
{
    if (bytes.empty())
        return;
    if (FPendingValid && !textcodec::isValidUtf8(bytes))
        FPendingValid = false;
    if (FMain.room() < FPending + bytes.size())
        // Half as much again as is held, so that a text without a size
        // told ahead moves a few times, not at every piece.
        FMain.reserveGap((FPending + bytes.size()) * 3 / 2, FPending);
    std::memcpy(FMain.gap() + FPending, bytes.data(), bytes.size());
    FPending += bytes.size();
}

void TTextStore::finishInsertion(std::size_t replaced)
{
    const std::size_t position = FMain.gapStart();
    const std::size_t length = std::exchange(FPending, 0);
    if (length > 0) {
        FValidUtf8 = FValidUtf8 && FPendingValid;
        FMain.takeIntoText(length);
        FSize += length;
        indexInsertion(position, length);
    }
    remove(position + length, replaced);
}

void TTextStore::cancelInsertion()
{
    FPending = 0;
    FMain.releaseGap();
}

void TTextStore::remove(std::size_t position, std::size_t count)
{
    count = std::min(count, FSize - std::min(position, FSize));
    if (count == 0)
        return;
    const std::size_t end = position + count;
    const Found first = find(Field::Bytes, std::int64_t(position));
    std::size_t block = first.block;
    auto blockStart = std::size_t(first.before.bytes);
    bool emptied = false;
    while (block < FBlocks.size() && blockStart < end) {
        const auto blockEnd = blockStart + std::size_t(FBlocks[block].bytes);
        const std::size_t from = std::max(blockStart, position);
        const std::size_t to = std::min(blockEnd, end);
        const Counts removed = (from == blockStart && to == blockEnd) ? FBlocks[block] : countRange(from, to);
        FBlocks[block] -= removed;
        FTotal -= removed;
        emptied = emptied || std::size_t(FBlocks[block].bytes) < kSmallestBlock;
        if (!emptied) {
            Counts delta;
            delta -= removed;
            addToTree(block, delta);
        }
        blockStart = blockEnd;
        ++block;
    }

    replace(position, end, {});
    FSize -= count;

    if (emptied) {
        // Joins the small and empty blocks left behind with their
        // neighbours, so that no lookup meets a run of them.
        std::vector<Counts> blocks;
        blocks.reserve(FBlocks.size());
        for (const Counts &b : FBlocks) {
            if (b.bytes == 0)
                continue;
            if (!blocks.empty()
                && (std::size_t(b.bytes) < kSmallestBlock || std::size_t(blocks.back().bytes) < kSmallestBlock)
                && std::size_t(blocks.back().bytes + b.bytes) <= kLargestBlock)
                blocks.back() += b;
            else
                blocks.push_back(b);
        }
        FBlocks = std::move(blocks);
        rebuildTree();
    }
}

TTextStore::Counts TTextStore::count(const char *bytes, std::size_t length)
{
    Counts c;
    c.bytes = std::int64_t(length);
    c.units = std::int64_t(textcodec::utf16Length({bytes, length}));
    c.breaks = std::count(bytes, bytes + length, '\n');
    return c;
}

TTextStore::Counts TTextStore::countRange(std::size_t from, std::size_t to) const
{
    Counts total;
    forEachPiece(from, to, [&](const char *p, std::size_t n) { total += count(p, n); });
    return total;
}

void TTextStore::reblock(std::size_t first, std::size_t last, std::size_t from, std::size_t to)
{
    std::vector<Counts> cut;
    cut.reserve((to - from) / kBlock + 1);
    for (std::size_t at = from; at < to;) {
        std::size_t end = std::min(to, at + kBlock);
        // A block ends on a character boundary; the counts would be right
        // anyway, but a lookup's scan then starts on a character.
        while (end < to && textcodec::isContinuationByte(this->at(end)))
            ++end;
        cut.push_back(countRange(at, end));
        at = end;
    }
    FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(first), FBlocks.begin() + std::ptrdiff_t(last));
    FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(first), cut.begin(), cut.end());
    rebuildTree();
}

void TTextStore::rebuildTree()
{
    const std::size_t n = FBlocks.size();
    FTree.assign(n + 1, Counts{});
    FTotal = Counts{};
    for (std::size_t i = 1; i <= n; ++i) {
        FTree[i] += FBlocks[i - 1];
        FTotal += FBlocks[i - 1];
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            FTree[parent] += FTree[i];
    }
}

void TTextStore::addToTree(std::size_t block, const Counts &delta)
{
    for (std::size_t i = block + 1; i < FTree.size(); i += i & (~i + 1))
        FTree[i] += delta;
}

TTextStore::Found TTextStore::find(Field f, std::int64_t target) const
{
    const std::size_t n = FBlocks.size();
    std::size_t position = 0;
    Counts before;
    for (std::size_t step = std::bit_floor(n); step > 0; step >>= 1) {
        const std::size_t next = position + step;
        if (next <= n && field(before, f) + field(FTree[next], f) <= target) {
            position = next;
            before += FTree[next];
        }
    }
    if (position >= n && n > 0) {
        position = n - 1;
        before = FTotal;
        before -= FBlocks[n - 1];
    }
    return {position, before};
}

std::size_t TTextStore::units() const
{
    return std::size_t(FTotal.units);
}

std::size_t TTextStore::lineCount() const
{
    return std::size_t(FTotal.breaks) + 1;
}

std::size_t TTextStore::unitsBefore(std::size_t bytePosition) const
{
    if (FBlocks.empty())
        return 0;
    bytePosition = std::min(bytePosition, FSize);
    const Found at = find(Field::Bytes, std::int64_t(bytePosition));
    return std::size_t(at.before.units + countRange(std::size_t(at.before.bytes), bytePosition).units);
}

std::size_t TTextStore::byteAtUnits(std::size_t units) const
{
    if (FBlocks.empty() || units >= this->units())
        return FSize;
    const Found at = find(Field::Units, std::int64_t(units));
    return textcodec::skipUnits([this](std::size_t i) { return this->at(i); }, std::size_t(at.before.bytes), FSize,
                                units - std::size_t(at.before.units));
}

std::size_t TTextStore::lineOf(std::size_t bytePosition) const
{
    if (FBlocks.empty())
        return 0;
    bytePosition = std::min(bytePosition, FSize);
    const Found at = find(Field::Bytes, std::int64_t(bytePosition));
    return std::size_t(at.before.breaks + countRange(std::size_t(at.before.bytes), bytePosition).breaks);
}

std::size_t TTextStore::lineStart(std::size_t line) const
{
    if (line == 0 || FBlocks.empty())
        return 0;
    if (line > std::size_t(FTotal.breaks))
        return FSize;
    // The block holding the line-th LF; the line starts after it.
    const Found at = find(Field::Breaks, std::int64_t(line) - 1);
    auto position = std::size_t(at.before.bytes);
    auto breaks = std::size_t(at.before.breaks);
    while (position < FSize) {
        if (this->at(position++) == '\n' && ++breaks == line)
            break;
    }
    return position;
}

std::size_t TTextStore::lineEnd(std::size_t line) const
{
    if (line >= std::size_t(FTotal.breaks))
        return FSize;
    return lineStart(line + 1) - 2;
}

std::size_t TTextStore::memoryUsed() const
{
    std::size_t pieces = FPieces.capacity() * sizeof(TPiece);
    for (const TPiece &piece : FPieces)
        pieces += piece.bytes.capacity();
    return FMain.capacity() + pieces + (FBlocks.capacity() + FTree.capacity()) * sizeof(Counts);
}
