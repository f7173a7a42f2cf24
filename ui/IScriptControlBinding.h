#pragma once
// The script host's side of controls that scripts know (ScriptBound): it
// hears once of each such control's destruction, to drop its script object.

class Control;

class IScriptControlBinding {
public:
    virtual ~IScriptControlBinding() = default;

    // Called from the control's destructor: use only the address.
    virtual void removeControl(const Control* control) = 0;
};
