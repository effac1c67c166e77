#pragma once
// The few C++20 library pieces an older standard library lacks, as the project's own names: the
// real ones where the library has them, small equivalents where it does not (the web toolchain's
// libc++ has coroutines only as experimental, and no bit_cast nor floating-point from_chars or
// to_chars). Nothing here is added to std.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#define KESTRIK_COROUTINE_NS std
#else
#include <experimental/coroutine>
#define KESTRIK_COROUTINE_NS std::experimental
#endif

namespace engine {

template <class P = void>
using coroutine_handle = KESTRIK_COROUTINE_NS::coroutine_handle<P>;
using suspend_always = KESTRIK_COROUTINE_NS::suspend_always;
using suspend_never = KESTRIK_COROUTINE_NS::suspend_never;

/// std::bit_cast: the bytes of `from` as a `To` of the same size.
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

namespace fallback {

// Written in plain C library calls for a library without floating-point charconv; always built,
// so the native tests can hold them to what std::from_chars and std::to_chars answer.

inline std::from_chars_result from_chars(const char* first, const char* last, float& out) {
    // strtof reads more than from_chars does: refuse leading space and '+', and read "0x1" as
    // the "0" before the 'x', as the general format does.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last ||
        !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' || *p == 'n' ||
          *p == 'N'))
        return {first, std::errc::invalid_argument};
    const bool hex = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    const std::string text(first, hex ? p + 1 : last);  // strtof needs a terminated string
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE && (std::isinf(v) || v == 0.0f)) return {ptr, std::errc::result_out_of_range};
    out = v;
    return {ptr, std::errc()};
}

inline std::to_chars_result to_chars_fixed(char* first, char* last, float value) {
    char buf[80];
    int n = 0;
    for (int digits = 0; digits <= 60; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(value));
        if (n <= 0 || n >= static_cast<int>(sizeof buf) || !std::isfinite(value) ||
            std::strtof(buf, nullptr) == value)
            break;
    }
    if (n <= 0 || n >= static_cast<int>(sizeof buf) || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, static_cast<std::size_t>(n));
    return {first + n, std::errc()};
}

}  // namespace fallback

/// std::from_chars for a float in the general format: no leading space or '+', takes "inf" and
/// "nan", result_out_of_range past the float's range, ptr just past what was read.
inline std::from_chars_result from_chars(const char* first, const char* last, float& out) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, out, std::chars_format::general);
#else
    return fallback::from_chars(first, last, out);
#endif
}

/// std::to_chars for a float in the fixed format with the fewest digits that read back as the
/// same value ("10", "2.5"); errc::value_too_large when it does not fit.
inline std::to_chars_result to_chars_fixed(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value, std::chars_format::fixed);
#else
    return fallback::to_chars_fixed(first, last, value);
#endif
}

}  // namespace engine
