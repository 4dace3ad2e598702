/*
 * Wraps a controller of type Inner behind the IDynplakora interface and owns it through a
 * unique_ptr. Every override forwards its arguments unchanged to the member of Inner with the same
 * name, inside platform::Guarded with a label naming the operation, so a throwing call stops
 * there. A void operation then just returns, and GetModel returns -1. Controller() hands out the
 * wrapped object itself, and calls made through it are not guarded.
 */
#pragma once
// What the program holds of the scoreboard controller: each operation of the controller it wraps,
// run so that an exception ends in a debug line and a "nothing" result instead of crossing into
// the program. Operation order is the interface's.
#include <memory>

#include "plakora/plakora.h"
#include "platform/guarded.h"

namespace plakora {

// Inner must provide every operation forwarded below, with the same name and matching arguments.
template <typename Inner>
class TGuardedDynplakora final : public IDynplakora {
public:
    // inner must not be null, because every operation and Controller() dereference it without a
    // check.
    explicit TGuardedDynplakora(std::unique_ptr<Inner> inner) : inner_(std::move(inner)) {}
    // Exceptions from calls made through this reference are not caught by the guard and reach the
    // caller.
    Inner& Controller() { return *inner_; }

    void SetOptions(int a, const char* text, int c) override
    {
        platform::Guarded("plakora: SetOptions", [&] { inner_->SetOptions(a, text, c); });
    }
    // No argument is checked or changed here; table, position and all the values reach Inner as
    // given.
    void SetResult(int table, int position, int value1, int value2, int value3, int value4, int value5, int value6) override
    {
        platform::Guarded("plakora: SetResult", [&] { inner_->SetResult(table, position, value1, value2, value3, value4, value5, value6); });
    }
    void ResetResults(int mode) override
    {
        platform::Guarded("plakora: ResetResults", [&] { inner_->ResetResults(mode); });
    }
    void ShowResults(int force, int page) override
    {
        platform::Guarded("plakora: ShowResults", [&] { inner_->ShowResults(force, page); });
    }
    // The char16_t pointer is handed on as is, and no copy of the text is made here.
    void ShowText(const char16_t* text, int x, int y, int clear) override
    {
        platform::Guarded("plakora: ShowText", [&] { inner_->ShowText(text, x, y, clear); });
    }
    void StartRun() override
    {
        platform::Guarded("plakora: StartRun", [&] { inner_->StartRun(); });
    }
    void StopRun() override
    {
        platform::Guarded("plakora: StopRun", [&] { inner_->StopRun(); });
    }
    void SetBrightness(int level) override
    {
        platform::Guarded("plakora: SetBrightness", [&] { inner_->SetBrightness(level); });
    }
    void PauseTimer() override
    {
        platform::Guarded("plakora: PauseTimer", [&] { inner_->PauseTimer(); });
    }
    void ResumeTimer() override
    {
        platform::Guarded("plakora: ResumeTimer", [&] { inner_->ResumeTimer(); });
    }
    void DisableScroll() override
    {
        platform::Guarded("plakora: DisableScroll", [&] { inner_->DisableScroll(); });
    }
    void ScrollText(const char16_t* text, int x, int y) override
    {
        platform::Guarded("plakora: ScrollText", [&] { inner_->ScrollText(text, x, y); });
    }
    void ShowRunTime(int seconds) override
    {
        platform::Guarded("plakora: ShowRunTime", [&] { inner_->ShowRunTime(seconds); });
    }
    void SetImage(const void* bits, int width, int height, int x, int y) override
    {
        platform::Guarded("plakora: SetImage", [&] { inner_->SetImage(bits, width, height, x, y); });
    }
    void ShowCounter(int number) override
    {
        platform::Guarded("plakora: ShowCounter", [&] { inner_->ShowCounter(number); });
    }
    void SetLaps(int done, int total) override
    {
        platform::Guarded("plakora: SetLaps", [&] { inner_->SetLaps(done, total); });
    }
    void StartTimer(int seconds) override
    {
        platform::Guarded("plakora: StartTimer", [&] { inner_->StartTimer(seconds); });
    }
    // This is the only operation with a result. When GetModel throws, -1 is returned, so a caller
    // cannot tell that case from a controller that itself reports -1.
    int GetModel() override
    {
        return platform::Guarded("plakora: GetModel", int{-1}, [&] { return inner_->GetModel(); });
    }
    void ShowTextFont(const char16_t* text, int x, int y, int clear, int d, int c) override
    {
        platform::Guarded("plakora: ShowTextFont", [&] { inner_->ShowTextFont(text, x, y, clear, d, c); });
    }
    void SetResultEx(int table, int position, int value1, int value2, int value3, int value4, int value5, int value6, int value7) override
    {
        platform::Guarded("plakora: SetResultEx", [&] { inner_->SetResultEx(table, position, value1, value2, value3, value4, value5, value6, value7); });
    }
    // ReservedA and ReservedB are forwarded and guarded like the other operations.
    void ReservedA() override
    {
        platform::Guarded("plakora: ReservedA", [&] { inner_->ReservedA(); });
    }
    void SetResultText(int table, int position, int value1, int value2, int value3, int value4, int value5, int value6, int value7, const char16_t* text) override
    {
        platform::Guarded("plakora: SetResultText", [&] { inner_->SetResultText(table, position, value1, value2, value3, value4, value5, value6, value7, text); });
    }
    void ShowSideText(const char16_t* text, int x, int y, int clear, int side) override
    {
        platform::Guarded("plakora: ShowSideText", [&] { inner_->ShowSideText(text, x, y, clear, side); });
    }
    void ShowSideTextFont(const char16_t* text, int x, int y, int clear, int d, int c, int side) override
    {
        platform::Guarded("plakora: ShowSideTextFont", [&] { inner_->ShowSideTextFont(text, x, y, clear, d, c, side); });
    }
    // unused is passed on as given, not dropped.
    void ClearSide(int unused, int side) override
    {
        platform::Guarded("plakora: ClearSide", [&] { inner_->ClearSide(unused, side); });
    }
    void SignalStart() override
    {
        platform::Guarded("plakora: SignalStart", [&] { inner_->SignalStart(); });
    }
    void ShowTextFont2(const char16_t* text, int x, int y, int clear, int d, int c) override
    {
        platform::Guarded("plakora: ShowTextFont2", [&] { inner_->ShowTextFont2(text, x, y, clear, d, c); });
    }
    // The sender address pointer reaches Inner unchanged, and a null sender is not filtered here.
    void ProcessDatagram(const char16_t* text, const sockaddr_in* sender) override
    {
        platform::Guarded("plakora: ProcessDatagram", [&] { inner_->ProcessDatagram(text, sender); });
    }
    void ReservedB() override
    {
        platform::Guarded("plakora: ReservedB", [&] { inner_->ReservedB(); });
    }
    void ShowLogo() override
    {
        platform::Guarded("plakora: ShowLogo", [&] { inner_->ShowLogo(); });
    }
    // The network name and password pointers are forwarded as is, without being copied or
    // inspected.
    void SetWifi(const char16_t* network, const char16_t* password) override
    {
        platform::Guarded("plakora: SetWifi", [&] { inner_->SetWifi(network, password); });
    }
    void SendBoot() override
    {
        platform::Guarded("plakora: SendBoot", [&] { inner_->SendBoot(); });
    }
    void ShowRunTimeEx(int seconds, int number) override
    {
        platform::Guarded("plakora: ShowRunTimeEx", [&] { inner_->ShowRunTimeEx(seconds, number); });
    }
    void SetResultTexts(int table, int position, int value1, int value2, int value3, int value4, int value5, int value6, int value7, const char16_t* text1, const char16_t* text2) override
    {
        platform::Guarded("plakora: SetResultTexts", [&] { inner_->SetResultTexts(table, position, value1, value2, value3, value4, value5, value6, value7, text1, text2); });
    }

private:
    // This is the sole owner of the controller, which is destroyed with the wrapper; Controller()
    // lends only a reference.
    std::unique_ptr<Inner> inner_;
};

} // namespace plakora
