#pragma once

// The exports of the update-check library (libDllUpdateCheck.so in the program folder), which the
// program binds at run time by these plain names, so that it also starts without the library.
// Every text travels in a zero-filled buffer of kUpdateTextChars wide characters.

#include <cstdint>

#if defined(_WIN32)
#define UPDATECHECK_EXPORT __declspec(dllexport)
#else
#define UPDATECHECK_EXPORT __attribute__((visibility("default")))
#endif

constexpr int kUpdateTextChars = 128;

extern "C" {

// mode 3: the silent check at start-up; 16: the user asked (a message names the latest version).
// parent: the calling QWidget, or null. lang: "zh_CN" or "en_US". The result is 1 when a newer
// version than the installed one is known, else 0.
typedef int32_t (*VNRCheckUpdateFn)(uint32_t mode, void* parent, wchar_t* lang);
// Fills buf (capacity cap characters, terminating zero included) with the latest version known,
// empty when none; true when a version was written.
typedef bool (*VNRGetLatestVerFn)(wchar_t* buf, int32_t cap);
// Not used by the program.
typedef int32_t (*VNRUpdateToVerFn)(void* parent, wchar_t* first, wchar_t* second);

UPDATECHECK_EXPORT int32_t VNRCheckUpdate(uint32_t mode, void* parent, wchar_t* lang);
UPDATECHECK_EXPORT bool VNRGetLatestVer(wchar_t* buf, int32_t cap);
UPDATECHECK_EXPORT int32_t VNRUpdateToVer(void* parent, wchar_t* first, wchar_t* second);
}
