#pragma once
// The scoreboard controller: two result tables that the program fills, and operations that turn
// into "SCOREBOARD:" commands queued for every board the exchange knows.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "plakora/BoardModels.h"
#include "plakora/TScoreboardExchangeThread.h"
#include "plakora/plakora.h"
#include "platform/clock.h"

namespace plakora {

struct CompactLayout;

// The environment variable that overrides the code of the boot command.
inline constexpr const char* kBootCodeVariable = "VARNETIK_SCOREBOARD_BOOT_CODE";

class TDynplakora final : public IDynplakora {
public:
    static constexpr int kRows = 100;

    // Reads the boot code setting and, when startThread, starts the exchange passes.
    TDynplakora(HWND notify, const TScoreboardExchangeThread::Ports& ports, const platform::Clock& clock,
                bool startThread = true);
    ~TDynplakora();
    TDynplakora(const TDynplakora&) = delete;
    TDynplakora& operator=(const TDynplakora&) = delete;

    void SetOptions(int a, const char* text, int c) override;
    void SetResult(int table, int position, int value1, int value2, int value3, int value4, int value5,
                   int value6) override;
    void ResetResults(int mode) override;
    void ShowResults(int force, int page) override;
    void ShowText(const char16_t* text, int x, int y, int clear) override;
    void StartRun() override;
    void StopRun() override;
    void SetBrightness(int level) override;
    void PauseTimer() override;
    void ResumeTimer() override;
    void DisableScroll() override;
    void ScrollText(const char16_t* text, int x, int y) override;
    void ShowRunTime(int seconds) override;
    void SetImage(const void* bits, int width, int height, int x, int y) override;
    void ShowCounter(int number) override;
    void SetLaps(int done, int total) override;
    void StartTimer(int seconds) override;
    int GetModel() override;
    void ShowTextFont(const char16_t* text, int x, int y, int clear, int d, int c) override;
    void SetResultEx(int table, int position, int value1, int value2, int value3, int value4, int value5,
                     int value6, int value7) override;
    void ReservedA() override;
    void SetResultText(int table, int position, int value1, int value2, int value3, int value4, int value5,
                       int value6, int value7, const char16_t* text) override;
    void ShowSideText(const char16_t* text, int x, int y, int clear, int side) override;
    void ShowSideTextFont(const char16_t* text, int x, int y, int clear, int d, int c, int side) override;
    void ClearSide(int unused, int side) override;
    void SignalStart() override;
    void ShowTextFont2(const char16_t* text, int x, int y, int clear, int d, int c) override;
    void ProcessDatagram(const char16_t* text, const sockaddr_in* sender) override;
    void ReservedB() override;
    void ShowLogo() override;
    void SetWifi(const char16_t* network, const char16_t* password) override;
    void SendBoot() override;
    void ShowRunTimeEx(int seconds, int number) override;
    void SetResultTexts(int table, int position, int value1, int value2, int value3, int value4, int value5,
                        int value6, int value7, const char16_t* text1, const char16_t* text2) override;

    // Board text formatters: the result depends on the arguments alone.
    static std::string FormatLapTime(unsigned timeMs, int style);
    static std::string FormatModelTime(int timeMs, int model);
    static std::string FormatBestTime(int timeMs, int model);
    static std::string FormatGap(int gap, int model);
    static std::string FormatGapShort(int gap);
    static std::string FormatShortTime(int timeMs, int model);
    static std::string FormatName(std::string name, int width, int model);

    // Results pages by board model. Each queues its page for every board of its model (model 149:
    // of its model and sub-model). Force is never used.
    void RenderModel99(int force, int page, int model);
    // Compact line pages.
    void RenderModel100(int force, int page, int model);
    void RenderModel102(int force, int page, int model);
    void RenderModel104(int force, int page, int model);
    void RenderModel105(int force, int page, int model);
    void RenderModel106(int force, int page, int model);
    void RenderModel107(int force, int page, int model);
    void RenderModel109(int force, int page, int model);
    void RenderModel112(int force, int page, int model);
    void RenderModel119(int force, int page, int model);
    void RenderModel126(int force, int page, int model);
    // Line pages with gaps, headers and names.
    void RenderModel108(int force, int page, int model);
    void RenderModel111(int force, int page, int model);
    void RenderModel113(int force, int page, int model);
    void RenderModel115(int force, int page, int model);
    void RenderModel125(int force, int page, int model);
    void RenderModel127(int force, int page, int model);
    void RenderModel133(int force, int page, int model);
    // Line pages with a laps counter, and name pages.
    void RenderModel123(int force, int page, int model);
    void RenderModel129(int force, int page, int model);
    void RenderModel136(int force, int page, int model);
    void RenderModel137(int force, int page, int model);
    void RenderModel138(int force, int page, int model);
    void RenderModel139(int force, int page, int model);
    // Drag-race lane pages.
    void RenderModel114(int force, int page, int model);
    void RenderModel117(int force, int page, int model);
    void RenderModel148(int force, int page, int model);
    void RenderModel150(int force, int page, int model);
    // Two-lane time pages.
    void RenderModel118(int force, int page, int model);
    void RenderModel124(int force, int page, int model);
    void RenderModel132(int force, int page, int model);
    void RenderModel134(int force, int page, int model);
    void RenderModel142(int force, int page, int model);
    void RenderModel149(int force, int page, int model, int subModel);
    void RenderModel153(int force, int page, int model);

