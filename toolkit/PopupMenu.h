// A control's popup menu, opened by a right-click anywhere in the control:
// on the control itself and on the controls inside it that show no menu of
// their own.
#pragma once

class QMenu;
class QWidget;

namespace popupmenu {

// Qt sends a disabled control no context-menu event, and a disabled button
// swallows the click that would make one, so the menu is opened for the
// disabled controls inside as well. Enabled ones keep their own menu where
// they have one (an edit box's editing menu) and pass the click on where
// they have none.
void attach(QWidget *control, QMenu *menu);

} // namespace popupmenu
