// The accessible view of a window's control tree, asked as a screen reader
// asks: AccessibleObjectFromWindow on the client area, then the tree of
// objects, their properties, the default action, focus and value events.
// In this process; the installer's end-to-end test asks from another one.

#include "tests/window/WindowFixture.h"

#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/ControlAccessibility.h"
#include "controls/Controls.h"
#include "controls/Label.h"
#include "controls/ProgressBar.h"
#include "controls/TextBox.h"

#include "markup/loader/CreatorRegistry.h"

#include "ui/AttrKeys.h"
#include "ui/EventId.h"

#include <oleacc.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Screen position given to the test windows. It is not zero, so a result in client coordinates
// cannot pass for one in screen coordinates.
constexpr POINT kWindowAt{100, 100};

// An owned COM reference.
template <typename T>
struct Ref {
    // Null means that nothing is held. Code that calls through the reference checks this first or
    // relies on an earlier assertion.
    T* p = nullptr;
    Ref() = default;
    explicit Ref(T* object) : p(object) {}
    // Empties the source, so that one reference is released exactly once. This move is also what
    // lets a vector hold these objects, as copying is deleted.
    Ref(Ref&& other) : p(std::exchange(other.p, nullptr)) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref()
    {
        if (p)
            p->Release();
    }
    T* operator->() const { return p; }
};

// The child id that stands for the object itself, as opposed to one of its numbered children.
VARIANT self()
{
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    id.lVal = CHILDID_SELF;
    return id;
}

// Takes over the string: it is copied with its stored length and then freed, so the caller must
// not use the BSTR again. Null gives an empty result, and SysFreeString accepts null.
std::wstring take(BSTR text)
{
    std::wstring result = text ? std::wstring(text, SysStringLen(text)) : L"";
    SysFreeString(text);
    return result;
}

// A snapshot of what one object reported, which stays valid after the object is released.
struct Node {
    LONG role;
    std::wstring name;
    LONG state;
};

std::wstring nameOf(IAccessible& object)
{
    BSTR name = nullptr;
    object.get_accName(self(), &name);
    return take(name);
}

// A role or state that does not come as an integer is recorded as -1, which matches none of the
// expected values.
Node describe(IAccessible& object)
{
    VARIANT role, state;
    object.get_accRole(self(), &role);
    object.get_accState(self(), &state);
    return {role.vt == VT_I4 ? role.lVal : -1, nameOf(object), state.vt == VT_I4 ? state.lVal : -1};
}

// Consumes the caller's reference. QueryInterface adds one for the result, so the original is
// released whether or not the query succeeds. A null dispatch, or an object without IAccessible,
// gives an empty Ref.
Ref<IAccessible> accessible(IDispatch* dispatch)
{
    IAccessible* object = nullptr;
    if (dispatch) {
        dispatch->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&object));
        dispatch->Release();
    }
    return Ref<IAccessible>(object);
}

// The objects directly under `object`, as a tool asks for them by index.
std::vector<Ref<IAccessible>> childrenOf(IAccessible& object)
{
    std::vector<Ref<IAccessible>> children;
    long count = 0;
    object.get_accChildCount(&count);
    // Child ids count from 1, because 0 is CHILDID_SELF and would ask for the object itself.
    for (long i = 1; i <= count; ++i) {
        VARIANT id;
        VariantInit(&id);
        id.vt = VT_I4;
        id.lVal = i;
        IDispatch* child = nullptr;
        object.get_accChild(id, &child);
        // A child that is not an object of its own is left out, so the result can be shorter than
        // the reported count.
        if (Ref<IAccessible> node = accessible(child); node.p)
            children.push_back(std::move(node));
    }
    return children;
}

// Every object under `object`, depth first, as the tool lists them.
void collect(IAccessible& object, std::vector<Node>& nodes)
{
    for (Ref<IAccessible>& node : childrenOf(object)) {
        // A parent is recorded before its children, so the list has the order in which the tree is
        // read from the top.
        nodes.push_back(describe(*node.p));
        collect(*node.p, nodes);
    }
}

