#pragma once
// Drops the script's records of controls and windows as they are destroyed:
// the control object, and for a window its object, timers and bus
// subscription. Installed with the first script window; does nothing while
// no script state is open.

#include "ui/IScriptControlBinding.h"

class ScriptBinding final : public IScriptControlBinding {
public:
    // Makes the process-wide binding the UI system's.
    static void install();

    void removeControl(const Control* control) override;
    void removeWindow(WindowImpl& window) override;
};
