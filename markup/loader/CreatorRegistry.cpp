/*
 * Maps names to small factory objects, one map for controls and one for styles, and makes a new
 * object at each request. The constructor fills both maps, and registerControl can later swap the
 * creator behind an element name, which affects only controls created afterwards. The two maps
 * treat an unknown name differently: a control request gives null, while a style request still
 * gives a plain style.
 */
#include "markup/loader/CreatorRegistry.h"

#include "markup/style/Style.h"
#include "markup/style/Style_Background.h"
#include "markup/style/Style_Button.h"
#include "markup/style/Style_ButtonEx.h"
#include "markup/style/Style_CheckButton.h"
#include "markup/style/Style_CheckButtonEx.h"
#include "markup/style/Style_ComboBox.h"
#include "markup/style/Style_Edit.h"
#include "markup/style/Style_IconButton.h"
#include "markup/style/Style_ScrollBar.h"
#include "markup/style/Style_Slider.h"
#include "markup/style/Style_ToggleButton.h"
#include "markup/style/Style_ToggleIconButton.h"

#include "ui/Canvas.h"
#include "ui/Control.h"
#include "ui/DockPanel.h"
#include "ui/Grid.h"
#include "ui/Panel.h"
#include "ui/StackPanel.h"

CreatorRegistry::CreatorRegistry()
{
    registerControl<Canvas>(L"Canvas");
    registerControl<StackPanel>(L"StackPanel");
    registerControl<DockPanel>(L"DockPanel");
    registerControl<Grid>(L"Grid");
    // Window has its own entry with the same class as Grid, so replacing one creator leaves the
    // other as it is.
    registerControl<Grid>(L"Window");
    // Stand-ins for the containers of the controls layer.
    registerControl<Panel>(L"TabControl");
    registerControl<Panel>(L"ListBox");
    registerControl<Panel>(L"ScrollPanel");
    // Stand-ins for its leaf controls.
    for (const wchar_t* name : {L"TabItem", L"ComboBox", L"ToggleIconButton", L"Edit", L"Image", L"Label", L"Slider",
                                L"Button", L"IconButton", L"ToggleButton", L"RadioButton", L"CheckBox", L"TitleBar",
                                L"TextBox", L"WebBrowser", L"Seperator", L"ImageButton", L"PowerPoint", L"LinkLabel",
                                L"ProgressBar"})
        registerControl<Control>(name);

    // Styles have a map of their own, so a name such as Button can stand for a control and a style
    // at once.
    addStyle<Style_Background>(L"Background");
    addStyle<Style_Button>(L"Button");
    addStyle<Style_CheckButton>(L"CheckButton");
    addStyle<Style_ComboBox>(L"ComboBox");
    addStyle<Style_Edit>(L"Edit");
    addStyle<Style_Slider>(L"Slider");
    addStyle<Style_ToggleButton>(L"ToggleButton");
    addStyle<Style_IconButton>(L"IconButton");
    addStyle<Style_ToggleIconButton>(L"ToggleIconButton");
    addStyle<Style_ScrollBar>(L"ScrollBar");
    addStyle<Style_ButtonEx>(L"ButtonEx");
    addStyle<Style_CheckButtonEx>(L"CheckButtonEx");
    addStyle<Style>(L"Style");
}

CreatorRegistry::~CreatorRegistry() = default;

template <typename X>
void CreatorRegistry::addStyle(std::wstring_view typeName)
{
    m_styles[std::wstring(typeName)] = std::make_unique<duiFactory::Creator_<Style, X>>();
}

void CreatorRegistry::registerControl(std::wstring_view elementName, std::unique_ptr<duiFactory::Creator<Control>> creator)
{
    // Assignment by key overwrites, so the last registration of a name wins and the creator it
    // replaces is destroyed.
    m_controls[std::wstring(elementName)] = std::move(creator);
}

std::unique_ptr<Control> CreatorRegistry::createControl(std::wstring_view elementName) const
{
    // The map's transparent comparison lets the view be looked up without building a string.
    auto found = m_controls.find(elementName);
    return found == m_controls.end() ? nullptr : found->second->create();
}

std::unique_ptr<Style> CreatorRegistry::createStyle(std::wstring_view typeName) const
{
    auto found = m_styles.find(typeName);
    return found == m_styles.end() ? std::make_unique<Style>() : found->second->create();
}
