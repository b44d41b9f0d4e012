// How the program's own controls appear to assistive technology: the
// adapters Qt has no factory for, installed once, at start-up, in one place.
#pragma once

// Installs the factories of the memo's adapter and of the window's, which
// also guards every control of a window that takes no input; calls after
// the first change nothing. Call it once the application object exists:
// Qt's own factory for its widgets comes with it, and factories installed
// before it would be asked after it. The application object calls it, and so
// do tests that read the controls through Qt's accessibility without one.
void installAccessibility();
