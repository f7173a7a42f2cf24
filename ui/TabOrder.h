#pragma once
// Keyboard navigation over a control tree: the tab stops of what is shown,
// in layout order (the order of the markup), and the shown control that the
// markup marks as the default or the cancel button.

#include "ui/AttrKey.h"

class Control;

class TabOrder {
public:
    // Live, enabled, and visible and not collapsed together with every
    // ancestor: what a person can see and use.
    static bool isReachable(const Control& control);
    // The reachable tab stop after `from` (before it, `backwards`), wrapping
    // round; the first (last) one when `from` is null or not reachable.
    // Null when the tree shows none.
    static Control* next(Control& root, const Control* from, bool backwards);
    // The first reachable control whose integer attribute `key` is 1.
    static Control* marked(Control& root, AttrKey key);
};
