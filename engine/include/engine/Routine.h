#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the scene's frame.
//
//   engine::Routine blink() {
//       co_await engine::wait_seconds(0.5f);          // game time: stands still at speed 0
//       co_await engine::wait_seconds_realtime(1.0f); // real time
//       co_await engine::wait_end_of_frame();         // after rendering this frame
//       co_await engine::next_frame();                // after the next frame's update
//   }
#include "engine/Compat.h"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

enum class WaitKind : std::uint8_t { NextFrame, EndOfFrame, GameSeconds, RealSeconds };

class Routine {
public:
    struct promise_type {
        WaitKind kind = WaitKind::NextFrame;
        float remaining = 0;
        std::uint64_t suspended_frame = 0;
        std::exception_ptr error;
        Routine get_return_object() { return Routine{coroutine_handle<promise_type>::from_promise(*this)}; }
        suspend_always initial_suspend() noexcept { return {}; }
        suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

private:
    Handle h_;
};

/// The frame counter the awaiters stamp on suspension; the scene keeps it current.
std::uint64_t& routine_frame_counter();

struct RoutineAwaiter {
    WaitKind kind;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.kind = kind;
        p.remaining = seconds;
        p.suspended_frame = routine_frame_counter();
    }
    void await_resume() const noexcept {}
};

inline RoutineAwaiter next_frame() { return {WaitKind::NextFrame, 0}; }
inline RoutineAwaiter wait_end_of_frame() { return {WaitKind::EndOfFrame, 0}; }
inline RoutineAwaiter wait_seconds(float s) { return {WaitKind::GameSeconds, s}; }
inline RoutineAwaiter wait_seconds_realtime(float s) { return {WaitKind::RealSeconds, s}; }

struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

struct RoutineSlot {
    RoutineId id;
    Routine routine;
    bool running = false;
    bool stopped = false;
};

/// The routines of one component. Most components never start one, so the list costs a single
/// pointer until the first routine (which keeps components small and their hot fields together).
class RoutineList {
public:
    bool empty() const { return !v_ || v_->empty(); }
    std::size_t size() const { return v_ ? v_->size() : 0; }
    RoutineSlot& operator[](std::size_t i) { return (*v_)[i]; }
    void push_back(RoutineSlot s) {
        if (!v_) v_ = std::make_unique<std::vector<RoutineSlot>>();
        v_->push_back(std::move(s));
    }
    void erase_at(std::size_t i) { v_->erase(v_->begin() + static_cast<std::ptrdiff_t>(i)); }
    void clear() {
        if (v_) v_->clear();
    }

private:
    std::unique_ptr<std::vector<RoutineSlot>> v_;
};

}  // namespace engine
