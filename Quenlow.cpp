// Quenlow: try out Perl-compatible regular expressions. The program entry:
// the application object and the one main window, nothing else.
#include "Application.h"
#include "Builds.h"
#include "frmuMain.h"

#ifndef QUENLOW_BUILD
#define QUENLOW_BUILD 24
#endif
#ifndef QUENLOW_DESKTOP_ID
#define QUENLOW_DESKTOP_ID "io.github.quenlow.Quenlow"
#endif

namespace {
constexpr const TBuildVariant &kThisBuild = QUENLOW_BUILD == 22 ? kBuild22 : QUENLOW_BUILD == 23 ? kBuild23 : kBuild24;
}

TfrmMain *frmMain = nullptr;

int main(int argc, char *argv[])
{
    TApplication Application(argc, argv);
    // A Wayland compositor finds a window's launcher, and the icon the
    // launcher names, by this id; xdg-shell carries no icon of its own.
    Application.setDesktopFileName(QStringLiteral(QUENLOW_DESKTOP_ID));
    Application.Initialize();
    Application.MainFormOnTaskBar = true;
    Application.CreateForm(frmMain, kThisBuild);
    Application.Run();
    return 0;
}
