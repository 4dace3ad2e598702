#pragma once
// The scoreboard controller: two result tables that the program fills, and operations that turn
// into "SCOREBOARD:" commands queued for every board the exchange knows.
#include <array>
#include <memory>
#include <string>

#include "plakora/TScoreboardExchangeThread.h"
#include "plakora/plakora.h"
#include "platform/clock.h"

namespace plakora {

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

    // Results pages by board model. Each queues its page for every board of its model.
    void RenderModel99(int force, int page, int model);

    // For the tests and the renderers.
    const TScoreboardResult& Row(int table, int position) const;  // position 1 ... 100
    TScoreboardExchangeThread& Thread() { return *thread_; }
    int GetClearPending() const { return clearPending_; }
    int GetLapsDone() const { return lapsDone_; }
    int GetLapsTotal() const { return lapsTotal_; }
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
};

} // namespace plakora
