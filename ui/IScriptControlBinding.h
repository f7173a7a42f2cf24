#pragma once
// The script host's side of controls and windows that scripts know: it hears
// once of each ScriptBound control's destruction and of each window's, to
// drop their script objects, timers and subscriptions.

class Control;
class WindowImpl;

class IScriptControlBinding {
public:
    virtual ~IScriptControlBinding() = default;

    // Called from the control's destructor: use only the address.
    virtual void removeControl(const Control* control) = 0;
    // Called while `window` handles WM_DESTROY, its tree already detached.
    virtual void removeWindow(WindowImpl&) {}
};
