#pragma once
// The interface of libtamberlo.so, the retranslator link library: what the program includes to load
// it by name (dlopen/dlsym of the two exports), drain the passings and drive the lights and display.
#include <netinet/in.h>
#include <stddef.h>
#include <stdint.h>

#include "platform/window_handle.h"

// The record in which one passing is handed to the program (20 bytes), and the same with the extra
// field (24 bytes), which is also the element of the ring and of hitbuffer.bin. The time sits at
// offset 8; the 4 bytes before it are never read nor written by the library.
#pragma pack(push, 4)
struct THitRecord {
    uint32_t id;        // transponder; 0xFFFF a retranslator signal, 0xFFFE the command channel
    uint32_t padding;
    uint64_t time;      // ms since 1970 by the retranslator's clock
    uint16_t x;
    uint16_t y;
};

struct THitRecordEx {
    uint32_t id;
    uint32_t padding;
    uint64_t time;
    uint16_t x;
    uint16_t y;
    uint32_t extra;     // extra field of a hit record, 0 for a hit frame
};
#pragma pack(pop)

static_assert(sizeof(THitRecord) == 20, "THitRecord crosses the library boundary");
static_assert(offsetof(THitRecord, time) == 8 && offsetof(THitRecord, x) == 16 && offsetof(THitRecord, y) == 18);
static_assert(sizeof(THitRecordEx) == 24, "THitRecordEx is the element of hitbuffer.bin");
static_assert(offsetof(THitRecordEx, time) == 8 && offsetof(THitRecordEx, extra) == 20);

// Transponder ids with a meaning of their own.
constexpr uint32_t kRetranslatorSignalId = 0xFFFF;
constexpr uint32_t kCommandChannelId = 0xFFFE;

// Command codes of ItamberloController::SetCommand.
enum TRetranslatorCommand : int32_t {
    rcStartSequence = 1,   // eight raw payload bytes (the start-light sequence)
    rcSetLamps = 2,        // lamp mask, 31 = all five
    rcLightsOff = 3,
    rcBrightness = 4,      // 1 .. 16
    rcShowText = 5,        // up to eight text bytes, little-endian in the value
    rcShowSeconds = 6,
    rcShowNumber = 7,      // as rcShowText; holds the display for 5 s against other commands
};

// The 64-bit value of the start-light sequence FE 80 81 83 87 8F 9F E0.
constexpr uint64_t kStartLightSequence = 0xE09F8F87838180FEull;

// Posted to the notify window; wParam is one of TExchangeEvent.
#define WM_EXCHANGE_EVENT (WM_USER + 4000)

enum TExchangeEvent : uintptr_t {
    xeConnected = 1,          // a status frame arrived
    xeSilent = 2,             // no status frame for 5 s (repeated every 5 s)
    xeHitsWaiting = 3,        // passings wait in the ring
    xeControllerMode = 4,     // command-channel heartbeat; lParam its x (1 display, 2 start lights)
    xeRetranslatorState = 5,  // lParam = (state << 16) | retranslator number
};

// Receiver of the "SCOREBOARD" texts that arrive on the link port: the text as UTF-16 (valid during
// the call only) and the sender's IPv4 address with its own source port. Called on the link thread.
typedef void (*TTextHandlerFunction)(void* object, const char16_t* text, const struct sockaddr_in* sender);
struct TTextHandler {
    void* object;
    TTextHandlerFunction function;
};
typedef void (*TTextCallback)(const char16_t* text, const struct sockaddr_in* sender);

// The controller's interface: ten operations in this slot order, called from the client's thread.
// The object is destroyed by _destroytamberloController only.
class ItamberloController {
public:
    virtual void SetRetranslator(const char* address, uint16_t port, TTextHandler handler) = 0;
    virtual int32_t GetHitCount() = 0;
    // -1 when no passing waits, -2 for a null record, else 0 with the oldest passing taken out.
    virtual int32_t GetHit(THitRecord* record) = 0;
    virtual void SetCommand(TRetranslatorCommand command, uint64_t value) = 0;
    virtual void SetScoreboardCallback(TTextHandler handler) = 0;
    virtual void SetParameter(int32_t value) = 0;
    virtual void SetRetranslatorEx(const char* address, uint16_t port, TTextCallback callback) = 0;
    virtual void SetTextCallback(TTextCallback callback) = 0;
    virtual void SendClockFrame() = 0;
    virtual int32_t GetHitEx(THitRecordEx* record) = 0;

protected:
    ~ItamberloController() = default;
};

#define TAMBERLO_EXPORT __attribute__((visibility("default")))

extern "C" {
// Creates a controller for the notify window (its link thread starts at once) and stores its
// interface in *controller, or null when it could not be made. Returns 0.
TAMBERLO_EXPORT int32_t _createtamberloController(ItamberloController** controller, HWND notify);
// Stops and deletes the controller in *controller when it is not null; *controller is left as it was.
// Returns 0.
TAMBERLO_EXPORT int32_t _destroytamberloController(ItamberloController** controller);
}

// The exports' types, for dlsym.
typedef int32_t (*TCreatetamberloController)(ItamberloController** controller, HWND notify);
typedef int32_t (*TDestroytamberloController)(ItamberloController** controller);

#define TAMBERLO_CREATE_EXPORT "_createtamberloController"
#define TAMBERLO_DESTROY_EXPORT "_destroytamberloController"
