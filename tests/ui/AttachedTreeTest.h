#pragma once
// Fixture: a control tree whose root is attached to a fake window, and
// detached again (while the handler log still exists) at the end.

#include "ui/Control.h"
#include "tests/ui/FakeControlWindow.h"
#include "tests/ui/HandlerLog.h"
#include "ui/Panel.h"

#include <gtest/gtest.h>

#include <memory>

class AttachedTreeTest : public ::testing::Test {
protected:
    ~AttachedTreeTest() override
    {
        if (root)
            root->detach();
    }

    // Replaces the current root (detached first) with `tree`.
    template <typename Root = Panel>
    Root& attachRoot(std::unique_ptr<Root> tree = std::make_unique<Root>())
    {
        Root& attached = *tree;
        if (root)
            root->detach();
        root = std::move(tree);
        root->attach(window);
        return attached;
    }

    template <typename Child = Control>
    static Child& add(Panel& parent, std::unique_ptr<Child> child = std::make_unique<Child>())
    {
        return static_cast<Child&>(*parent.addChild(std::move(child)));
    }

    void layOut(int width, int height)
    {
        root->measure(width, height);
        root->arrange(0, 0, width, height);
    }

    FakeControlWindow window;
    HandlerLog log;
    std::unique_ptr<Panel> root;
};
