// SPDX-License-Identifier: BSL-1.0
// The two system calls the program makes, declared here rather than taken from an SDK: the
// program needs no more of the platform, and builds without any Windows headers.
#ifndef PLATFORM_H
#define PLATFORM_H

#include <stdint.h>

#ifdef _WIN32
#define WINAPI __stdcall
#define PLATFORM_IMPORT __declspec(dllimport)
#else  // the host build of TestFloat's tests links its own stand-ins
#define WINAPI
#define PLATFORM_IMPORT
#endif

constexpr uint32_t MB_OK = 0x00000000u;  // one OK button, no icon, first button the default

extern "C" {
// USER32.dll: shows a modal box and returns once the user has closed it.
PLATFORM_IMPORT int WINAPI MessageBoxA(void* owner, const char* text, const char* caption,
                                       uint32_t style);
// KERNEL32.dll: ends the process with exit_code; never returns.
[[noreturn]] PLATFORM_IMPORT void WINAPI ExitProcess(uint32_t exit_code);
}

#endif
