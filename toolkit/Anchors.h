// Right-edge anchoring for controls placed at fixed positions in a parent:
// a control anchored left and right stretches with the parent, one anchored
// right only follows the parent's right edge. Margins are taken from the
// parent's designed width.
#pragma once

class QWidget;

namespace anchors {

enum class TRightAnchor { Stretch, Follow };

void anchorRight(QWidget *control, TRightAnchor how, int designedParentWidth);

} // namespace anchors
