#pragma once
// A window handle shared by the program and the device libraries: a C struct, so it crosses
// library boundaries unchanged. post is thread-safe, never blocks and drops messages for a window
// that is gone; message_box hands the box to the GUI thread and does not wait.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct TWindowHandle {
    void* context;
    int (*post)(void* context, uint32_t msg, uintptr_t wParam, intptr_t lParam);
    int (*message_box)(void* context, const char16_t* text, const char16_t* caption, uint32_t flags);
};

typedef struct TWindowHandle* HWND;

#ifdef __cplusplus
}
#endif

#define WM_USER 0x0400u
#define WM_APP 0x8000u

// Message box flags, with the values of the Windows API.
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_ICONERROR 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

#ifdef __cplusplus
namespace platform {

// A null handle posts nothing and shows nothing.
inline bool PostMessageTo(HWND h, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return h && h->post && h->post(h->context, msg, wParam, lParam) != 0;
}

inline int MessageBoxTo(HWND h, const char16_t* text, const char16_t* caption, uint32_t flags)
{
    return (h && h->message_box) ? h->message_box(h->context, text, caption, flags) : 0;
}

} // namespace platform
#endif
