#pragma once
// A tab header: a button that is never captured and raises no Click; a press
// selects it in its tab control, and Checked marks the selected tab. It owns
// one content control, its page. While the item is attached to a window the
// page lives in the tab control's child list (after the items), so that its
// parent is the tab control; the item takes it back when detached.

#include "controls/Button.h"

#include "markup/loader/ContentHolder.h"

#include <memory>

class TabItem : public Button, public ContentHolder {
public:
    AccessibleRole accessibleRole() const override { return AccessibleRole::PageTab; }
    TabItem();
    ~TabItem() override;

    // Replaces the page; an old page is destroyed.
    void setContent(std::unique_ptr<Control> content) override;
    // The page, wherever it lives now; null without one.
    Control* content() const { return m_content; }
    // Hands the page to its tab control to place among its children; null
    // when there is none or it is placed already.
    std::unique_ptr<Control> releaseContentToPlace() { return std::move(m_ownedContent); }

private:
    void takeContentBack();

    void onLButtonDown(Control* sender, Event* event);
    void onDetached(Control* sender, Event* event);

    Control* m_content = nullptr;
    // Set while the item owns the page itself (not placed in a tab control).
    std::unique_ptr<Control> m_ownedContent;
};