// The first object with that role and name under `object`.
Ref<IAccessible> find(IAccessible& object, LONG role, const std::wstring& name)
{
    for (Ref<IAccessible>& node : childrenOf(object)) {
        const Node seen = describe(*node.p);
        // The node itself is tested before anything below it, so of two matches the one that
        // collect would list first wins.
        if (seen.role == role && seen.name == name)
            return std::move(node);
        // The move above is needed because the node is still an element of the vector. Here the
        // local result is returned, and the other children are released with their vector.
        if (Ref<IAccessible> inner = find(*node.p, role, name); inner.p)
            return inner;
    }
    // No match gives an empty Ref, so tests assert on its pointer before using it.
    return {};
}

// Focus and value events as an out-of-context hook of this thread gets them.
struct WinEvents {
    struct Seen {
        DWORD event;
        LONG object;
        LONG child;
    };
    // Static because the callback is a plain function with no argument for a context. All
    // instances therefore share one list, and only one should be in use at a time.
    static inline std::vector<Seen> seen;
    static void CALLBACK onEvent(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG child, DWORD, DWORD)
    {
        seen.push_back({event, object, child});
    }
    // The hook covers a whole range of event ids, so state, location or name changes can arrive
    // along with focus and value events. It is limited to this process, and thread id 0 admits all
    // of its threads.
    WinEvents()
        : hook(SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, &onEvent,
                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT))
    {
        // Drops what an earlier hook recorded. The new hook has delivered nothing yet, since
        // out-of-context events arrive only when the thread handles messages.
        seen.clear();
    }
    ~WinEvents()
    {
        if (hook)
            UnhookWinEvent(hook);
    }
    HWINEVENTHOOK hook;
};

// Opens one window that holds a control for each case the tests ask about, and keeps pointers to
// those they change later. The client member is the accessible object of the window's client area,
// where each search starts.
class AccessibleTreeTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ControlAccessibility::install();
        auto root = makeRoot(400, 200);
        Grid& page = place<Grid>(*root, {0, 0, 400, 200});
        // Rectangles are left, top, right, bottom within the page, so this button is 80 wide and
        // 30 high.
        ok = &place<Button>(page, {300, 150, 380, 180});
        ok->setTextAttr(AttrKeys::text, L"确定");
        disabled = &place<Button>(page, {200, 150, 280, 180});
        disabled->setTextAttr(AttrKeys::text, L"Later");
        disabled->setFlag(ControlFlag::Enabled, false);
        agree = &place<CheckBox>(page, {10, 150, 100, 175});
        agree->setTextAttr(AttrKeys::text, L"Agree");
        agree->setFlag(ControlFlag::Checked, true);
        Label& link = place<Label>(page, {110, 150, 160, 175});
        link.setTextAttr(AttrKeys::text, L"Licence");
        // The tab stop makes this label read as a link; the role test below expects plain static
        // text from a Label without one.
        link.setFlag(ControlFlag::TabStop, true);
        folder = &place<TextBox>(page, {10, 10, 200, 40});
        // The name is set apart from the content, because the text of the box is reported as its
        // value.
        folder->setTextAttr(AttrKeys::accName, L"Folder");
        close = &place<Button>(page, {370, 0, 400, 30});
        // This button has no text, so its name has to come from the tooltip.
        close->setTextAttr(AttrKeys::tooltip, L"关闭");
        progress = &place<ProgressBar>(page, {10, 60, 200, 70});
        progress->setRange(10);
        progress->setPosition(4);
        place(page, {250, 10, 300, 60}, L"#336699");
        // A second page of the same size, hidden together with its button. Neither may appear in
        // the tree.
        Grid& hidden = place<Grid>(*root, {0, 0, 400, 200});
        place<Button>(hidden, {10, 10, 50, 50}).setTextAttr(AttrKeys::text, L"Hidden");
        hidden.setFlag(ControlFlag::Visible, false);
        window = open(std::make_unique<WindowImpl>(), std::move(root), kWindowAt);
        ASSERT_TRUE(window);
        folder->setText(L"C:\\Vidora\\");

        IAccessible* object = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(window->hwnd(), DWORD(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(&object)),
                  S_OK);
        // AccessibleObjectFromWindow returns a reference that the caller owns, and the fixture's
        // Ref releases it.
        client.p = object;
    }

    WindowImpl* window = nullptr;
    Button* ok = nullptr;
    Button* disabled = nullptr;
    Button* close = nullptr;
    CheckBox* agree = nullptr;
    TextBox* folder = nullptr;
    ProgressBar* progress = nullptr;
    Ref<IAccessible> client;
};

