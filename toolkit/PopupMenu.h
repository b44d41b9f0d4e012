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

// Every context menu in window opens from the keyboard: Shift+F10 opens the
// focused control's menu as the Menu key does (keyboards without a Menu key
// have only Shift+F10, the key the desktops the program comes from and GTK
// programs answer), and a menu opened from the keyboard opens with its first
// enabled item active, so that Enter chooses it.
void openFromKeyboard(QWidget *window);

// Every menu that opens from a control in window is laid out the desktop's
// way round (right to left under Hebrew or Arabic), though the window itself
// is not.
void followDesktopDirection(QWidget *window);

} // namespace popupmenu
