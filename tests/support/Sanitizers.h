#pragma once
// Whether this build runs under AddressSanitizer: it reserves terabytes of
// address space and makes every instruction of the program dearer, so the
// tests' bounds on address space and CPU time hold only without it.

#if defined(__SANITIZE_ADDRESS__)
constexpr bool BuiltWithSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool BuiltWithSanitizers = true;
#else
constexpr bool BuiltWithSanitizers = false;
#endif
#else
constexpr bool BuiltWithSanitizers = false;
#endif