TEST_F(AccessibleTreeTest, TreeMirrorsTheShownControlsWithRoleNameAndState)
{
    const Node root = describe(*client.p);
    EXPECT_EQ(root.role, ROLE_SYSTEM_CLIENT);
    std::vector<Node> nodes;
    collect(*client.p, nodes);
    struct Expected {
        LONG role;
        const wchar_t* name;
        LONG state;
    };
    // Rows follow the order in which SetUp placed the controls, after the page that contains them.
    // The comparison goes by index, so a control added there needs a row at the same place here.
    const Expected expected[] = {
        {ROLE_SYSTEM_PROPERTYPAGE, L"", 0},
        {ROLE_SYSTEM_PUSHBUTTON, L"确定", STATE_SYSTEM_FOCUSABLE},
        {ROLE_SYSTEM_PUSHBUTTON, L"Later", STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_UNAVAILABLE},
        {ROLE_SYSTEM_CHECKBUTTON, L"Agree", STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_CHECKED},
        {ROLE_SYSTEM_LINK, L"Licence", STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_LINKED},
        {ROLE_SYSTEM_TEXT, L"Folder", STATE_SYSTEM_FOCUSABLE},
        {ROLE_SYSTEM_PUSHBUTTON, L"关闭", STATE_SYSTEM_FOCUSABLE},
        {ROLE_SYSTEM_PROGRESSBAR, L"", 0},
        {ROLE_SYSTEM_GRAPHIC, L"", 0},
    };
    // This must stop the test on a mismatch, since the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(nodes.size(), std::size(expected)) << "the hidden page and its button are left out";
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodes[i].role, expected[i].role);
        EXPECT_EQ(nodes[i].name, expected[i].name);
        EXPECT_EQ(nodes[i].state, expected[i].state);
    }

    Ref<IAccessible> box = find(*client.p, ROLE_SYSTEM_TEXT, L"Folder");
    ASSERT_TRUE(box.p);
    BSTR value = nullptr;
    EXPECT_EQ(box->get_accValue(self(), &value), S_OK);
    EXPECT_EQ(take(value), L"C:\\Vidora\\");
    // The page and the graphic have empty names too, so it is the role that singles out the bar.
    Ref<IAccessible> bar = find(*client.p, ROLE_SYSTEM_PROGRESSBAR, L"");
    ASSERT_TRUE(bar.p);
    EXPECT_EQ(bar->get_accValue(self(), &value), S_OK);
    // Position 4 in a range of 10.
    EXPECT_EQ(take(value), L"40%");

    // A hidden control that a tool still holds says so.
    Ref<IAccessible> button = find(*client.p, ROLE_SYSTEM_PUSHBUTTON, L"确定");
    ASSERT_TRUE(button.p);
    // The object was fetched while the button was shown. A fresh search would no longer serve, as
    // hidden controls are left out of the tree.
    ok->setFlag(ControlFlag::Visible, false);
    EXPECT_EQ(describe(*button.p).state, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_INVISIBLE);
}

TEST_F(AccessibleTreeTest, LocationAndHitTestAreInScreenCoordinates)
{
    Ref<IAccessible> button = find(*client.p, ROLE_SYSTEM_PUSHBUTTON, L"确定");
    ASSERT_TRUE(button.p);
    long left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(button->accLocation(&left, &top, &width, &height, self()), S_OK);
    // The button starts at 300, 150 in the page and the window at 100, 100, so the expected corner
    // is 400, 250 on the screen.
    EXPECT_EQ(left, kWindowAt.x + 300);
    EXPECT_EQ(top, kWindowAt.y + 150);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 30);

    VARIANT hit;
    // The point 340, 165 is the centre of the button, halfway between 300 and 380 and between 150
    // and 180.
    ASSERT_EQ(client->accHitTest(kWindowAt.x + 340, kWindowAt.y + 165, &hit), S_OK);
    ASSERT_EQ(hit.vt, VT_DISPATCH);
    // The hit result carries a reference that the caller must release, and accessible takes it
    // over.
    Ref<IAccessible> found = accessible(hit.pdispVal);
    ASSERT_TRUE(found.p);
    EXPECT_EQ(nameOf(*found.p), L"确定");
    // The window is 400 wide, so an offset of 500 lies beyond its right edge.
    EXPECT_EQ(client->accHitTest(kWindowAt.x + 500, kWindowAt.y + 10, &hit), S_FALSE) << "outside the window";
}

