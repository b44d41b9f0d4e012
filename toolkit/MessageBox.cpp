#include "MessageBox.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {
// The window's icon, minimise, maximise and close, and the gaps around
// them and the caption, counted in lines of the box's text.
constexpr int kTitleBarControlLines = 7;
} // namespace

int messagebox::captionWidth(const QMessageBox &box)
{
    QFont title = box.font();
    title.setBold(true);
    const QFontMetrics metrics(title);
    return metrics.horizontalAdvance(box.windowTitle()) + kTitleBarControlLines * metrics.height();
}

void messagebox::keepCaptionWhole(QMessageBox &box)
{
    // Qt gives the box the minimum width of its layout each time it shows
    // it, whatever minimum the box itself has; a spacer as wide as the
    // caption needs, across the top row, without height, widens the layout.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(captionWidth(box), 0, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 0, 1,
                  grid->columnCount());
}
