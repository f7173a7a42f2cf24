#pragma once
// A control that owns one content control outside its parent's child list
// (a tab item's page). The layout loader hands it the first child element.

#include <memory>

class Control;

class ContentHolder {
public:
    virtual ~ContentHolder() = default;
    virtual void setContent(std::unique_ptr<Control> content) = 0;
};
