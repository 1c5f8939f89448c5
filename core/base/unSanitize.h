#pragma once

// ORV_ASAN is 1 in a build with AddressSanitizer, which reserves terabytes of address space, so that
// such a program cannot run under a limit of its address space.
#if defined(__SANITIZE_ADDRESS__)
#define ORV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_ASAN 1
#endif
#endif
#ifndef ORV_ASAN
#define ORV_ASAN 0
#endif
