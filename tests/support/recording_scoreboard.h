/*
 * Stands in for a scoreboard controller. Each interface call becomes one text line built by Note
 * and appended to calls in the order made, holding its recorded int arguments and any text as
 * UTF-8 in quotes. GetModel returns the model given to the constructor, and SetImage also keeps a
 * copy of the image bytes. Calls picks out the recorded lines that start with a prefix, so a test
 * can compare one kind of call.
 */
#pragma once
// A scoreboard controller in the test's hands: the model it answers, and every call the run window
// makes, written out as a line ("SetResult(0,1,7,61000,0,1,0,0)"), so a test compares whole lists.
#include <string>
#include <vector>

#include "plakora/plakora.h"
#include "platform/strings.h"

class RecordingScoreboard final : public IDynplakora {
public:
    explicit RecordingScoreboard(int boardModel = 99) : model(boardModel) {}

    // SetOptions, SetResultEx, ClearSide and SetWifi record only their name, so a test can count
    // them but not check their arguments.
    void SetOptions(int, const char*, int) override { Note("SetOptions"); }
    void SetResult(int table, int position, int v1, int v2, int v3, int v4, int v5, int v6) override
    {
        Note("SetResult", {table, position, v1, v2, v3, v4, v5, v6});
    }
    void ResetResults(int mode) override { Note("ResetResults", {mode}); }
    void ShowResults(int force, int page) override { Note("ShowResults", {force, page}); }
    // The text follows the numbers: ShowText(u"GO", 3, 0, 1) records ShowText(3,0,1,"GO").
    void ShowText(const char16_t* text, int x, int y, int clear) override { Note("ShowText", {x, y, clear}, text); }
    void StartRun() override { Note("StartRun"); }
    void StopRun() override { Note("StopRun"); }
    void SetBrightness(int level) override { Note("SetBrightness", {level}); }
    void PauseTimer() override { Note("PauseTimer"); }
    void ResumeTimer() override { Note("ResumeTimer"); }
    void DisableScroll() override { Note("DisableScroll"); }
    void ScrollText(const char16_t* text, int x, int y) override { Note("ScrollText", {x, y}, text); }
    void ShowRunTime(int seconds) override { Note("ShowRunTime", {seconds}); }
    void SetImage(const void* bits, int width, int height, int x, int y) override
    {
        const auto* bytes = static_cast<const unsigned char*>(bits);
        // (width + 7) / 8 bytes for each of height rows, so the width is rounded up to a whole
        // byte. Width 10 and height 4 copy 2 × 4 = 8 bytes, replacing any earlier image.
        image.assign(bytes, bytes + (width + 7) / 8 * height);   // all the library may read
        Note("SetImage", {width, height, x, y});
    }
    void ShowCounter(int number) override { Note("ShowCounter", {number}); }
    void SetLaps(int done, int total) override { Note("SetLaps", {done, total}); }
    void StartTimer(int seconds) override { Note("StartTimer", {seconds}); }
    int GetModel() override { return model; }
    void ShowTextFont(const char16_t* text, int x, int y, int clear, int, int) override { Note("ShowTextFont", {x, y, clear}, text); }
    void SetResultEx(int, int, int, int, int, int, int, int, int) override { Note("SetResultEx"); }
    void ReservedA() override {}
    void SetResultText(int table, int position, int v1, int v2, int v3, int v4, int v5, int v6, int v7,
                       const char16_t* text) override
    {
        Note("SetResultText", {table, position, v1, v2, v3, v4, v5, v6, v7}, text);
    }
    // With no numbers, the line holds the text alone, as in ShowSideText("A").
    void ShowSideText(const char16_t* text, int, int, int, int) override { Note("ShowSideText", {}, text); }
    void ShowSideTextFont(const char16_t* text, int, int, int, int, int, int) override { Note("ShowSideTextFont", {}, text); }
    void ClearSide(int, int) override { Note("ClearSide"); }
    void SignalStart() override { Note("SignalStart"); }
    void ShowTextFont2(const char16_t* text, int, int, int, int, int) override { Note("ShowTextFont2", {}, text); }
    void ProcessDatagram(const char16_t*, const sockaddr_in*) override {}
    void ReservedB() override {}
    void ShowLogo() override { Note("ShowLogo"); }
    void SetWifi(const char16_t*, const char16_t*) override { Note("SetWifi"); }
    void SendBoot() override { Note("SendBoot"); }
    void ShowRunTimeEx(int seconds, int number) override { Note("ShowRunTimeEx", {seconds, number}); }
    void SetResultTexts(int table, int position, int, int, int, int, int, int, int, const char16_t* text1,
                        const char16_t*) override
    {
        // Only the table, the position and the first text are recorded; the seven numbers and the
        // second text are dropped.
        Note("SetResultTexts", {table, position}, text1);
    }

    // The calls whose line starts with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        // rfind from position 0 matches only at the start, so "SetResult" also matches
        // SetResultText and SetResultEx lines; "SetResult(" picks the one call.
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        return out;
    }

    // Public, so a test can set the model GetModel reports after construction.
    int model;
    // One line per recorded call, oldest first, read by tests directly.
    std::vector<std::string> calls;
    std::vector<unsigned char> image;

private:
    // Lines look like "SetLaps(2,5)" or "StartRun()".
    void Note(const char* name, std::initializer_list<int> values = {}, const char16_t* text = nullptr)
    {
        std::string line = std::string(name) + "(";
        bool first = true;
        for (int v : values) {
            line += (first ? "" : ",") + std::to_string(v);
            first = false;
        }
        // A comma comes before the text only when a number was written. The text is quoted but not
        // escaped.
        if (text) line += std::string(first ? "" : ",") + "\"" + platform::Utf16ToUtf8(text) + "\"";
        calls.push_back(line + ")");
    }
};
