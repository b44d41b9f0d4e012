// What a message box needs beyond Qt's own: room for its caption.
#pragma once

class QMessageBox;

namespace messagebox {

// Qt sizes a message box for its caption with a fixed allowance of 50
// pixels for the title bar's controls, which a window manager's icon and
// three buttons exceed (openbox cuts "Confirm" to "C..." at 100 %). The
// box is made wide enough for the caption, in a title bar's bold face,
// beside controls about a line high each.
void keepCaptionWhole(QMessageBox &box);

// The width keepCaptionWhole gives a box at the least.
int captionWidth(const QMessageBox &box);

} // namespace messagebox
