#pragma once
// Base of every manager component: one registered component per type, reachable from anywhere
// as T::Instance(). The first component of a type that wakes up takes the slot; a later one
// destroys its own node, so a duplicated manager in a scene cannot take over half-way.
//
// Derived classes that override awake() or on_destroy() call the base first, and skip their own
// start-up when is_instance() is false (the duplicate is about to go).
#include "engine/Log.h"
#include "engine/Node.h"

template <class T>
class SingletonComponent : public engine::Component {
public:
    /// The registered component of type T, or null. Reading it never creates one.
    static T* Instance() { return static_cast<T*>(slot_); }
    /// True while a component of type T is registered.
    static bool Exists() { return slot_ != nullptr; }

    /// True when this very component holds the slot.
    bool is_instance() const { return slot_ == this; }

    void awake() override {
        if (!slot_) {
            slot_ = this;
        } else if (!is_instance()) {
            engine::log_warn("a second ", node().name(), " singleton was created; its node is removed");
            node().destroy();
        }
    }

    void on_destroy() override {
        if (is_instance()) slot_ = nullptr;
    }

protected:
    ~SingletonComponent() override {
        // A component torn down without on_destroy (never woken) must not leave a dangling slot.
        if (is_instance()) slot_ = nullptr;
    }

private:
    // Kept as the base type so that the destructor can compare without casting a half-destroyed T.
    static inline SingletonComponent* slot_ = nullptr;
};
