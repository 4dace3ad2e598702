#pragma once
// A controller whose exchange passes never run, so each board's queue stays as the operations left
// it. Boards come in as relayed announcements from 10.0.0.n, port 4000.
#include <arpa/inet.h>

#include <string>
#include <utility>
#include <vector>

#include "plakora/TDynplakora.h"
#include "platform/strings.h"
#include "support/recording_window.h"

namespace testsupport {

// Queue entries as (key, text).
using Queued = std::vector<std::pair<int, std::string>>;

class BoardFixture {
protected:
    // A board of model (and sub-model, when not 0) at 10.0.0.n.
    void AddBoard(int n, int model, int subModel = 0)
    {
        sockaddr_in sender{};
        sender.sin_family = AF_INET;
        sender.sin_addr.s_addr = htonl((10u << 24) | uint32_t(n));
        sender.sin_port = htons(4000);
        std::string text = "SCOREBOARD:" + std::to_string(model);
        if (subModel != 0)
            text += ":" + std::to_string(subModel);
        const std::u16string wide = platform::Utf8ToUtf16(text);
        controller.ProcessDatagram(wide.c_str(), &sender);
    }

    Queued QueueOf(size_t index)
    {
        Queued out;
        std::lock_guard lock(controller.Thread().Lock());
        for (const auto& command : controller.Thread().Boards().at(index)->Queue)
            out.emplace_back(command.Key, command.Text);
        return out;
    }

    platform::ManualClock clock;
    RecordingWindow window;
    plakora::TDynplakora controller{window.Handle(), {0, 0, 0}, clock, false};
};

// Text repeated, for the filler lines of a page.
inline std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// count blanks and CR LF: one empty line of a page.
inline std::string BlankLines(int width, int count)
{
    return Repeat(std::string(static_cast<size_t>(width), ' ') + "\r\n", count);
}

} // namespace testsupport
