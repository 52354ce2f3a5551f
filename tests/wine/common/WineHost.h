#pragma once

// Small helpers for Win32 test hosts that drive a plotting DLL on a real
// display (under Wine on Xvfb here), one header per concern:
//   Report.h   pass/fail lines, the final "N passed, M failed", crashes
//   Window.h   a visible popup of an exact client size, the message pump
//   Screen.h   the screen's pixels over a window, BMP files of them
//   Frames.h   a presented frame on the screen before it is read
//   Library.h  the DLL loaded by name, its exports, the cases to run
//
// Header only, so every host includes it without a library of its own:
//   #include "tests/wine/common/WineHost.h"   (include root: the repository)

#include "tests/wine/common/Frames.h"
#include "tests/wine/common/Library.h"
#include "tests/wine/common/Report.h"
#include "tests/wine/common/Screen.h"
#include "tests/wine/common/Window.h"
