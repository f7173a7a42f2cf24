/*
 * Runs the measure pass, then the arrange pass, on a root placed at the origin.
 */
#include "ui/WindowLayout.h"

#include "ui/AttrKeys.h"
#include "ui/Control.h"

SIZE WindowLayout::sizeWindow(Control& root)
{
    SIZE size;
    if (root.findSizeAttr(AttrKeys::initSize, size)) {
        size = {root.scaled(size.cx), root.scaled(size.cy)};
        // The result is ignored: initSize stands even if the content asks for another size.
        root.measure(size.cx, size.cy);
    } else {
        size = root.measure(root.scaled(kDefaultOffer.cx), root.scaled(kDefaultOffer.cy));
    }
    root.arrange(0, 0, size.cx, size.cy);
    return size;
}

void WindowLayout::resize(Control& root, int clientWidth, int clientHeight)
{
    // With the root at 0,0, right and bottom equal its width and height.
    if (clientWidth != root.rect().right || clientHeight != root.rect().bottom) {
        root.measure(clientWidth, clientHeight);
        root.arrange(0, 0, clientWidth, clientHeight);
    }
    root.invalidate(false);
}