TEST_F(AccessibleTreeTest, DefaultActionPressesAndTakingFocusRaisesTheFocusEvent)
{
    events.watch(*ok, "ok", {EventId::Click});
    events.watch(*agree, "agree", {EventId::Click});
    Ref<IAccessible> button = find(*client.p, ROLE_SYSTEM_PUSHBUTTON, L"确定");
    Ref<IAccessible> check = find(*client.p, ROLE_SYSTEM_CHECKBUTTON, L"Agree");
    Ref<IAccessible> later = find(*client.p, ROLE_SYSTEM_PUSHBUTTON, L"Later");
    ASSERT_TRUE(button.p && check.p && later.p);
    BSTR action = nullptr;
    EXPECT_EQ(button->get_accDefaultAction(self(), &action), S_OK);
    EXPECT_EQ(take(action), L"Press");
    EXPECT_EQ(check->get_accDefaultAction(self(), &action), S_OK);
    // The action is named for what it will do, and the box starts out checked.
    EXPECT_EQ(take(action), L"Uncheck");

    EXPECT_EQ(later->accDoDefaultAction(self()), DISP_E_MEMBERNOTFOUND) << "disabled";
    EXPECT_EQ(button->accDoDefaultAction(self()), S_OK);
    EXPECT_EQ(check->accDoDefaultAction(self()), S_OK);
    // Waiting for the last click is enough, because the exact comparison that follows also checks
    // the earlier one, their order and that neither came twice.
    ASSERT_TRUE(events.waitFor("agree Click direct"));
    EXPECT_EQ(events.entries, (std::vector<std::string>{"ok Click direct", "agree Click direct"}));
    EXPECT_FALSE(agree->hasFlag(ControlFlag::Checked));

    // Hooked only after the presses, so that the events they raise are not recorded.
    WinEvents hook;
    ASSERT_TRUE(hook.hook);
    EXPECT_EQ(check->accSelect(SELFLAG_TAKEFOCUS, self()), S_OK);
    EXPECT_EQ(window->focusControl(), agree);
    // The checked state is absent because the default action above cleared it.
    EXPECT_EQ(describe(*check.p).state, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
    VARIANT focus;
    ASSERT_EQ(client->get_accFocus(&focus), S_OK);
    ASSERT_EQ(focus.vt, VT_DISPATCH);
    EXPECT_EQ(nameOf(*accessible(focus.pdispVal).p), L"Agree");
    // Raises the value event that the loop below looks for; the focus event comes from accSelect.
    progress->setPosition(7);

    // The events are delivered through this thread's message queue, so a wait that handled no
    // messages would never see them.
    ASSERT_TRUE(TestSupport::pumpUntil([] { return WinEvents::seen.size() >= 2; }));
    for (const auto& [event, name] : {std::pair{DWORD(EVENT_OBJECT_FOCUS), std::wstring(L"Agree")},
                                      std::pair{DWORD(EVENT_OBJECT_VALUECHANGE), std::wstring(L"")}}) {
        // Searches by event id instead of position, since the hook's range also lets other kinds
        // of event in.
        const auto seen = std::find_if(WinEvents::seen.begin(), WinEvents::seen.end(),
                                       [&](const WinEvents::Seen& s) { return s.event == event; });
        ASSERT_NE(seen, WinEvents::seen.end());
        EXPECT_EQ(seen->object, OBJID_CLIENT);
        // What a tool does with the event: the object it names.
        IAccessible* object = nullptr;
        VARIANT child;
        ASSERT_EQ(AccessibleObjectFromEvent(window->hwnd(), DWORD(seen->object), DWORD(seen->child), &object, &child),
                  S_OK);
        Ref<IAccessible> named(object);
        BSTR text = nullptr;
        // Uses the child id returned with the object rather than self(), because the pair together
        // identifies the control.
        object->get_accName(child, &text);
        EXPECT_EQ(take(text), name);
        VARIANT role;
        object->get_accRole(child, &role);
        // The focus event must lead to the check box and the value event to the progress bar,
        // which has no name to tell it by.
        EXPECT_EQ(role.lVal, event == EVENT_OBJECT_FOCUS ? ROLE_SYSTEM_CHECKBUTTON : ROLE_SYSTEM_PROGRESSBAR);
    }
}

using AccessibleRoleTest = WindowFixture;

// Every element the markup knows reads as what it is, also inside a group.
TEST_F(AccessibleRoleTest, EachMarkupElementHasItsRole)
{
    ControlAccessibility::install();
    CreatorRegistry registry;
    registerControls(registry);
    // The element name serves three times: to create the control, as its accessible name, and to
    // find it in the tree. An element registered without a row here is not checked.
    const std::pair<const wchar_t*, LONG> expected[] = {
        {L"Button", ROLE_SYSTEM_PUSHBUTTON},       {L"ImageButton", ROLE_SYSTEM_PUSHBUTTON},
        {L"IconButton", ROLE_SYSTEM_PUSHBUTTON},   {L"CheckBox", ROLE_SYSTEM_CHECKBUTTON},
        {L"ToggleButton", ROLE_SYSTEM_CHECKBUTTON}, {L"ToggleIconButton", ROLE_SYSTEM_CHECKBUTTON},
        {L"RadioButton", ROLE_SYSTEM_RADIOBUTTON}, {L"TabItem", ROLE_SYSTEM_PAGETAB},
        {L"TabControl", ROLE_SYSTEM_PAGETABLIST},  {L"Label", ROLE_SYSTEM_STATICTEXT},
        {L"LinkLabel", ROLE_SYSTEM_LINK},          {L"TextBox", ROLE_SYSTEM_TEXT},
        {L"Edit", ROLE_SYSTEM_TEXT},               {L"ProgressBar", ROLE_SYSTEM_PROGRESSBAR},
        {L"TitleBar", ROLE_SYSTEM_TITLEBAR},       {L"ScrollBar", ROLE_SYSTEM_SCROLLBAR},
        {L"Slider", ROLE_SYSTEM_SLIDER},           {L"ComboBox", ROLE_SYSTEM_COMBOBOX},
        {L"ListBox", ROLE_SYSTEM_LIST},            {L"ScrollPanel", ROLE_SYSTEM_GROUPING},
        {L"Image", ROLE_SYSTEM_GRAPHIC},           {L"PowerPoint", ROLE_SYSTEM_GRAPHIC},
    };
    auto root = makeRoot(400, 400);
    Grid& page = place<Grid>(*root, {0, 0, 400, 400});
    Grid& group = place<Grid>(page, {0, 0, 400, 400});
    int top = 0;
    for (const auto& [element, role] : expected) {
        std::unique_ptr<Control> control = registry.createControl(element);
        ASSERT_TRUE(control) << element;
        control->setTextAttr(AttrKeys::accName, element);
        // The top margin places each control in a row of its own, 16 high with a gap of 1. The 22
        // rows end at 21 * 17 + 16 = 373, inside the 400 of the window, so further rows soon need
        // a taller one.
        control->setRectAttr(AttrKeys::margin, 0, top, 0, 0);
        control->setIntAttr(AttrKeys::width, 100);
        control->setIntAttr(AttrKeys::height, 16);
        // With left and top alignment, the margin and the fixed size alone decide where the
        // control lies.
        control->setIntAttr(AttrKeys::horizontalAlign, EnumWords::left.asInt());
        control->setIntAttr(AttrKeys::verticalAlign, EnumWords::top.asInt());
        group.addChild(std::move(control));
        top += 17;
    }
    WindowImpl* window = open(std::make_unique<WindowImpl>(), std::move(root), kWindowAt);
    ASSERT_TRUE(window);
    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(window->hwnd(), DWORD(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&object)),
              S_OK);
    Ref<IAccessible> client(object);
    std::vector<Node> nodes;
    collect(*client.p, nodes);
    // The next two checks index the list directly, so it must hold at least the page and the
    // group.
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].role, ROLE_SYSTEM_PROPERTYPAGE);
    // Both are grids: the one directly under the root reads as a page, the one nested in it as a
    // grouping.
    EXPECT_EQ(nodes[1].role, ROLE_SYSTEM_GROUPING);
    for (const auto& [element, role] : expected) {
        // Found by name and not by index, so objects that a composite control adds below itself do
        // not shift the comparison.
        const auto node = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.name == element; });
        ASSERT_NE(node, nodes.end()) << element;
        EXPECT_EQ(node->role, role) << element;
    }
}

} // namespace
