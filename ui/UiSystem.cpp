/*
 * Holds the one UiSystem and forwards the static calls to it. The instance is built privately and
 * published once it has a dispatcher; shutdown takes it back before the queue is drained. Without
 * an instance, getters return null, setters and bus calls do nothing, and post returns false.
 */
#include "ui/UiSystem.h"

#include "runtime/SystemModule.h"

namespace {

UiSystem* g_instance = nullptr;

} // namespace

CriticalSection& UiSystem::uiLock()
{
    static CriticalSection lock(100);
    return lock;
}

UiSystem* UiSystem::instance()
{
    return g_instance;
}

bool UiSystem::initUi()
{
    CriticalSection& lock = uiLock();
    if (g_instance)
        return false;
    // Owned locally until the end, so a failed dispatcher frees the half-built system and leaves
    // g_instance null.
    std::unique_ptr<UiSystem> system(new UiSystem);
    system->m_imageLibrary = SystemModule::load(L"msimg32.dll");
    // A missing library or function does not fail initUi; m_alphaBlend just stays null.
    if (system->m_imageLibrary)
        system->m_alphaBlend =
            SystemModule::function<AlphaBlendFunction>(system->m_imageLibrary.get(), "AlphaBlend");
    system->m_dispatcher = Dispatcher::create();
    if (!system->m_dispatcher)
        return false;
    // The lock covers just the publication: a posting thread sees either null or a finished
    // system.
    CriticalSectionLock guard(lock);
    g_instance = system.release();
    return true;
}

void UiSystem::shutdownUi()
{
    if (!g_instance)
        return;
    std::unique_ptr<Dispatcher> dispatcher;
    {
        // Another thread may be posting through the dispatcher right now.
        CriticalSectionLock guard(uiLock());
        // Moved out first, so that the dispatcher outlives the instance.
        dispatcher = std::move(g_instance->m_dispatcher);
        // The exchange clears the pointer before the delete runs. Calls drained from the queue
        // below therefore find no instance: their own posts are refused and their notifications go
        // nowhere.
        delete std::exchange(g_instance, nullptr);
    }
    // Runs what is still queued, outside the lock, then destroys the window.
    dispatcher.reset();
}

bool UiSystem::post(void* object, DelegateFunction function, uintptr_t arg1, uintptr_t arg2)
{
    CriticalSectionLock guard(uiLock());
    // The lock is held across the call, so shutdownUi cannot take the dispatcher away between the
    // test and its use.
    return g_instance && g_instance->m_dispatcher->post(object, function, arg1, arg2);
}

void UiSystem::subscribe(void* object, DelegateFunction function)
{
    if (g_instance)
        g_instance->m_bus.subscribe(object, function);
}

void UiSystem::unsubscribe(const void* object, DelegateFunction function)
{
    if (g_instance)
        g_instance->m_bus.unsubscribe(object, function);
}

void UiSystem::notify(Event& event)
{
    if (g_instance)
        g_instance->m_bus.notify(event);
}

UiSystem::AlphaBlendFunction UiSystem::alphaBlend()
{
    return g_instance ? g_instance->m_alphaBlend : nullptr;
}

IScriptControlBinding* UiSystem::scriptBinding()
{
    return g_instance ? g_instance->m_scriptBinding : nullptr;
}

void UiSystem::setScriptBinding(IScriptControlBinding* binding)
{
    if (g_instance)
        g_instance->m_scriptBinding = binding;
}

IStylePainter* UiSystem::stylePainter()
{
    return g_instance ? g_instance->m_stylePainter : nullptr;
}

void UiSystem::setStylePainter(IStylePainter* painter)
{
    if (g_instance)
        g_instance->m_stylePainter = painter;
}

IAccessibleTree* UiSystem::accessibleTree()
{
    return g_instance ? g_instance->m_accessibleTree : nullptr;
}

void UiSystem::setAccessibleTree(IAccessibleTree* tree)
{
    if (g_instance)
        g_instance->m_accessibleTree = tree;
}
