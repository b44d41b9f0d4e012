#include "LongWork.h"

#include "X11Selection.h"

#include <QGuiApplication>

TLongWork::TLongWork(TMemo &memo, TMemoWork work) : FMemo(memo), FWork(work)
{
    // Only X11 says whether a key is down without the event loop.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        FKeyboard = std::make_unique<TX11Keyboard>();
    FStarted.start();
}

TLongWork::~TLongWork()
{
    if (FTold.isValid())
        emit FMemo.workEnded();
}

bool TLongWork::goOn(qint64 done, qint64 total)
{
    // The keys are read at the first piece too, so that a short drop made
    // with Esc held stops as a long one does.
    if (FKeyboard && (!FKeysRead.isValid() || FKeysRead.elapsed() >= kEveryMs)) {
        FKeysRead.start();
        if (FKeyboard->escapeHeld())
            return false;
    }
    if (FStarted.elapsed() < kMomentMs || (FTold.isValid() && FTold.elapsed() < kEveryMs))
        return true;
    if (!FTold.isValid())
        if (auto *window = qobject_cast<TForm *>(FMemo.window()))
            FDisabled.emplace(window);
    FTold.start();
    emit FMemo.workProgress(FWork, done, total);
    return true;
}
