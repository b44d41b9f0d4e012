// Feeds the subject box's text store arbitrary edits at arbitrary positions
// and checks it against a plain string after each: its bytes, and every
// conversion its index makes between bytes, UTF-16 units and lines. The
// positions are first moved where the store's callers put them, to a
// character's start and never between CR and LF. The store's limits are
// drawn small, so that edits go aside into pieces, which background steps
// and views fold in between them.
#include "FuzzChecks.h"
#include "TextStore.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace {

// The place a caret may stand at or before position in text.
std::size_t snapDown(const std::string &text, std::size_t position)
{
    position = std::min(position, text.size());
    while (position > 0 && position < text.size()
           && ((static_cast<unsigned char>(text[position]) & 0xC0) == 0x80
               || (text[position] == '\n' && text[position - 1] == '\r')))
        --position;
    return position;
}

std::size_t lineOf(const std::string &text, std::size_t position)
{
    std::size_t line = 0;
    for (std::size_t i = 0; i < position && i < text.size(); ++i)
        line += text[i] == '\n';
    return line;
}

std::size_t lineStart(const std::string &text, std::size_t line)
{
    std::size_t position = 0;
    for (; line > 0; --line)
        position = text.find('\n', position) + 1;
    return position;
}

// The byte where a UTF-16 position falls: the start of the character it is
// inside, the end past the text.
std::size_t byteAtUnits(const std::string &text, std::size_t units)
{
    std::size_t position = 0, counted = 0;
    while (position < text.size()) {
        const std::size_t length = text[position] == '\r' ? 1 : sequenceLength(std::string_view(text).substr(position));
        const std::size_t width = length == 4 ? 2 : 1;
        if (counted + width > units)
            break;
        counted += width;
        position += length;
    }
    return position;
}

void compare(const TTextStore &store, const std::string &model, FuzzedDataProvider &input)
{
    require(store.size() == model.size(), "size");
    // Through the pieces still aside: the view would fold them in.
    require(store.bytes(0, store.size()) == model, "bytes");
    require(store.units() == unitsOf(model), "units");
    const std::size_t lines = lineOf(model, model.size()) + 1;
    require(store.lineCount() == lines, "line count");
    for (int probe = 0; probe < 4 && input.remaining_bytes() > 0; ++probe) {
        const std::size_t position = snapDown(model, input.ConsumeIntegralInRange<std::size_t>(0, model.size()));
        require(store.unitsBefore(position) == unitsOf(model.substr(0, position)), "units before a position");
        require(store.lineOf(position) == lineOf(model, position), "line of a position");
        const std::size_t units = input.ConsumeIntegralInRange<std::size_t>(0, store.units() + 2);
        require(store.byteAtUnits(units) == byteAtUnits(model, units), "byte at a UTF-16 position");
        const std::size_t line = input.ConsumeIntegralInRange<std::size_t>(0, lines - 1);
        require(store.lineStart(line) == lineStart(model, line), "line start");
        const std::size_t end = line + 1 < lines ? lineStart(model, line + 1) - 2 : model.size();
        require(store.lineEnd(line) == end, "line end");
        if (position < model.size())
            require(store.at(position) == model[position], "byte at a position");
        const std::size_t to = snapDown(model, position + input.ConsumeIntegralInRange<std::size_t>(0, 300));
        require(store.text(position, to).toUtf8().toStdString() == model.substr(position, to - position), "text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    TTextStore::TLimits limits;
    limits.nearGap = input.ConsumeIntegralInRange<std::size_t>(0, 64);
    limits.largeEdit = input.ConsumeIntegralInRange<std::size_t>(1, 4096);
    limits.mostPieces = input.ConsumeIntegralInRange<std::size_t>(1, 8);
    TTextStore store(limits);
    std::string model;
    const QString first = QString::fromUtf8(input.ConsumeRandomLengthString(256));
    store.setText(first);
    model = TTextStore::encode(first);
    require(isStoreText(model), "encoding gives bytes that are not UTF-8 with CR LF breaks");
    compare(store, model, input);
    for (int step = 0; step < 32 && input.remaining_bytes() > 0; ++step) {
        const std::size_t at = snapDown(model, input.ConsumeIntegralInRange<std::size_t>(0, model.size() + 4));
        switch (input.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: {
            // Repeated, so that a short input still reaches across the
            // index's blocks of a few KiB.
            const std::string piece = TTextStore::encode(QString::fromUtf8(input.ConsumeRandomLengthString(64)));
            std::string bytes;
            for (int times = input.ConsumeIntegralInRange<int>(1, 256); times > 0; --times)
                bytes += piece;
            store.insert(at, bytes);
            model.insert(at, bytes);
            break;
        }
        case 1: {
            const std::size_t to = snapDown(model, at + input.ConsumeIntegralInRange<std::size_t>(0, 20000));
            store.remove(at, to - at);
            model.erase(at, to - at);
            break;
        }
        case 2:
            store.prepareEditAt(at, input.ConsumeIntegralInRange<std::size_t>(0, 64));
            break;
        case 3:
            require(store.view() == model, "view");
            require(store.editIsFreeAt(0) || store.editIsFreeAt(model.size()), "a view leaves nothing aside");
            break;
        default: {
            const QString text = QString::fromUtf8(input.ConsumeRandomLengthString(128));
            store.setText(text);
            model = TTextStore::encode(text);
            break;
        }
        }
        require(isStoreText(store.bytes(0, store.size())), "store holds bytes that are not UTF-8 with CR LF breaks");
        require(store.knownValidUtf8(), "valid bytes taken for invalid ones");
        compare(store, model, input);
    }
    require(store.view() == model, "view");
    return 0;
}