    // The pause some boards need between a clear and their timer command. Tests replace it, so they
    // never wait on the real clock.
    using Sleeper = std::function<void(int ms)>;
    void SetSleeper(Sleeper sleeper) { sleeper_ = std::move(sleeper); }

    // For the tests and the renderers.
    const TScoreboardResult& Row(int table, int position) const;  // position 1 ... 100
    TScoreboardExchangeThread& Thread() { return *thread_; }
    int GetClearPending() const { return clearPending_; }
    int GetLapsDone() const { return lapsDone_; }
    int GetLapsTotal() const { return lapsTotal_; }
    int GetRunSeconds() const { return runSeconds_; }
    const std::string& BootCode() const { return bootCode_; }
    HWND NotifyWindow() const { return notifyWindow_; }

private:
    std::array<TScoreboardResult, kRows>& Table(int table) { return table == 0 ? tableA_ : tableB_; }
    void StoreRow(int table, int position, const int (&values)[6], int value7);
    void ClearTables();
    // Queues text under key for every board, in list order, under the exchange lock.
    void QueueToAll(const std::string& text, int key);
    void QueueToModel(int model, const std::string& text, int key);
    void RenderBoard(int model, int subModel, int force, int page);
    // The steps of one operation of a board's model row, for every board in list order.
    void WalkBoards(BoardSteps BoardModel::*operation, int seconds);
    void RunSteps(const BoardSteps& steps, TScoreboardInstance& board, int seconds);
    // The run clock of ShowRunTime for one board, as its model shows it.
    void QueueRunTime(TScoreboardInstance& board, int seconds);
    std::string TimeOfDay() const;
    // Line pages: n lines from rows 1 ... n of a table, an empty row as a filler of blanks.
    template <typename Line>
    std::string Lines(int table, int count, int filler, Line line) const;
    void RenderCompact(int page, int model, const CompactLayout& layout);
    struct LapsPageChoice {
        int table;
        bool names;
        bool laps;
        bool known;
    };
    static LapsPageChoice ChooseLapsPage(int page);
    std::string LapsText() const;
    std::string NameLines(int table, int count) const;
    std::string TimeLines123(int table, int count, int model) const;
    void RenderLapsPage(int model, const std::string& lapsCommand, const std::string& pageCommand);
    // Lane pages queue each copy under a key of its own: 9 plus a counter that only grows.
    void QueueCounted(int model, int subModel, const std::string& text, uint32_t& counter);
    void RenderLanePage(int model, int leftRow, int rightRow, uint32_t& counter);
    void RenderLanePair(int page, int model);

    int optionA_ = 0;
    std::string optionText_;
    int optionC_ = 0;
    HWND notifyWindow_;
    int clearPending_ = 0;
    int lapsTotal_ = 0;
    int lapsDone_ = 0;
    std::array<TScoreboardResult, kRows> tableA_{};
    std::array<TScoreboardResult, kRows> tableB_{};
    std::unique_ptr<TScoreboardExchangeThread> thread_;
    int runSeconds_ = 0;
    std::string bootCode_;
    const platform::Clock& clock_;
    Sleeper sleeper_;
    // Renderer state kept between pages: the model-133 page, and the key counters of the lane
    // pages (models 117 and 135 share one).
    int page133_ = 0;
    uint32_t keyCounter117_ = 0;
    uint32_t keyCounter148_ = 0;
    uint32_t keyCounter149_ = 0;
    uint32_t keyCounter150_ = 0;
};

} // namespace plakora
