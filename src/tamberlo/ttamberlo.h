#pragma once
// TtamberloController: the retranslator link controller behind ItamberloController. Its thread owns
// the UDP link: it receives and acknowledges passings, keeps the ring of waiting passings, answers the
// command channel and sends the pending light or display command; the client's thread drains the
// ring and sets commands. One mutex guards the ring, the pending command and the hand-over fields.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/net.h"
#include "platform/thread.h"
#include "tamberlo/RetranslatorScan.h"
#include "tamberlo/THitRing.h"
#include "tamberlo/TPassingLog.h"
#include "tamberlo/tamberlo.h"

namespace tamberlo {

// Values kept once per loaded library rather than per controller. The exports use the library's
// own; tests hand each controller a fresh one.
struct TLibraryState {
    std::atomic<bool> firstStatus{true};            // cleared by the first time frame sent
    std::atomic<uint64_t> lastCommandSendMs{0};     // ms since 1601
    std::atomic<int32_t> lastShowNumberSeconds{0};  // seconds since 1970
};
TLibraryState& LibraryState();

struct TtamberloSettings {
    uint16_t localPort = 1309;         // the link socket binds here (0: any free port)
    uint16_t retranslatorPort = 1309;  // where the retranslator listens: first peer, adopted peers, broadcasts
    std::string retranslatorAddress = "192.168.0.200";  // first peer until the retranslator is heard
    std::string logsFolder;            // empty: the data root's Logs folder
    const platform::Clock* clock = nullptr;  // null: the process clock
    TLibraryState* library = nullptr;        // null: the library's own
    bool runThread = true;                   // false: no link thread; the caller drives Pass()
};

class TtamberloController final : public ItamberloController, private TDatagramSink {
public:
    static constexpr int kReceiveCapacity = 65536;
    static constexpr int kBatchCapacity = 1024;

    explicit TtamberloController(HWND notify, TtamberloSettings settings = {});
    ~TtamberloController();

    void SetRetranslator(const char* address, uint16_t port, TTextHandler handler) override;
    int32_t GetHitCount() override;
    int32_t GetHit(THitRecord* record) override;
    void SetCommand(TRetranslatorCommand command, uint64_t value) override;
    void SetScoreboardCallback(TTextHandler handler) override;
    void SetParameter(int32_t value) override;
    void SetRetranslatorEx(const char* address, uint16_t port, TTextCallback callback) override;
    void SetTextCallback(TTextCallback callback) override;
    void SendClockFrame() override;
    int32_t GetHitEx(THitRecordEx* record) override;

    // Ends the link thread and closes the link, as the destructor does. The interface stays usable
    // from other threads meanwhile: a clock frame sent at the same time goes out before the close
    // or not at all.
    void Stop();

    // One pass of the link thread: the first opens the link; each then says hello and reports
    // silence when due, takes what has arrived and sends the pending command. False once the link
    // could not be opened or has been closed: the thread ends. Only one thread may call it: the
    // link thread, or the caller when runThread is false.
    bool Pass();
    // Waits up to timeoutMs until a datagram is waiting on the open link.
    bool WaitDatagram(int timeoutMs);

    // The link is open from the end of its opening until the thread ends.
    bool LinkOpen() const { return linkOpen_.load(); }
    bool LinkEnded() const { return linkEnded_.load(); }
    uint16_t LocalPort() const { return linkOpen_.load() ? socket_.LocalPort() : 0; }
    const std::string& LogsFolder() const { return logsFolder_; }

private:
    void Execute();
    bool OpenLink();
    void CloseLink();
    void RunPass();
    void ReceiveOnce();
    void CommandStep();
    void SendHello();

    void OnRetranslatorState(int32_t number, int32_t state) override;
    void OnScoreboardText(std::string_view text) override;
    void OnFrame(const TRetranslatorFrame& frame) override;
    void OnHitRecord(const TRetranslatorRecord& record) override;

    void AdoptSender();
    void Acknowledge(uint16_t id, uint64_t time);
    void FlushBatch();
    void AddHit(uint32_t id, uint64_t time, uint16_t x, uint16_t y, bool logIt, uint32_t extra);
    void CommandChannel(uint16_t x, uint16_t y);
    void SetAddress(const char* address, uint16_t port);
    int32_t TakeHit(THitRecordEx* out);
    void Post(uintptr_t event, intptr_t lParam = 0);
    void Send(const platform::NetAddress& to, const uint8_t* data, size_t length);
    platform::NetAddress Peer() const;
    void SetPeer(const platform::NetAddress& peer);
    int64_t NowSeconds() const { return clock_.UnixSeconds(); }
    uint64_t NowMs() const { return static_cast<uint64_t>(clock_.FileTimeMs()); }

    const TtamberloSettings settings_;
    const platform::Clock& clock_;
    TLibraryState& library_;
    HWND notify_;
    TPassingLog log_;
    std::string logsFolder_;
    std::mutex mutex_;
    // Held while the client's thread sends on the link and while the link closes, so that a send
    // never reaches a closed descriptor, nor one that the system has handed to another socket.
    std::mutex linkMutex_;

    // Guarded by mutex_.
    std::string address_;
    uint16_t port_;
    int32_t parameter_ = 125000;
    int64_t lastHelloSeconds_ = 0;
    THitRing ring_;
    bool changed_ = false;
    TTextHandler textHandler_{nullptr, nullptr};
    TTextCallback textCallback_ = nullptr;
    int32_t pendingCommand_ = 0;
    uint64_t pendingValue_ = 0;
    uint64_t pendingSerial_ = 0;   // counts SetCommand calls, so the thread never drops a newer one

    // The link thread's own.
    int64_t lastStatusSeconds_ = 0;
    uint32_t version_ = 0;
    int32_t brightness_ = 16;
    uint64_t lastHeartbeatMs_ = 0;
    platform::UdpSocket socket_;
    platform::NetAddress replyAddress_{};
    platform::NetAddress sender_{};
    bool senderAdopted_ = false;
    uint8_t receiveBuffer_[kReceiveCapacity + 1];
    char16_t textBuffer_[kReceiveCapacity + 1];
    uint8_t batch_[kBatchCapacity];
    size_t batchLength_ = 0;

    std::atomic<uint64_t> peer_{0};       // read by SendClockFrame on the client's thread
    std::atomic<bool> linkOpen_{false};
    std::atomic<bool> linkEnded_{false};

    // Last: stopped and joined before any member its passes use is destroyed.
    platform::TThread worker_{[this] { Execute(); }};
};

} // namespace tamberlo
