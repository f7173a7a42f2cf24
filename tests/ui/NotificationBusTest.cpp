/*
 * Checks how a message sent through UiSystem::notify travels to its subscribers: the order for
 * each routing, the answer left in lParam, early stopping, removal and shutdown. The fixture
 * starts the UI system before a test and shuts it down after. Subscribers add their names to the
 * fixture's shared log when called, so a test compares that log and the event's lParam with what
 * it expects. The event goes in by reference, which is how the answer gets back to the caller.
 */
#include "ui/NotificationBus.h"
#include "ui/UiSystem.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// A window's message handler as the bus sees it: answers through lParam.
struct Subscriber {
    std::string name;
    LPARAM answer;
    std::function<void(Event*)> action;
    Names* log;

    // The bus hands back the object pointer given at subscription, and the event's address as an
    // integer. The answer is written before the action runs, so an action sees it in the event and
    // could still replace it.
    static void onMessage(void* object, uintptr_t sender, uintptr_t event)
    {
        auto* self = static_cast<Subscriber*>(object);
        EXPECT_EQ(sender, 0u) << "the bus passes no sender";
        self->log->push_back(self->name);
        reinterpret_cast<Event*>(event)->lParam = self->answer;
        if (self->action)
            self->action(reinterpret_cast<Event*>(event));
    }
};

class NotificationBusTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(UiSystem::initUi()); }
    void TearDown() override { UiSystem::shutdownUi(); }

    Subscriber& subscribe(std::string name, LPARAM answer = 0, std::function<void(Event*)> action = {})
    {
        Subscriber& subscriber = subscribers.emplace_back(Subscriber{std::move(name), answer, std::move(action), &log});
        UiSystem::subscribe(&subscriber, &Subscriber::onMessage);
        return subscriber;
    }

    static Event workerMessage(int32_t routing = EventRouting::Direct)
    {
        return {NotificationBus::kMessageId, routing, 0x1234, 0, 0};
    }

    // The bus holds the address of each element. A deque keeps existing elements in place when one
    // is added at the end, where a vector could move them and leave the bus and the returned
    // references pointing at freed memory.
    std::deque<Subscriber> subscribers;
    Names log;
};

TEST_F(NotificationBusTest, WithoutSubscribersTheEventIsLeftAsItWas)
{
    Event message = workerMessage();
    UiSystem::notify(message);
    EXPECT_EQ(message.lParam, 0);
    EXPECT_EQ(message.result, 0);

    subscribe("window", 1);
    // The fields not given are zero. The subscriber would have answered 1, so an lParam of 0 shows
    // that this id did not reach it.
    Event other{77, EventRouting::Direct};
    UiSystem::notify(other);
    EXPECT_TRUE(log.empty()) << "subscribers listen to message 1024 only";
    EXPECT_EQ(other.lParam, 0);
}

TEST_F(NotificationBusTest, SubscribersRunInOrderAndTheLastOnesAnswerIsReturned)
{
    subscribe("first", 1);
    subscribe("second", 2);

    // Each subscriber overwrites lParam, so the one that runs last decides the answer. Preview
    // runs "second" (2) and then "first" (1), which leaves 1.
    const struct {
        int32_t routing;
        Names order;
        LPARAM answer;
    } cases[] = {
        {EventRouting::Direct, {"first", "second"}, 2},
        {EventRouting::Bubble, {"first", "second"}, 2},
        {EventRouting::Preview, {"second", "first"}, 1},
    };
    for (const auto& test : cases) {
        log.clear();
        Event message = workerMessage(test.routing);
        UiSystem::notify(message);
        EXPECT_EQ(log, test.order) << "routing " << test.routing;
        EXPECT_EQ(message.lParam, test.answer) << "routing " << test.routing;
    }
}

TEST_F(NotificationBusTest, ASubscriberThatConsumesTheMessageStopsTheRest)
{
    // A non-zero result is what stops the round. The answer stays 1 because "second", which would
    // have written 2, is not called.
    subscribe("first", 1, [](Event* event) { event->result = 1; });
    subscribe("second", 2);
    Event message = workerMessage();
    UiSystem::notify(message);
    EXPECT_EQ(log, Names{"first"});
    EXPECT_EQ(message.lParam, 1);
}

TEST_F(NotificationBusTest, UnsubscribingDuringANotifyTakesEffectAtOnce)
{
    Subscriber* second = nullptr;
    // Captured by reference because `second` is still null here; it gets its value on the next
    // line, before the notify that runs this action.
    subscribe("first", 1, [&](Event*) { UiSystem::unsubscribe(second, &Subscriber::onMessage); });
    second = &subscribe("second", 2);
    subscribe("third", 3);

    Event message = workerMessage();
    UiSystem::notify(message);
    EXPECT_EQ(log, (Names{"first", "third"}));
    log.clear();
    // In this round the action unsubscribes a pair that is already gone, which must not cost
    // "third" its place.
    UiSystem::notify(message);
    EXPECT_EQ(log, (Names{"first", "third"}));
}

TEST_F(NotificationBusTest, APairSubscribedTwiceRunsTwiceUntilUnsubscribedOnce)
{
    Subscriber& window = subscribe("window");
    // Subscribes the same object and function directly, since the helper would make a second
    // Subscriber and so a different pair.
    UiSystem::subscribe(&window, &Subscriber::onMessage);
    Event message = workerMessage();
    UiSystem::notify(message);
    EXPECT_EQ(log, (Names{"window", "window"}));

    log.clear();
    UiSystem::unsubscribe(&window, &Subscriber::onMessage);
    UiSystem::notify(message);
    EXPECT_EQ(log, Names{"window"});
}

TEST_F(NotificationBusTest, EverySubscriberRunsWhenThereAreMoreThanSixteen)
{
    Names expected;
    // The answers are 0 to 19, so a final lParam of 19 shows that the twentieth subscriber ran
    // last.
    for (int i = 0; i < 20; ++i) {
        expected.push_back("window" + std::to_string(i));
        subscribe(expected.back(), i);
    }
    Event message = workerMessage();
    UiSystem::notify(message);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(message.lParam, 19);
}

TEST_F(NotificationBusTest, AfterShutdownTheBusDoesNothing)
{
    subscribe("window", 1);
    UiSystem::shutdownUi();
    subscribe("late", 2);
    Event message = workerMessage();
    UiSystem::notify(message);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(message.lParam, 0) << "a worker's message is answered with 0";
    // TearDown shuts the system down again, so it is started here to give that call a running one.
    ASSERT_TRUE(UiSystem::initUi());
}

} // namespace
