#pragma once
// Measures the most heap a piece of code held at once on this thread, through the sanitizer
// allocator's hooks (the fuzz targets always run under ASan). A reader whose peak grows far faster
// than its input is a fault even when the machine happens to have the memory.
#include <sanitizer/allocator_interface.h>

#include <cstddef>

class AllocationMeter {
public:
    AllocationMeter() {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
        (void)installed;
        current_ = 0;
        peak_ = 0;
        armed_ = true;
    }
    ~AllocationMeter() { armed_ = false; }
    AllocationMeter(const AllocationMeter&) = delete;
    AllocationMeter& operator=(const AllocationMeter&) = delete;

    /// Most bytes held at once since the meter was made, beyond what was held before.
    std::size_t peak() const { return peak_ > 0 ? static_cast<std::size_t>(peak_) : 0; }

private:
    static void on_malloc(const volatile void*, std::size_t size) {
        if (!armed_) return;
        current_ += static_cast<long long>(size);
        if (current_ > peak_) peak_ = current_;
    }
    static void on_free(const volatile void* p) {
        if (armed_ && p) current_ -= static_cast<long long>(__sanitizer_get_allocated_size(p));
    }
    // Per thread: libFuzzer's own threads allocate too.
    static inline thread_local bool armed_ = false;
    static inline thread_local long long current_ = 0;
    static inline thread_local long long peak_ = 0;
};
