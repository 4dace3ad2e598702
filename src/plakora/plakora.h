#pragma once
// The scoreboard driver library libplakora.so as the program sees it: the controller interface,
// the two exports and the message the library posts to the program's window.
//
// The program and the library are built from this one declaration and the program calls through
// the table of operations, so the order of the operations is part of the interface: never reorder,
// insert or remove one. Texts from the program are UTF-16, NUL-terminated; a null text counts as
// empty. The 8-bit texts are CP1251.
#include <netinet/in.h>

#include <string>

#include "platform/window_handle.h"

// Posted (never sent) to the window given to _createplakora.
#define WM_SCOREBOARD_STATE (WM_APP + 7)

enum TScoreboardState : int {
    seBoardModel = 0,     // lParam: the model number a board announced
    seBoardLost = 3,      // a board was silent for more than 15 s and was dropped
    seRemoteControl = 4,  // a board asked for remote control
    seBoardAddress = 5,   // lParam: the board's IPv4 address, first octet in the lowest byte
};

// One row of the controller's two result tables. By the program's convention: Value1 start number,
// Value2 best lap ms, Value3 last lap ms, Value4 laps, Value5 result time ms, Value6 and Value7 the
// gap (ms behind when positive, minus the laps behind when negative), Text1 the name.
struct TScoreboardResult {
    int Position = 0;  // 1 ... 100 once the row was set; 0 for an empty row
    int Value1 = 0;
    int Value2 = 0;
    int Value3 = 0;
    int Value4 = 0;
    int Value5 = 0;
    int Value6 = 0;
    int Value7 = 0;
    std::string Text1;
    std::string Text2;
};

class IDynplakora {
public:
    virtual void SetOptions(int a, const char* text, int c) = 0;
    virtual void SetResult(int table, int position, int value1, int value2, int value3, int value4, int value5,
                           int value6) = 0;
    virtual void ResetResults(int mode) = 0;
    virtual void ShowResults(int force, int page) = 0;
    virtual void ShowText(const char16_t* text, int x, int y, int clear) = 0;
    virtual void StartRun() = 0;
    virtual void StopRun() = 0;
    virtual void SetBrightness(int level) = 0;
    virtual void PauseTimer() = 0;
    virtual void ResumeTimer() = 0;
    virtual void DisableScroll() = 0;
    virtual void ScrollText(const char16_t* text, int x, int y) = 0;
    virtual void ShowRunTime(int seconds) = 0;
    virtual void SetImage(const void* bits, int width, int height, int x, int y) = 0;
    virtual void ShowCounter(int number) = 0;
    virtual void SetLaps(int done, int total) = 0;
    virtual void StartTimer(int seconds) = 0;
    virtual int GetModel() = 0;
    virtual void ShowTextFont(const char16_t* text, int x, int y, int clear, int d, int c) = 0;
    virtual void SetResultEx(int table, int position, int value1, int value2, int value3, int value4, int value5,
                             int value6, int value7) = 0;
    virtual void ReservedA() = 0;
    virtual void SetResultText(int table, int position, int value1, int value2, int value3, int value4, int value5,
                               int value6, int value7, const char16_t* text) = 0;
    virtual void ShowSideText(const char16_t* text, int x, int y, int clear, int side) = 0;
    virtual void ShowSideTextFont(const char16_t* text, int x, int y, int clear, int d, int c, int side) = 0;
    virtual void ClearSide(int unused, int side) = 0;
    virtual void SignalStart() = 0;
    virtual void ShowTextFont2(const char16_t* text, int x, int y, int clear, int d, int c) = 0;
    // A scoreboard datagram that another component received; sender is its IPv4 address with the
    // sender's own port. Callable from any thread; the text is read only during the call.
    virtual void ProcessDatagram(const char16_t* text, const sockaddr_in* sender) = 0;
    virtual void ReservedB() = 0;
    virtual void ShowLogo() = 0;
    virtual void SetWifi(const char16_t* network, const char16_t* password) = 0;
    virtual void SendBoot() = 0;
    virtual void ShowRunTimeEx(int seconds, int number) = 0;
    virtual void SetResultTexts(int table, int position, int value1, int value2, int value3, int value4,
                                int value5, int value6, int value7, const char16_t* text1,
                                const char16_t* text2) = 0;
};

extern "C" {
// Creates a controller that posts WM_SCOREBOARD_STATE to window and starts its exchange on UDP
// port 4309. Always returns 0; *controller is null when the controller could not be made.
int _createplakora(IDynplakora** controller, HWND window);
// Stops and frees the controller that *controller points to (nothing for null). Always returns 0;
// the caller forgets the pointer.
int _deleteplakora(IDynplakora** controller);
}

using TCreateplakoraProc = int (*)(IDynplakora**, HWND);
using TDeleteplakoraProc = int (*)(IDynplakora**);
