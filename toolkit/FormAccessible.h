// The windows of the program as assistive technology sees them. A TForm is
// an application window; while it takes no input it reports itself
// disabled, and no action, text edit, selection, caret move or value change
// that assistive technology asks for reaches it or any of its controls,
// which keep reporting their own state.
#pragma once

namespace formaccessible {

// Installs the one factory behind this, ahead of every factory installed
// before it. Safe to call again; a later call moves it ahead once more.
void install();

} // namespace formaccessible
