// Layout of large control trees, event dispatch per event, and the pools
// against plain heap allocation.

#include "ui/AttrKeys.h"
#include "bench/BenchSupport.h"
#include "ui/ControlIdMap.h"
#include "ui/DelegatePool.h"
#include "ui/EnumWords.h"
#include "ui/EventId.h"
#include "ui/Grid.h"
#include "ui/IControlWindow.h"
#include "ui/SizeClassPool.h"
#include "ui/StackPanel.h"

#include <memory>
#include <new>
#include <vector>

namespace {

// Stands in for a real window so that control trees can attach without creating one. Requests to
// it do nothing and queries get fixed answers; the id map is its only state, shared by whatever is
// attached.
class BenchWindow : public IControlWindow {
public:
    ControlIdMap& idMap() override { return m_idMap; }
    void forget(Control&) override {}
    RECT clientRect() const override { return {0, 0, 1024, 768}; }
    POINT cursorClientPos() const override { return {0, 0}; }
    void invalidateRect(const RECT&) override {}
    void requestFlush(bool) override {}
    POINT clientToScreen(POINT point) const override { return point; }
    void setFocus(Control*) override {}
    void setCaretSize(int, int) override {}
    void showCaret(int, int) override {}
    void hideCaret() override {}
    void refreshHover() override {}
    void setCursor(LPCWSTR) override {}
    void announceValueChange(const Control&) override {}
    void runMoveLoop() override {}
    bool copyToClipboard(std::wstring_view) override { return false; }
    std::optional<std::wstring> clipboardText(size_t) override { return std::nullopt; }
    HWND nativeWindow() const override { return nullptr; }

private:
    ControlIdMap m_idMap;
};

// With the stack panel itself this makes 100 controls per stack: buildTree(100) gives 10001
// controls with the root, and buildTree(10) gives 1001.
constexpr int kChildrenPerStack = 99;

// A grid of `stacks` stack panels of 99 controls each, with the attributes
// layout reads most: 1 + stacks * 100 controls.
std::unique_ptr<Grid> buildTree(int stacks)
{
    auto root = std::make_unique<Grid>();
    for (int s = 0; s < stacks; ++s) {
        auto stack = std::make_unique<StackPanel>();
        // The first margin value is the stack's index, so the stacks do not all carry the same
        // margin.
        stack->setRectAttr(AttrKeys::margin, s, 0, 0, 0);
        for (int c = 0; c < kChildrenPerStack; ++c) {
            auto child = std::make_unique<Control>();
            child->setIntAttr(AttrKeys::height, 20);
            child->setRectAttr(AttrKeys::margin, 2, 2, 2, 2);
            child->setIntAttr(AttrKeys::horizontalAlign, EnumWords::center.asInt());
            // Widths run from 100 to 198 within a stack, so siblings differ in size.
            child->setIntAttr(AttrKeys::width, 100 + c);
            stack->addChild(std::move(child));
        }
        root->addChild(std::move(stack));
    }
    return root;
}

// One full layout pass: measure comes first, then arrange at the same 1024 by 768 that BenchWindow
// reports as its client area.
void layOut(Control& root)
{
    root.measure(1024, 768);
    root.arrange(0, 0, 1024, 768);
}

// Both trees are built and attached before timing starts, so only layOut is measured. The large
// tree has about ten times the controls, so a ratio near 10 means the cost grows linearly, and a
// higher one that it grows faster.
void benchLayout(BenchWindow& window)
{
    auto big = buildTree(100);
    auto small = buildTree(10);
    big->attach(window);
    small->attach(window);
    const auto t = BenchSupport::alternate(
        15, [&] { layOut(*big); }, [&] { layOut(*small); });
    BenchSupport::printRatio("ui_layout_10000_vs_1000_controls", t.a.median / t.b.median, "ms", t.a, "controls_10000", t.b,
                             "controls_1000");
    big->detach();
    small->detach();
}

// The least a handler can do, so that the timing shows the dispatch itself. The first argument is
// the pointer given to addHandler, here the address of an unsigned that must outlive the handlers.
void countCall(void* counter, uintptr_t, uintptr_t)
{
    ++*static_cast<unsigned*>(counter);
}

// Per event, in nanoseconds: a bubbling event through ten levels with one
// handler on each, against a direct event with one handler.
void benchDispatch(BenchWindow& window)
{
    constexpr int kDepth = 10;
    constexpr int kEvents = 20000;
    unsigned calls = 0;
    auto root = std::make_unique<Grid>();
    // Does not own anything: root owns the chain, and this moves down to the newest grid.
    Panel* level = root.get();
    // Nine passes, each adding a handler and then a child grid. The tenth and deepest grid gets
    // its handler after the loop, as the target.
    for (int i = 1; i < kDepth; ++i) {
        level->addHandler(EventId::MouseMove, &calls, &countCall);
        level = static_cast<Panel*>(level->addChild(std::make_unique<Grid>()));
    }
    Control& target = *level;
    target.addHandler(EventId::MouseMove, &calls, &countCall);
    root->attach(window);

    auto raise = [&](int32_t routing) {
        for (int i = 0; i < kEvents; ++i) {
            // A new event each time, so nothing that one dispatch leaves in it can affect the
            // next.
            Event event{EventId::MouseMove, routing};
            target.raiseEvent(event);
        }
    };
    const auto t = BenchSupport::alternate(
        15, [&] { raise(EventRouting::Bubble); }, [&] { raise(EventRouting::Direct); });
    // Turns milliseconds per run into nanoseconds per event: 1e6 / 20000 = 50, so a run of 2 ms is
    // 100 ns per event.
    const double perEvent = 1e6 / kEvents;
    BenchSupport::printRatio("ui_dispatch_bubble10_vs_direct", t.a.median / t.b.median, "ns", t.a * perEvent, "bubble_10_levels",
                             t.b * perEvent, "direct");
    root->detach();
}

// Building and tearing down a tree's worth of blocks: the size-class pool
// against the general heap, and the delegate pool likewise.
template <typename Allocate, typename Free>
void churn(size_t size, Allocate allocate, Free release)
{
    constexpr size_t kBlocks = 10000;
    // Static, so the table is allocated once per instantiation and later runs time only the
    // blocks. The pointers left in it after a run are stale until the next run overwrites them.
    static std::vector<void*> blocks(kBlocks);
    for (void*& block : blocks)
        block = allocate(size);
    // Newest block first, the reverse of allocation. Every block is released before returning,
    // with the size it was allocated with, which the sized release functions rely on.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        release(*it, size);
}

void benchPools()
{
    // Only the size is taken from the type: the blocks stay raw memory and no constructor runs, so
    // the figure covers allocation alone.
    const size_t controlSize = sizeof(StackPanel);
    auto heapAllocate = [](size_t size) { return ::operator new(size); };
    auto heapFree = [](void* block, size_t size) { ::operator delete(block, size); };
    const auto objects = BenchSupport::alternate(
        25, [&] { churn(controlSize, &SizeClassPool::allocate, &SizeClassPool::deallocate); },
        [&] { churn(controlSize, heapAllocate, heapFree); });
    BenchSupport::printRatio("ui_pooled_vs_heap_objects", objects.a.median / objects.b.median, "ms", objects.a, "pool",
                             objects.b, "heap");

    const size_t delegateSize = sizeof(Delegate);
    const auto delegates = BenchSupport::alternate(
        25, [&] { churn(delegateSize, &DelegatePool::allocate, &DelegatePool::deallocate); },
        [&] { churn(delegateSize, heapAllocate, heapFree); });
    BenchSupport::printRatio("ui_pooled_vs_heap_delegates", delegates.a.median / delegates.b.median, "ms", delegates.a, "pool",
                             delegates.b, "heap");
}

} // namespace

// The window is declared here so that it outlives the trees, which each benchmark detaches before
// it returns.
int main()
{
    BenchWindow window;
    benchLayout(window);
    benchDispatch(window);
    benchPools();
    return 0;
}
