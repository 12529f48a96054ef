// The line told when Qt's start of its windowing platform fails after the program's own check.
#include <gtest/gtest.h>

#include <QString>

#include "shell/command_line.h"
#include "support/scoped_variable.h"

namespace arcsaga::test {
namespace {

// Qt's fatal line when no platform plug-in could start, as Qt 6 prints it: its advice to
// reinstall is wrong for a program whose platform could not reach its display, and once went
// into the program's line whole. The line keeps Qt's reason and gives the program's remedy.
TEST(PlatformFailureLine, KeepsQtsReasonWithoutItsAdviceToReinstall)
{
    const ScopedVariable platform("QT_QPA_PLATFORM", "wayland");
    char program[] = "arcsaga-patch";
    char* argv[] = {program, nullptr};
    const TCommandLine line = ReadCommandLine(1, argv);
    const QString told = PlatformFailureLine(
        line, QStringLiteral("This application failed to start because no Qt platform plugin could be "
                             "initialized. Reinstalling the application may fix this problem."));
    EXPECT_EQ(told,
              QStringLiteral("arcsaga-patch: Qt could not start its windowing platform 'wayland' (This "
                             "application failed to start because no Qt platform plugin could be "
                             "initialized.); to start it on a virtual X server: xvfb-run -a arcsaga-patch"));
}

}  // namespace
}  // namespace arcsaga::test
