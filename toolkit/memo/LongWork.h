// TLongWork: a paste or a drop, which may take a while on a large text. The
// pointer shows the box busy at once; once the work has lasted a moment,
// the window hears how far it has got a few times a second and takes no
// other input, and Esc held down stops it. Nothing runs the event loop
// meanwhile, as the text is half changed: the window paints what it shows
// of the progress itself.
#pragma once

#include "Form.h"
#include "Memo.h"

#include <QElapsedTimer>

#include <memory>
#include <optional>

class TX11Keyboard;

class TLongWork
{
public:
    TLongWork(TMemo &memo, TMemoWork work);
    ~TLongWork();
    TLongWork(const TLongWork &) = delete;
    TLongWork &operator=(const TLongWork &) = delete;

    // Where the work has got, in bytes of total (0 when not known); false
    // once the user holds Esc, and the work stops.
    bool goOn(qint64 done, qint64 total);

private:
    // A moment, as people notice a wait; the progress is told and the keys
    // are read no more often than this, as both cost a round trip.
    static constexpr qint64 kMomentMs = 200;
    static constexpr qint64 kEveryMs = 100;

    TMemo &FMemo;
    TMemoWork FWork;
    TBusyCursor FBusy;
    std::optional<TDisabledWindow> FDisabled;
    std::unique_ptr<TX11Keyboard> FKeyboard;
    QElapsedTimer FStarted;
    QElapsedTimer FKeysRead;
    QElapsedTimer FTold;
};
