/*
 * Implements the controller: the constructor reloads the saved ring, opens the passing log and,
 * when runThread is set, starts the link thread. Each pass of that thread opens the UDP link once,
 * sends the hello when due, drains up to ten datagrams and pushes the pending command.
 * ScanDatagram calls back into the On handlers, which adopt the sender as peer, acknowledge each
 * hit (one frame at a time, or batched for newer firmware), store it in the ring and post window
 * events. The client's thread takes hits and sets commands under mutex_, and its sends take
 * linkMutex_ so they cannot overlap the link's close.
 */
#include "tamberlo/ttamberlo.h"

#include <arpa/inet.h>
#include <cstring>

#include "platform/debug_output.h"
#include "platform/guarded.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/textfile.h"

namespace tamberlo {

namespace {

constexpr char kHello[] = "ZORVANE";
constexpr size_t kHelloLength = 7;
constexpr int kReceiveBufferBytes = 1048576;
// Each pass reads at most ten datagrams, then the thread pauses 10 ms.
constexpr int kReceivesPerPass = 10;
constexpr int kPassPauseMs = 10;
constexpr int64_t kSilentSeconds = 5;
constexpr int64_t kHelloSeconds = 5;
// A pending command is resent every 500 ms for as long as the command channel has been heard
// within the last 10 s.
constexpr uint64_t kCommandRepeatMs = 500;
constexpr uint64_t kCommandChannelTimeoutMs = 10000;
constexpr uint32_t kShowNumberHoldSeconds = 5;
constexpr const char* kBufferFileName = "hitbuffer.bin";

// The IP goes in bits 16-47 and the port in the low 16 bits, so the peer fits one atomic word that
// SendClockFrame can read without a lock; port 1309 becomes 0x051D in the low bits.
uint64_t PackAddress(const platform::NetAddress& a) { return (static_cast<uint64_t>(a.ip) << 16) | a.port; }
platform::NetAddress UnpackAddress(uint64_t v)
{
    return {static_cast<uint32_t>(v >> 16), static_cast<uint16_t>(v & 0xFFFF)};
}

} // namespace

TLibraryState& LibraryState()
{
    // A single instance shared by every controller of the loaded library.
    static TLibraryState state;
    return state;
}

TtamberloController::TtamberloController(HWND notify, TtamberloSettings settings)
    : settings_(std::move(settings)),
      clock_(settings_.clock ? *settings_.clock : platform::SystemClock()),
      library_(settings_.library ? *settings_.library : LibraryState()),
      notify_(notify),
      address_(settings_.retranslatorAddress),
      port_(settings_.retranslatorPort)
{
    logsFolder_ = settings_.logsFolder.empty() ? platform::JoinPath(platform::DataRoot(), "Logs") : settings_.logsFolder;
    // Without the folder the ring would not survive a restart: create what is missing of it.
    platform::ForceDirectories(logsFolder_);

    // A buffer file of the wrong size or with indexes outside the ring is taken as missing.
    std::string bytes;
    if (platform::ReadWholeFile(platform::JoinPath(logsFolder_, kBufferFileName), bytes)) ring_.Load(bytes);
    // Loading does not count as a change, so a controller that never stores or takes a hit does
    // not rewrite the buffer file when destroyed.
    changed_ = false;
    // Passings saved by the last run are announced at once, before the link is up.
    if (!ring_.Empty()) Post(xeHitsWaiting);

    std::tm date{};
    // Open is called only here, so the log keeps the construction day's file for the controller's
    // whole life; if LocalTime fails, the log stays closed and its writes are dropped.
    if (clock_.LocalTime(NowSeconds(), date)) log_.Open(logsFolder_, date);

    if (settings_.runThread) worker_.Start();
}

TtamberloController::~TtamberloController()
{
    // The thread must be stopped before the ring is serialized, since its passes store into it.
    Stop();
    platform::Guarded("TtamberloController: saving the ring", [this] {
        // Nobody is left to show it to: the old buffer file stays whole, and the debug output says so.
        if (changed_ && !platform::WriteFileAtomic(platform::JoinPath(logsFolder_, kBufferFileName), ring_.Serialize()))
            platform::OutputDebugText("TtamberloController: the hit buffer file could not be written");
    });
    log_.Close();
}

// ---- the interface, on the client's thread ----

void TtamberloController::SetAddress(const char* address, uint16_t port)
{
    std::lock_guard lock(mutex_);
    if (address) {
        // strnlen caps the read at 255 bytes even when the caller's text is unterminated.
        std::string text(address, strnlen(address, 255));
        uint32_t ip = 0;
        // An address that is no dotted IPv4 text would aim the link nowhere: keep the one we have.
        if (platform::ParseIp(text, ip)) address_ = text;
    }
    // A port of 0 keeps the current one. address_ and port_ are read only in OpenLink, when the
    // link opens.
    if (port != 0) port_ = port;
}

void TtamberloController::SetRetranslator(const char* address, uint16_t port, TTextHandler handler)
{
    SetAddress(address, port);
    SetScoreboardCallback(handler);
}

void TtamberloController::SetRetranslatorEx(const char* address, uint16_t port, TTextCallback callback)
{
    SetAddress(address, port);
    SetTextCallback(callback);
}

void TtamberloController::SetScoreboardCallback(TTextHandler handler)
{
    std::lock_guard lock(mutex_);
    textHandler_ = handler;
}

void TtamberloController::SetTextCallback(TTextCallback callback)
{
    std::lock_guard lock(mutex_);
    textCallback_ = callback;
}

int32_t TtamberloController::GetHitCount()
{
    std::lock_guard lock(mutex_);
    return ring_.Count();
}

int32_t TtamberloController::TakeHit(THitRecordEx* out)
{
    // Emptiness is checked before null, so a null record on an empty ring gives -1, not -2.
    if (GetHitCount() <= 0) return -1;
    if (!out) return -2;
    std::lock_guard lock(mutex_);
    ring_.Take(*out);
    // Marks the ring for writing back to the buffer file at destruction.
    changed_ = true;
    return 0;
}

// The padding bytes of the caller's record stay as they were.
template <typename Record>
void CopyPassing(const THitRecordEx& from, Record& to)
{
    to.id = from.id;
    to.time = from.time;
    to.x = from.x;
    to.y = from.y;
}

int32_t TtamberloController::GetHit(THitRecord* record)
{
    THitRecordEx hit{};
    // A null record still goes through TakeHit, so the -1/-2 order holds and nothing is taken.
    int32_t result = TakeHit(record ? &hit : nullptr);
    if (result == 0) CopyPassing(hit, *record);
    return result;
}

int32_t TtamberloController::GetHitEx(THitRecordEx* record)
{
    THitRecordEx hit{};
    int32_t result = TakeHit(record ? &hit : nullptr);
    if (result == 0) {
        CopyPassing(hit, *record);
        record->extra = hit.extra;
    }
    return result;
}

void TtamberloController::SetCommand(TRetranslatorCommand command, uint64_t value)
{
    if (command < rcStartSequence || command > rcShowNumber) return;
    const auto now = static_cast<int32_t>(NowSeconds());
    // A competitor's number stays on the display for 5 s against every other command.
    if (command != rcShowNumber &&
        static_cast<uint32_t>(now - library_.lastShowNumberSeconds.load()) < kShowNumberHoldSeconds)
        return;
    std::lock_guard lock(mutex_);
    pendingCommand_ = command;
    // The time is stored in library_, so the hold applies across every controller in the library.
    if (command == rcShowNumber) library_.lastShowNumberSeconds.store(now);
    pendingValue_ = value;
    ++pendingSerial_;
}

void TtamberloController::SetParameter(int32_t value)
{
    std::lock_guard lock(mutex_);
    parameter_ = value;
    // Zeroing the hello time makes the next pass send a hello at once.
    lastHelloSeconds_ = 0;
}

void TtamberloController::SendClockFrame()
{
    FrameBytes frame = ClockFrame(static_cast<uint64_t>(NowSeconds()));
    std::lock_guard lock(linkMutex_);
    // The frame is dropped when the link is not open, and the lock keeps the close from slipping
    // in between this check and the send.
    if (!linkOpen_.load()) return;
    Send(Peer(), frame.data(), frame.size());
}

// ---- the link thread ----

void TtamberloController::Stop()
{
    worker_.Terminate();
    worker_.WaitFor();
    CloseLink();
}

void TtamberloController::Execute()
{
    // The thread ends when Pass returns false or on Terminate, and it closes the link itself so
    // that LinkEnded becomes true in both cases.
    while (Pass()) {
        if (worker_.Terminated()) break;
        worker_.Pause(kPassPauseMs);
    }
    CloseLink();
}

bool TtamberloController::Pass()
{
    // A link that failed to open, or that has been closed, is never reopened.
    if (linkEnded_.load()) return false;
    if (!linkOpen_.load()) {
        if (!OpenLink()) {
            linkEnded_.store(true);
            return false;
        }
        // The link is marked open only after the bind and the first hello, so client sends wait
        // until then.
        linkOpen_.store(true);
    }
    RunPass();
    return true;
}

bool TtamberloController::WaitDatagram(int timeoutMs) { return linkOpen_.load() && socket_.WaitReadable(timeoutMs); }

void TtamberloController::CloseLink()
{
    std::lock_guard lock(linkMutex_);
    // exchange closes the socket only once, although both Stop and Execute call this.
    if (linkOpen_.exchange(false)) socket_.Close();
    linkEnded_.store(true);
}

bool TtamberloController::OpenLink()
{
    // Acknowledgements still batched for an earlier link are discarded.
    batchLength_ = 0;
    bool created = socket_.Open();
    if (!created) platform::MessageBoxTo(notify_, u"Не удалось открыть порт UDP", u"Ошибка", MB_OK | MB_ICONERROR);
    socket_.SetReceiveBuffer(kReceiveBufferBytes);
    socket_.SetBroadcast(true);
    if (!socket_.Bind(settings_.localPort)) {
        platform::MessageBoxTo(notify_, u"Не удалось присоединить порт UDP", u"Ошибка", MB_OK);
        socket_.Close();
        return false;
    }
    platform::NetAddress peer{0, 0};
    {
        std::lock_guard lock(mutex_);
        platform::ParseIp(address_, peer.ip);
        peer.port = port_;
    }
    // The configured address is the peer until AdoptSender replaces it with the address of a
    // retranslator that has been heard.
    SetPeer(peer);
    SendHello();
    return true;
}

void TtamberloController::RunPass()
{
    const int64_t now = NowSeconds();
    // The first pass posts xeSilent at once because lastStatusSeconds_ starts at 0. If a pass at
    // 105 finds the last status at 100, it posts the event and resets the time to 105, so the next
    // report comes at 110 unless a status frame arrives first.
    if (now - lastStatusSeconds_ >= kSilentSeconds) {
        Post(xeSilent);
        lastStatusSeconds_ = now;
    }
    bool hello = false;
    {
        std::lock_guard lock(mutex_);
        // The hello time is kept under mutex_ because SetParameter resets it from the client's
        // thread.
        if (now - lastHelloSeconds_ >= kHelloSeconds) {
            lastHelloSeconds_ = now;
            hello = true;
        }
    }
    if (hello) SendHello();

    for (int i = 0; i < kReceivesPerPass; ++i) ReceiveOnce();
    CommandStep();
}

void TtamberloController::SendHello()
{
    Send(Peer(), reinterpret_cast<const uint8_t*>(kHello), kHelloLength);
    // The hello also goes to each directed broadcast address at the retranslator's port, so the
    // retranslator answers even when the configured address is wrong.
    for (uint32_t broadcast : platform::DirectedBroadcastAddresses())
        Send({broadcast, settings_.retranslatorPort}, reinterpret_cast<const uint8_t*>(kHello), kHelloLength);
}

void TtamberloController::ReceiveOnce()
{
    platform::NetAddress from;
    int n = socket_.ReceiveFrom(receiveBuffer_, kReceiveCapacity, from);
    if (n > 0) {
        // The buffer holds one byte beyond kReceiveCapacity for this terminating zero.
        receiveBuffer_[n] = 0;
        sender_ = from;
        // Reset for each datagram, so AdoptSender acts at most once per datagram.
        senderAdopted_ = false;
        ScanDatagram(receiveBuffer_, static_cast<size_t>(n), *this);
    }
    // Batched acknowledgements go out after every receive attempt, so a batch never waits longer
    // than the call that filled it.
    if (version_ >= kBatchedAckVersion && batchLength_ > 0) FlushBatch();
}

void TtamberloController::CommandStep()
{
    int32_t command;
    uint64_t value, serial;
    {
        std::lock_guard lock(mutex_);
        command = pendingCommand_;
        value = pendingValue_;
        serial = pendingSerial_;
    }
    uint64_t payload = 0;
    // A command of 0 means none is pending.
    bool buildable = command != 0 && CommandPayload(command, value, payload);
    // The brightness is remembered so that the heartbeat reply in CommandChannel can resend it.
    if (command == rcBrightness) brightness_ = static_cast<int32_t>(value);

    const uint64_t now = NowMs();
    // Before any heartbeat, lastHeartbeatMs_ is 0 and the age covers the whole time since 1601, so
    // a pending command is dropped at the next pass. Once sent, the command is not cleared here;
    // it repeats every 500 ms until CommandChannel clears it or the channel goes quiet.
    if (buildable && now - lastHeartbeatMs_ < kCommandChannelTimeoutMs) {
        if (now - library_.lastCommandSendMs.load() >= kCommandRepeatMs) {
            FrameBytes frame = CommandFrame(payload);
            Send(replyAddress_, frame.data(), frame.size());
            library_.lastCommandSendMs.store(now);
        }
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // A command set since the read above is the client's newest word: keep it for the next pass.
        if (pendingSerial_ == serial) pendingCommand_ = 0;
    }
    // Resetting the send time lets the next command go out on its first pass.
    library_.lastCommandSendMs.store(0);
}

// ---- the scan's findings ----

void TtamberloController::AdoptSender()
{
    // Only a datagram that holds something of the retranslator's makes its sender the peer: our own
    // broadcast hello comes back to this port, and scoreboards send here too.
    if (senderAdopted_) return;
    senderAdopted_ = true;
    // The datagram's source port is not used; replies go to the configured retranslator port.
    SetPeer({sender_.ip, settings_.retranslatorPort});
}

void TtamberloController::OnRetranslatorState(int32_t number, int32_t state)
{
    AdoptSender();
    // State 2 for retranslator 3 packs to 0x00020003.
    auto packed = static_cast<int32_t>((static_cast<uint32_t>(state) << 16) | static_cast<uint32_t>(number));
    Post(xeRetranslatorState, packed);
}

void TtamberloController::OnScoreboardText(std::string_view text)
{
    // Each byte is converted on its own from Windows-1251 to UTF-16.
    for (size_t i = 0; i < text.size(); ++i) textBuffer_[i] = platform::Cp1251CharToUtf16(static_cast<unsigned char>(text[i]));
    textBuffer_[text.size()] = 0;

    sockaddr_in sender{};
    sender.sin_family = AF_INET;
    sender.sin_addr.s_addr = htonl(sender_.ip);
    sender.sin_port = htons(sender_.port);

    TTextHandler handler;
    TTextCallback callback;
    {
        std::lock_guard lock(mutex_);
        handler = textHandler_;
        callback = textCallback_;
    }
    // Both handlers are copied under the lock but called outside it, so a handler may call the
    // controller's setters without deadlocking.
    if (handler.function) handler.function(handler.object, textBuffer_, &sender);
    if (callback) callback(textBuffer_, &sender);
}

void TtamberloController::OnFrame(const TRetranslatorFrame& frame)
{
    switch (frame.type) {
    case ftHit:
        AdoptSender();
        // The acknowledgement goes out before the hit is stored and does not depend on whether
        // Store accepts it.
        Acknowledge(frame.id, frame.value);
        AddHit(frame.id, frame.value, frame.x, frame.y, true, 0);
        break;
    case ftStatus: {
        AdoptSender();
        const int64_t now = NowSeconds();
        lastStatusSeconds_ = now;
        Post(xeConnected);
        // A time frame is sent when the status word says the clock is not set, and also for the
        // first status the library sees. Otherwise a version request is sent on each status frame
        // until a version frame arrives.
        if (!(frame.y & kStatusClockSet) || library_.firstStatus.load()) {
            FrameBytes time = TimeFrame(static_cast<uint64_t>(now));
            Send(Peer(), time.data(), time.size());
            library_.firstStatus.store(false);
        } else if (version_ == 0) {
            FrameBytes request = VersionRequestFrame();
            Send(Peer(), request.data(), request.size());
        }
        break;
    }
    case ftVersion:
        AdoptSender();
        // The version decides whether acknowledgements are batched from now on.
        version_ = static_cast<uint32_t>(frame.value);
        break;
    default:
        break;
    }
}

void TtamberloController::OnHitRecord(const TRetranslatorRecord& record)
{
    AdoptSender();
    Acknowledge(record.id, record.time);
    AddHit(record.id, record.time, record.x, record.y, false, record.extra);
    log_.WriteRecordLine(record);
}

void TtamberloController::Acknowledge(uint16_t id, uint64_t time)
{
    FrameBytes ack = AcknowledgeFrame(id, time);
    if (version_ < kBatchedAckVersion) {
        Send(Peer(), ack.data(), ack.size());
        return;
    }
    // 1024 bytes hold 51 frames (1020 bytes); with only 4 bytes left, the 52nd acknowledgement
    // flushes the batch first.
    if (kBatchCapacity - batchLength_ < kFrameSize) FlushBatch();
    std::memcpy(batch_ + batchLength_, ack.data(), ack.size());
    batchLength_ += ack.size();
}

void TtamberloController::FlushBatch()
{
    Send(Peer(), batch_, batchLength_);
    batchLength_ = 0;
}

void TtamberloController::AddHit(uint32_t id, uint64_t time, uint16_t x, uint16_t y, bool logIt, uint32_t extra)
{
    // A command-channel id with y 7 is stored as an ordinary passing; any other y goes to
    // CommandChannel.
    if (id == kCommandChannelId && y != 7) {
        CommandChannel(x, y);
        return;
    }
    THitRecordEx hit{id, 0, time, x, y, extra};
    {
        std::lock_guard lock(mutex_);
        // A hit the ring refuses is neither announced nor logged.
        if (!ring_.Store(hit)) return;
        changed_ = true;
    }
    Post(xeHitsWaiting);
    if (logIt) log_.WriteFrameLine(id, time, x, y);
}

void TtamberloController::CommandChannel(uint16_t x, uint16_t y)
{
    lastHeartbeatMs_ = NowMs();
    // Commands are later sent to the peer as it stood when this heartbeat arrived.
    replyAddress_ = Peer();
    if (y == 0) {
        uint64_t payload = 0;
        // With the default brightness of 16, the payload is (16 << 8) + 0xFB = 0x10FB.
        CommandPayload(rcBrightness, static_cast<uint32_t>(brightness_), payload);
        FrameBytes reply = CommandFrame(payload);
        Send(replyAddress_, reply.data(), reply.size());
        Post(xeControllerMode, x);
        return;
    }
    std::lock_guard lock(mutex_);
    // Any y other than 0 clears the pending command, so CommandStep stops repeating it.
    pendingCommand_ = 0;
}

// ---- helpers ----

void TtamberloController::Post(uintptr_t event, intptr_t lParam)
{
    platform::PostMessageTo(notify_, WM_EXCHANGE_EVENT, event, lParam);
}

void TtamberloController::Send(const platform::NetAddress& to, const uint8_t* data, size_t length)
{
    socket_.SendTo(to, data, length);   // a failed send is as good as a lost datagram
}

platform::NetAddress TtamberloController::Peer() const { return UnpackAddress(peer_.load()); }

void TtamberloController::SetPeer(const platform::NetAddress& peer) { peer_.store(PackAddress(peer)); }

} // namespace tamberlo
