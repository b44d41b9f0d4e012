// How the program's own controls appear to assistive technology: the
// adapters Qt has no factory for, installed once, at start-up, in one place.
#pragma once

// Installs the factories of the window's and the memo's adapters; calls
// after the first change nothing. The application object calls it, and so
// do tests that read the controls through Qt's accessibility without one.
void installAccessibility();
