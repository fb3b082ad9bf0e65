#include "platform/signal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

// Counts operator new on this thread while a test asks for it, to show that emitting allocates
// nothing. Every other allocation of the program goes on as usual.
namespace {
thread_local bool t_counting = false;
thread_local int t_news = 0;
}  // namespace

// The replacements pair malloc with free, which the compiler cannot see through new and delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (t_counting) ++t_news;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The library's nothrow form (std::stable_sort's buffer) must come from the same malloc as the
// delete below frees into; left to the sanitizer's own, the pair mismatches.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (t_counting) ++t_news;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace lf {
namespace {

TEST(Signal, CallsListenersInConnectionOrderWithTheArguments) {
    Signal<int, const std::string&> signal;
    std::vector<std::string> heard;
    Connection a = signal.Connect([&](int n, const std::string& s) { heard.push_back("a" + std::to_string(n) + s); });
    Connection b = signal.Connect([&](int n, const std::string& s) { heard.push_back("b" + std::to_string(n) + s); });
    signal.Emit(7, "x");
    EXPECT_EQ(heard, (std::vector<std::string>{"a7x", "b7x"}));
    EXPECT_EQ(signal.listenerCount(), 2u);
}

TEST(Signal, AMemberFunctionListenerIsCalledOnItsObject) {
    struct Counter {
        int total = 0;
        void Add(int n) { total += n; }
    } counter;
    Signal<int> signal;
    Connection c = signal.Connect(&counter, &Counter::Add);
    signal.Emit(3);
    signal.Emit(4);
    EXPECT_EQ(counter.total, 7);
}

TEST(Signal, DestroyingOrReassigningTheConnectionTakesTheListenerOff) {
    Signal<> signal;
    int calls = 0;
    {
        Connection c = signal.Connect([&] { ++calls; });
        signal.Emit();
    }
    signal.Emit();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(signal.empty());

    int first = 0, second = 0;
    Connection c = signal.Connect([&] { ++first; });
    c = signal.Connect([&] { ++second; });  // the first listener leaves
    signal.Emit();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    Connection moved = std::move(c);  // the listener stays on, held by `moved`
    EXPECT_FALSE(c.connected());
    EXPECT_TRUE(moved.connected());
    c.Disconnect();  // a moved-from handle does nothing
    signal.Emit();
    EXPECT_EQ(second, 2);
}

TEST(Signal, AConnectionMayOutliveItsSignal) {
    Connection c;
    {
        Signal<int> signal;
        c = signal.Connect([](int) {});
        EXPECT_TRUE(c.connected());
    }
    EXPECT_FALSE(c.connected());
    c.Disconnect();  // nothing left to touch
}

TEST(Signal, ListenersLeavingDuringAnEmissionAreNotCalledAfterwards) {
    Signal<> signal;
    std::vector<char> heard;
    Connection a, b, c;
    a = signal.Connect([&] {
        heard.push_back('a');
        a.Disconnect();  // itself: it finishes this call and is not called again
        c.Disconnect();  // a later one: skipped in this very emission
    });
    b = signal.Connect([&] { heard.push_back('b'); });
    c = signal.Connect([&] { heard.push_back('c'); });
    signal.Emit();
    signal.Emit();
    EXPECT_EQ(heard, (std::vector<char>{'a', 'b', 'b'}));
    EXPECT_EQ(signal.listenerCount(), 1u);
}

TEST(Signal, ListenersJoiningDuringAnEmissionAreCalledFromTheNextOne) {
    Signal<> signal;
    std::vector<char> heard;
    std::optional<Connection> late;
    Connection a = signal.Connect([&] {
        heard.push_back('a');
        if (!late) late = signal.Connect([&] { heard.push_back('l'); });
    });
    signal.Emit();
    EXPECT_EQ(heard, (std::vector<char>{'a'}));
    EXPECT_TRUE(late->connected());
    signal.Emit();
    EXPECT_EQ(heard, (std::vector<char>{'a', 'a', 'l'}));

    // One that joins and leaves inside the same emission is never called.
    Signal<> other;
    int calls = 0;
    Connection passing = other.Connect([&] { Connection brief = other.Connect([&] { ++calls; }); });
    other.Emit();
    other.Emit();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(other.listenerCount(), 1u);
}

TEST(Signal, EmissionsNest) {
    Signal<int> signal;
    std::vector<int> heard;
    Connection a = signal.Connect([&](int depth) {
        heard.push_back(depth);
        if (depth < 2) signal.Emit(depth + 1);
    });
    Connection b = signal.Connect([&](int depth) { heard.push_back(10 + depth); });
    signal.Emit(0);
    EXPECT_EQ(heard, (std::vector<int>{0, 1, 2, 12, 11, 10}));
}

TEST(Signal, AListenerMayDestroyTheSignalDuringItsEmission) {
    auto owner = std::make_unique<Signal<>>();
    int after = 0;
    Connection kill = owner->Connect([&] { owner.reset(); });
    Connection later = owner->Connect([&] { ++after; });
    owner->Emit();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(later.connected());
}

TEST(Signal, EmittingAllocatesNothing) {
    struct Big {
        double values[8];  // larger than a std::function keeps in place
    } big{};
    Signal<int, const std::string&> signal;
    int sum = 0;
    Connection small = signal.Connect([&](int n, const std::string&) { sum += n; });
    Connection large = signal.Connect(
        [&sum, big](int n, const std::string& s) { sum += n + static_cast<int>(s.size() + big.values[0]); });
    const std::string text = "a text long enough to live on the heap, not in the string";
    t_news = 0;
    t_counting = true;
    for (int i = 0; i < 100; ++i) signal.Emit(1, text);
    {
        // A listener that leaves mid-emission is settled without allocating either.
        Connection leaving = std::move(small);
        Connection self = signal.Connect([&](int, const std::string&) { leaving.Disconnect(); });
        t_news = 0;  // the connect itself may allocate
        signal.Emit(1, text);
    }
    t_counting = false;
    EXPECT_EQ(t_news, 0);
    EXPECT_EQ(sum, 100 * (2 + static_cast<int>(text.size())) + 1 + 1 + static_cast<int>(text.size()));
}

}  // namespace
}  // namespace lf
