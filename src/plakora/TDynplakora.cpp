/*
 * Implements the controller behind the plakora interface. The Set* operations store numbers and
 * texts into two tables of 100 rows. The display operations convert the caller's UTF-16 text to
 * single bytes, build commands, and queue them for each board the exchange thread lists, under
 * that thread's lock. A board's queue keeps one command per key, so the key chosen for each
 * operation decides which earlier unsent commands it replaces. ShowResults sends a pending or
 * forced clear before each board's model page is rendered.
 */
#include "plakora/TDynplakora.h"

#include <cstdlib>

#include "plakora/ScoreboardCommands.h"
#include "platform/strings.h"
#include "platform/thread.h"

namespace plakora {

namespace {

std::string Ansi8(const char16_t* text)
{
    // A null pointer yields an empty text, so every text operation accepts null.
    return text ? platform::Utf16ToCp1251(std::u16string_view(text)) : std::string();
}

// Each board draws ShowText in a font and at a y of its own model.
int BoardFont(int model)
{
    // Models 100 and 105 draw ShowText in font 9; every other model uses 13.
    return (model == 100 || model == 105) ? 9 : 13;
}

int BoardY(int model, int y)
{
    // These nine models draw 16 dots lower: y 0 on model 104 becomes 16, while model 100 keeps 0.
    switch (model) {
    case 104: case 106: case 109: case 110: case 113: case 123: case 127: case 129: case 136:
        return y + 16;
    default:
        return y;
    }
}

std::string BootCodeSetting()
{
    const char* value = std::getenv(kBootCodeVariable);
    // An unset or empty variable falls back to the built-in code. The setting is read once, at
    // construction, so later changes to the environment are not seen.
    return (value && *value) ? std::string(value) : std::string(kDefaultBootCode);
}

} // namespace

// clock_ is held by reference, so the caller's clock must outlive the controller.
TDynplakora::TDynplakora(HWND notify, const TScoreboardExchangeThread::Ports& ports, const platform::Clock& clock,
                         bool startThread)
    : notifyWindow_(notify),
      thread_(std::make_unique<TScoreboardExchangeThread>(notify, ports, clock)),
      bootCode_(BootCodeSetting()),
      clock_(clock),
      sleeper_(platform::SleepMs)
{
    // With startThread false the exchange thread exists but is not started here.
    if (startThread)
        thread_->Start();
}

TDynplakora::~TDynplakora() = default;

const TScoreboardResult& TDynplakora::Row(int table, int position) const
{
    const auto& rows = table == 0 ? tableA_ : tableB_;
    // Positions are 1-based; 0 or anything above 100 makes at() throw std::out_of_range.
    return rows.at(static_cast<size_t>(position - 1));
}

void TDynplakora::QueueToAll(const std::string& text, int key)
{
    // The lock is held for the whole loop, so no other operation can queue between two boards.
    std::lock_guard guard(thread_->Lock());
    for (auto& board : thread_->Boards())
        thread_->QueueCommand(text, key, *board);
}

void TDynplakora::QueueToModel(int model, const std::string& text, int key)
{
    std::lock_guard guard(thread_->Lock());
    for (auto& board : thread_->Boards()) {
        // Boards of other models are skipped; with no board of the model nothing is queued.
        if (board->Model == model)
            thread_->QueueCommand(text, key, *board);
    }
}

void TDynplakora::SetOptions(int a, const char* text, int c)
{
    optionA_ = a;
    // A null text is stored as empty.
    optionText_ = text ? text : "";
    optionC_ = c;
}

void TDynplakora::StoreRow(int table, int position, const int (&values)[6], int value7)
{
    // Out-of-range positions are dropped silently, which is why each caller repeats this check
    // before touching the texts.
    if (position < 1 || position > kRows)
        return;
    // Any table other than 0 selects table B.
    TScoreboardResult& row = Table(table)[static_cast<size_t>(position - 1)];
    row.Position = position;
    row.Value1 = values[0];
    row.Value2 = values[1];
    row.Value3 = values[2];
    row.Value4 = values[3];
    if (table == 0) {
        // Table A never takes the fifth number, and no negative gap.
        row.Value6 = values[5] < 0 ? 0 : values[5];
    } else {
        // Table B keeps values 5 and 6 as given, while table A leaves value 5 as it was and stores
        // a gap of -3 as 0.
        row.Value5 = values[4];
        row.Value6 = values[5];
    }
    // A negative value7 leaves the stored one, and SetResult always passes -1.
    if (value7 >= 0)
        row.Value7 = value7;
}

void TDynplakora::SetResult(int table, int position, int value1, int value2, int value3, int value4, int value5,
                            int value6)
{
    StoreRow(table, position, {value1, value2, value3, value4, value5, value6}, -1);
    // Only SetResult clears both texts; SetResultEx leaves them as they were.
    if (position >= 1 && position <= kRows) {
        TScoreboardResult& row = Table(table)[static_cast<size_t>(position - 1)];
        row.Text1.clear();
        row.Text2.clear();
    }
}

void TDynplakora::SetResultEx(int table, int position, int value1, int value2, int value3, int value4,
                              int value5, int value6, int value7)
{
    StoreRow(table, position, {value1, value2, value3, value4, value5, value6}, value7);
}

void TDynplakora::SetResultText(int table, int position, int value1, int value2, int value3, int value4,
                                int value5, int value6, int value7, const char16_t* text)
{
    StoreRow(table, position, {value1, value2, value3, value4, value5, value6}, value7);
    // Text2 is left as it was.
    if (position >= 1 && position <= kRows)
        Table(table)[static_cast<size_t>(position - 1)].Text1 = Ansi8(text);
}

void TDynplakora::SetResultTexts(int table, int position, int value1, int value2, int value3, int value4,
                                 int value5, int value6, int value7, const char16_t* text1, const char16_t* text2)
{
    StoreRow(table, position, {value1, value2, value3, value4, value5, value6}, value7);
    if (position >= 1 && position <= kRows) {
        TScoreboardResult& row = Table(table)[static_cast<size_t>(position - 1)];
        row.Text1 = Ansi8(text1);
        row.Text2 = Ansi8(text2);
    }
}

void TDynplakora::ClearTables()
{
    // Whole rows go back to their defaults, Position included.
    tableA_.fill(TScoreboardResult{});
    tableB_.fill(TScoreboardResult{});
}

void TDynplakora::ResetResults(int mode)
{
    // Every mode empties the tables, but only modes 1 and 2 queue anything.
    ClearTables();
    std::lock_guard guard(thread_->Lock());
    if (mode == 1) {
        // Mode 1 also resets the run time.
        runSeconds_ = 0;
        for (auto& board : thread_->Boards()) {
            // Side-clearing boards get two commands under keys 0 and 11, so the second does not
            // replace the first in the queue.
            if (FindBoardModel(board->Model).sideClears) {
                thread_->QueueCommand(SideClear(1), kKeyClear, *board);
                thread_->QueueCommand(SideClear(2), kKeySecondSideClear, *board);
            } else {
                thread_->QueueCommand(kClear, kKeyClear, *board);
            }
        }
    } else if (mode == 2) {
        for (auto& board : thread_->Boards()) {
            // Rows may opt out of CLEAR2 through clear2; those boards get nothing.
            if (FindBoardModel(board->Model).clear2)
                thread_->QueueCommand(kClear2, kKeyClear, *board);
        }
    }
}

void TDynplakora::ShowResults(int force, int page)
{
    std::lock_guard guard(thread_->Lock());
    auto& boards = thread_->Boards();
    // A pending clear of exactly 1, or any nonzero force, sends CLEAR to every board ahead of the
    // pages; the flag is reset so the clear goes out once.
    if (clearPending_ == 1 || force != 0) {
        clearPending_ = 0;
        for (auto& board : boards)
            thread_->QueueCommand(kClear, kKeyClear, *board);
    }
    // The list cannot change under us: the exchange needs the lock to drop or add a board.
    for (size_t i = 0; i < boards.size(); ++i)
        RenderBoard(boards[i]->Model, boards[i]->SubModel, force, page);
}

void TDynplakora::ShowText(const char16_t* text, int x, int y, int clear)
{
    // Converted before the lock is taken, so the conversion does not hold up the exchange.
    const std::string bytes = Ansi8(text);
    std::lock_guard guard(thread_->Lock());
    for (auto& board : thread_->Boards()) {
        const int model = board->Model;
        const int boardY = BoardY(model, y);
        const int font = BoardFont(model);
        // Sharing kKeyText, a new text replaces an unsent earlier one on the same board.
        thread_->QueueCommand(clear ? TextOutClr(x, boardY, font, bytes) : TextOut(x, boardY, font, bytes),
                              kKeyText, *board);
    }
}

void TDynplakora::ShowSideText(const char16_t* text, int x, int y, int clear, int side)
{
    const std::string bytes = Ansi8(text);
    // Side 0 has key 12 of its own, while sides 1 and 2 share kKeyText, so an unsent side-1 text
    // can be replaced by a side-2 text.
    const int key = side != 0 ? kKeyText : kKeySideZeroText;
    std::lock_guard guard(thread_->Lock());
    for (auto& board : thread_->Boards()) {
        const int model = board->Model;
        const int boardY = BoardY(model, y);
        const int font = BoardFont(model);
        thread_->QueueCommand(clear ? SideTextOutClr(side, x, boardY, font, bytes)
                                    : SideTextOut(side, x, boardY, font, bytes),
                              key, *board);
    }
}

// The font operations take d before c; the command carries c before d.
void TDynplakora::ShowTextFont(const char16_t* text, int x, int y, int clear, int d, int c)
{
    const std::string bytes = Ansi8(text);
    // Unlike ShowText, x and y are used as given, with no per-model shift. With d 1 and c 2 the
    // command carries 2 and then 1.
    QueueToAll(clear ? TextOutClrFont(x, y, c, d, bytes) : TextOutFont(x, y, c, d, bytes), kKeyText);
}

void TDynplakora::ShowTextFont2(const char16_t* text, int x, int y, int clear, int d, int c)
{
    const std::string bytes = Ansi8(text);
    // Only the key differs from ShowTextFont, so a text from each can wait in the same queue.
    QueueToAll(clear ? TextOutClrFont(x, y, c, d, bytes) : TextOutFont(x, y, c, d, bytes), kKeyFontText2);
}

void TDynplakora::ShowSideTextFont(const char16_t* text, int x, int y, int clear, int d, int c, int side)
{
    const std::string bytes = Ansi8(text);
    QueueToAll(clear ? SideTextOutClrFont(side, x, y, c, d, bytes) : SideTextOutFont(side, x, y, c, d, bytes),
               side != 0 ? kKeyText : kKeySideZeroText);
}

void TDynplakora::ClearSide(int, int side)
{
    // The first argument is ignored, and the result tables are emptied as well.
    ClearTables();
    QueueToAll(SideClear(side), side != 0 ? kKeyClear : kKeySideZeroClear);
}

void TDynplakora::SetBrightness(int level)
{
    QueueToAll(Bright(level), kKeyBrightness);
}

void TDynplakora::PauseTimer()
{
    QueueToAll(std::string(kPauseTimer), kKeyTimer);
}

void TDynplakora::ResumeTimer()
{
    QueueToAll(std::string(kResumeTimer), kKeyTimer);
}

void TDynplakora::DisableScroll()
{
    QueueToAll(std::string(kDisableScroll), kKeyText);
}

void TDynplakora::ScrollText(const char16_t* text, int x, int y)
{
    QueueToAll(Scroll(x, y, Ansi8(text)), kKeyText);
}

void TDynplakora::ShowLogo()
{
    QueueToAll(std::string(kShowLogo), kKeyLogo);
}

void TDynplakora::SetWifi(const char16_t* network, const char16_t* password)
{
    std::lock_guard guard(thread_->Lock());
    // Both commands are built once and then queued for every board under separate keys, so neither
    // replaces the other.
    const std::string ssid = WifiSsid(Ansi8(network));
    const std::string secret = WifiPassword(Ansi8(password));
    for (auto& board : thread_->Boards()) {
        thread_->QueueCommand(ssid, kKeyWifiName, *board);
        thread_->QueueCommand(secret, kKeyWifiPassword, *board);
    }
}

void TDynplakora::SendBoot()
{
    // Boot shares the clear key, so an unsent boot and an unsent clear replace each other.
    QueueToAll(Boot(bootCode_), kKeyClear);
}

int TDynplakora::GetModel()
{
    std::lock_guard guard(thread_->Lock());
    const auto& boards = thread_->Boards();
    // Only the first board's model is reported, or -1 when no board is known.
    return boards.empty() ? -1 : boards.front()->Model;
}

void TDynplakora::SetImage(const void* bits, int width, int height, int x, int y)
{
    // One bit per pixel; in 64 bits, so no product of two ints can wrap into a plausible size.
    const int64_t bytes = static_cast<int64_t>(width) * static_cast<int64_t>(height) / 8;
    thread_->SetImage(bits, bytes, width, height, x, y);
}

void TDynplakora::ProcessDatagram(const char16_t* text, const sockaddr_in* sender)
{
    // The text and sender are passed on unchanged.
    thread_->ProcessRelayedDatagram(text, sender);
}

// The run and clock commands by board model are in TDynplakoraRunCommands.cpp.

void TDynplakora::ReservedA() {}
// Both reserved operations do nothing.
void TDynplakora::ReservedB() {}

} // namespace plakora
