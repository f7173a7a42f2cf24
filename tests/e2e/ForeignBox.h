#pragma once
// Answers a message box of the program under test (found with
// ForeignDialog::waitFor) as a person does: a real click on its button.

#include "tests/support/ForeignDialog.h"

#include <windows.h>

class ForeignBox {
public:
    // Clicks the button with command id `id` (IDOK, IDYES, ...) by real input
    // and waits until the box is gone.
    static bool answer(const ForeignDialog& box, int id);
    // The box's centre lies within 2 pixels of the centre of `owner`.
    static bool centredOver(const ForeignDialog& box, HWND owner);
};
