#pragma once
// End-to-end driver: runs a real program of the product (the installer, the
// uninstaller) in the test's Wine prefix and works it as a person would.
//
//   GuiProgram     start a program, find its window, wait for its end
//   XdoInput       real mouse and keyboard through xdotool on the display
//   ScreenWindow   a top-level window: points relative to it, clicks, texts
//   ForeignBox     answer another process's message box (ForeignDialog) by a click
//   WindowShot     a window's pixels from the screen, saved as PNG, compared
//   PrefixCleanup  put the prefix back: folders, registry keys and values, processes
//   ProductTraces  everything the installer leaves in the prefix, by name
//   PayloadArchive the packed payload, to compare an installation byte for byte
//
// Paths of the build that the programs come from (wide string literals):
//   E2E_SETUP_EXE    the installer executable
//   E2E_PROGRAM_LZ   the payload archive packed into the installer
//   E2E_SKIN_DIR     the rendered skin pictures (PNG)
//   E2E_SHOT_DIR     where screenshots go, ending with a separator

#include "tests/e2e/ForeignBox.h"
#include "tests/e2e/GuiProgram.h"
#include "tests/e2e/PayloadArchive.h"
#include "tests/e2e/PrefixCleanup.h"
#include "tests/e2e/ProductTraces.h"
#include "tests/e2e/ScreenWindow.h"
#include "tests/e2e/WindowShot.h"
#include "tests/e2e/XdoInput.h"
