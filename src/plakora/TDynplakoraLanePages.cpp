// Lane pages: boards that show one or two lanes side by side (drag racing, two-lane runs), read from
// rows 1 and 2 of table B. Time arithmetic runs in 64 bits, so no value from the program can wrap.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "plakora/PageText.h"
#include "plakora/ScoreboardCommands.h"
#include "plakora/TDynplakora.h"
#include "platform/cformat.h"
#include "platform/strings.h"

namespace plakora {

namespace {

// The name pages are bounded by the boards' 1024-byte text buffer.
constexpr size_t kNamePageLimit = 1024;

// Narrows a 64-bit result for a "%d" field.
int I(int64_t v)
{
    return static_cast<int>(v);
}

// A number left- or right-aligned in a field, or blanks when there is none.
std::string Number(int number, const char* format, int blanks)
{
    // Zero and negative numbers both show as blanks of the field's width, so the column keeps its
    // place.
    return number > 0 ? platform::Format(format, number) : Blanks(blanks);
}

// Seconds and milliseconds below 100 s, else seconds and hundredths.
std::string SecondsText(int64_t v)
{
    // Neither form rounds: 12345 gives "12.345", and 123456 gives "123.45" with the last
    // millisecond digit dropped.
    if (v < 100000)
        return platform::Format("%02d.%03d", I(v / 1000), I(v % 1000));
    return platform::Format("%03d.%02d", I(v / 1000), I((v % 1000) / 10));
}

// Minutes and milliseconds from one minute on, lowered to 99:59.999.
std::string MillisecondsClock(int64_t t)
{
    // Under a minute the text is seconds and milliseconds. The cap applies only from a minute on,
    // making 99:59.999 the longest text.
    if (t < 60000)
        return platform::Format("%02d.%03d", I(t / 1000), I(t % 1000));
    t = std::min<int64_t>(t, 5999999);
    return platform::Format("%d:%02d.%03d", I(t / 60000), I((t % 60000) / 1000), I(t % 1000));
}

// Minutes with hundredths below ten minutes, with tenths above.
std::string MinutesClock(int64_t t)
{
    // The choice is made on the rounded value. So 599996 ms, which would round to 10:00.00, goes
    // to the tenths form: 599996 + 50 = 600046 gives "10:00.0".
    if (t + 5 < 600000) {
        const int64_t u = t + 5;
        return platform::Format("%01d:%02d.%02d", I(u / 60000), I((u % 60000) / 1000), I((u % 1000) / 10));
    }
    const int64_t u = t + 50;
    return platform::Format("%02d:%02d.%01d", I(u / 60000), I((u % 60000) / 1000), I((u % 1000) / 100));
}

// Upper case of a CP1251 text: Latin and Cyrillic letters.
std::string UpperCase(std::string text)
{
    // Works one byte at a time and never changes the length, so field widths counted before the
    // call still hold.
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        unsigned char upper = b;
        if ((b >= 'a' && b <= 'z') || b >= 0xE0)
            upper = static_cast<unsigned char>(b - 0x20);
        else if (b >= 0x9A && b <= 0x9F && b != 0x9B)  // љ ... џ; 0x9B is a quotation mark
            upper = static_cast<unsigned char>(b - 0x10);
        else
            switch (b) {
            case 0x83: upper = 0x81; break;
            case 0x90: upper = 0x80; break;
            case 0xA2: upper = 0xA1; break;
            case 0xB3: upper = 0xB2; break;
            case 0xB4: upper = 0xA5; break;
            case 0xB8: upper = 0xA8; break;
            case 0xBA: upper = 0xAA; break;
            case 0xBC: upper = 0xA3; break;
            case 0xBE: upper = 0xBD; break;
            case 0xBF: upper = 0xAF; break;
            default: break;
            }
        c = static_cast<char>(upper);
    }
    return text;
}

// The words of a text split at blanks (and control bytes), as the boards' names are laid out.
std::vector<std::string> Words(const std::string& text)
{
    // Every byte up to 0x20 ends a word. Runs of such bytes yield no empty words, and an empty
    // text gives no words.
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= ' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// One lane as read from a row of table 1: number from Value1, rt from Value6, et from Value2, sp
// from Value3 and sixtyFoot from Value4. The texts are the name and the second line.
struct Lane {
    int number;
    int rt;
    int et;
    int sp;
    int sixtyFoot;
    std::string name;
    std::string second;
};

// Lane texts of a drag-race board: the fillers keep each column's width and its board byte.
struct LaneFillers {
    // time fills an empty RT or ET field and speed an empty SP field. The two 60-foot fillers
    // differ for the left and the right lane.
    const char* time;
    const char* speed;
    const char* sixtyLeft;
    const char* sixtyRight;
};

constexpr LaneFillers kFillers117{"  \x03   ", "   \x03 ", "  \x03   ", "  \x03  "};
// Model 148 differs from the default only in its 60-foot fillers. Model 150 uses the byte 0x04
// where the others use 0x03.
constexpr LaneFillers kFillers148{"  \x03   ", "   \x03 ", "   \x03  ", " \x03  "};
constexpr LaneFillers kFillers150{"  \x04   ", "   \x04 ", "  \x04   ", "  \x04  "};

std::string TimeOrFiller(int v, const char* filler)
{
    // Only positive values are printed; zero or negative ones give the filler.
    return v > 0 ? SecondsText(v) : std::string(filler);
}

std::string SpeedOrFiller(int v, const char* filler)
{
    // Speed is held in tenths: 1234 prints as "123.4".
    return v > 0 ? platform::Format("%03d.%01d", v / 10, v % 10) : std::string(filler);
}

std::string SixtyFootOrFiller(int v, const char* filler)
{
    // The 60-foot time is in milliseconds: 1234 prints as "01.234". RenderLanePage caps it at
    // 99999 before it gets here.
    return v > 0 ? platform::Format("%02d.%03d", v / 1000, v % 1000) : std::string(filler);
}

std::string CutToNamePage(std::string command)
{
    // The cut may fall anywhere in the text, including inside a line.
    if (command.size() > kNamePageLimit)
        command.resize(kNamePageLimit);
    return command;
}

} // namespace

// Each board of the model gets the text under its own key, kKeyPagesBase plus the counter; with a
// non-zero subModel the board must match that too. The counter advances per board, so successive
// boards get successive keys, and the loop runs under the thread's lock.
void TDynplakora::QueueCounted(int model, int subModel, const std::string& text, uint32_t& counter)
{
    std::lock_guard guard(thread_->Lock());
    for (auto& board : thread_->Boards()) {
        if (board->Model != model || (subModel != 0 && board->SubModel != subModel))
            continue;
        thread_->QueueCommand(text, static_cast<int>(static_cast<uint32_t>(kKeyPagesBase) + counter), *board);
        ++counter;
    }
}

// Two layouts from the same rows. The names page is used while neither lane has RT, ET or SP and
// at least one name is set; otherwise the times page.
void TDynplakora::RenderLanePage(int model, int leftRow, int rightRow, uint32_t& counter)
{
    auto lane = [&](int position) {
        const TScoreboardResult& row = Row(1, position);
        return Lane{row.Value1, row.Value6, row.Value2, row.Value3, std::min(row.Value4, 99999), row.Text1, row.Text2};
    };
    const Lane left = lane(leftRow);
    const Lane right = lane(rightRow);
    const bool is150 = model == 150;
    const LaneFillers& fillers = is150 ? kFillers150 : model == 148 ? kFillers148 : kFillers117;
    // Model 150 draws from the top in font 21; the other models start at y 3 in font 16.
    const int y = is150 ? 0 : 3;
    const int font = is150 ? 21 : 16;

    std::string text;
    if (left.rt == 0 && left.et == 0 && left.sp == 0 && right.rt == 0 && right.et == 0 && right.sp == 0 &&
        (!left.name.empty() || !right.name.empty())) {
        // Before the run: numbers, the two words of each name and the second texts.
        const std::vector<std::string> leftWords = Words(UpperCase(left.name));
        const std::vector<std::string> rightWords = Words(UpperCase(right.name));
        auto word = [](const std::vector<std::string>& words, size_t n) {
            return n < words.size() ? words[n] : std::string();
        };
        // Arranged in left-right pairs, so line n of the page takes args[2n] and args[2n+1]:
        // numbers, first words, second words, then the second texts.
        const std::string args[8] = {
            left.number > 0 ? platform::Format("%d", left.number) : " ",
            right.number > 0 ? platform::Format("%d", right.number) : " ",
            word(leftWords, 0), word(rightWords, 0), word(leftWords, 1), word(rightWords, 1),
            UpperCase(left.second), UpperCase(right.second)};
        // Grown as long as the texts need and cut to the boards' buffer, never overrun.
        const std::string gap = Blanks(is150 ? 14 : 10);
        const std::string column = is150 ? "\x80" "L  " : "\x80" "= ";
        // The command is built with an empty text and the lines are appended to it. CutToNamePage
        // therefore limits the command and the lines together.
        text = is150 ? TextOutClrFont(0, y, font, 11, "") : TextOutClr(0, y, font, "");
        for (int line = 0; line < 4; ++line)
            text += args[line * 2] + gap + column + args[line * 2 + 1] + gap + "\r\n";
        text += "\t\t\t\t\t\t\t";
        QueueCounted(model, 0, CutToNamePage(text), counter);
        return;
    }

    // Each label appears when either lane has a positive value. Otherwise it is blanks of the same
    // width, so the columns do not move.
    const bool anyRt = left.rt > 0 || right.rt > 0;
    const bool anyEt = left.et > 0 || right.et > 0;
    const bool anySp = left.sp > 0 || right.sp > 0;
    const bool anySixty = left.sixtyFoot > 0 || right.sixtyFoot > 0;
    const std::string numberLabel = (left.number > 0 || right.number > 0) ? "N" : " ";
    const std::string rtLabel = anyRt ? "RT" : "  ";
    const std::string etLabel = anyEt ? "ET" : "  ";
    const std::string spLabel = anySp ? "SP" : "  ";
    const std::string sixtyLabel = anySixty ? (is150 ? "60F" : "60FT") : "    ";

    // The left number is left-aligned and the right one right-aligned, which places both at the
    // outer edges.
    const std::string leftNumber = Number(left.number, "%-3d", 3);
    const std::string rightNumber = Number(right.number, "%3d", 3);
    const std::string leftRt = TimeOrFiller(left.rt, fillers.time);
    const std::string rightRt = TimeOrFiller(right.rt, fillers.time);
    // The four-line layout is chosen as soon as either lane has a non-zero ET or SP. This test
    // uses != 0 while the labels use > 0, so a negative value picks the layout but leaves its
    // label and field as filler.
    if (left.et != 0 || left.sp != 0 || right.et != 0 || right.sp != 0) {
        // Numbers, RT, ET and SP with their labels between the lanes.
        const char* format = is150 ? "%s\x80" "L%s\x80\x84" "%s\r\n%s\x80" "G%s\x80" "l%s\r\n%s\x80" "G%s\x80"
                                     "l%s\r\n%s\x80" "G%s\x80" "v%s\r\n"
                                   : "%s\x05     %s\x05     %s\r\n%s\x06  %s\x06  %s\r\n%s\x06  %s\x06  %s\r\n"
                                     "%s\x06   %s\x05   %s\r\n";
        // The twelve %s fields go line by line as left value, label, right value.
        text = platform::Format(format, leftNumber.c_str(), numberLabel.c_str(), rightNumber.c_str(), leftRt.c_str(),
                                rtLabel.c_str(), rightRt.c_str(), TimeOrFiller(left.et, fillers.time).c_str(),
                                etLabel.c_str(), TimeOrFiller(right.et, fillers.time).c_str(),
                                SpeedOrFiller(left.sp, fillers.speed).c_str(), spLabel.c_str(),
                                SpeedOrFiller(right.sp, fillers.speed).c_str());
    } else {
        // Before ET and SP: numbers, RT and the 60-foot time, and an empty fourth line.
        const char* format = is150 ? "%s\x80" "L%s\x80\x84" "%s\r\n%s\x80" "G%s\x80" "l%s\r\n%s\x80" "B%s\x80"
                                     "l%s\r\n\t\t\t\t\t\t\t\t \r\n"
                                   : "%s\x05     %s\x05     %s\r\n%s\x06  %s\x06  %s\r\n%s\x06 %s\x06 %s\r\n";
        // Nine fields: the numbers, the RT times and the 60-foot times with their labels.
        text = platform::Format(format, leftNumber.c_str(), numberLabel.c_str(), rightNumber.c_str(), leftRt.c_str(),
                                rtLabel.c_str(), rightRt.c_str(),
                                SixtyFootOrFiller(left.sixtyFoot, fillers.sixtyLeft).c_str(), sixtyLabel.c_str(),
                                SixtyFootOrFiller(right.sixtyFoot, fillers.sixtyRight).c_str());
        // Only the other models get the blank fourth line here; model 150's format already ends
        // with a fourth line of its own.
        if (!is150)
            text += Blanks(33) + "\r\n";
    }
    // Each board of the model gets the page under the next key of that model's counter.
    QueueCounted(model, 0, TextOutClr(0, y, font, text), counter);
}

// Models 117 and 135 share the layout and the key counter.
void TDynplakora::RenderModel117(int, int, int model) { RenderLanePage(model, 1, 2, keyCounter117_); }
// This board shows the second row on the left.
void TDynplakora::RenderModel148(int, int, int model) { RenderLanePage(model, 2, 1, keyCounter148_); }
// Each lane model advances a counter of its own, so their keys run independently.
void TDynplakora::RenderModel150(int, int, int model) { RenderLanePage(model, 1, 2, keyCounter150_); }

// One lane per side: page 0 is side 1 with row 1, page 1 side 2 with row 2.
void TDynplakora::RenderModel114(int, int page, int model)
{
    // Pages 0 to 99 map to sides 1 to 100 and rows 1 to 100.
    if (page < 0 || page > 99)
        return;  // no such side: it would read rows outside table B
    const TScoreboardResult& row = Row(1, page + 1);
    const int number = row.Value1;
    const int rt = row.Value6;
    const int et = row.Value2;
    const int sp = row.Value3;
    std::string text;
    // A zero number blanks all four lines. A negative number prints the "N" label followed by
    // blanks instead of a value.
    if (number == 0) {
        text = Blanks(20) + "\r\n" + Blanks(20) + "\r\n" + Blanks(20) + "\r\n" + Blanks(20);
    } else {
        text = (number < 0 ? "N" + Blanks(20) : platform::Format("N    \t%3d", number)) + "\r\n";
        text += (rt > 0 ? platform::Format("RT \x06" "%2d.%03d", rt / 1000, rt % 1000) : Blanks(20)) + "\r\n";
        // ET under 100 s prints with milliseconds. From 100 s on it prints with truncated
        // hundredths: 123456 gives "123.45".
        if (et <= 0)
            text += Blanks(20);
        else if (et < 100000)
            text += platform::Format("ET \x06" "%2d.%03d", et / 1000, et % 1000);
        else
            text += platform::Format("ET \x06" "%3d.%2d", et / 1000, (et % 1000) / 10);
        text += "\r\n";
        // Speed is in tenths: 1234 gives "123.4". A non-positive speed leaves the line blank.
        text += (sp > 0 ? platform::Format("SP  \x06" "%3d.%d", sp / 10, sp % 10) : Blanks(20)) + "\r\n";
    }
    // Sent to side page + 1, under the key of this page.
    QueueToModel(model, SideTextOut(page + 1, 0, 3, 16, text), PageKey(page));
}

void TDynplakora::RenderModel118(int, int page, int model)
{
    const TScoreboardResult& lane1 = Row(1, 1);
    const TScoreboardResult& lane2 = Row(1, 2);
    // Pages up to 1 show both lanes' ET and speed, page 2 their numbers, and any higher page lane
    // 1's ET alone in a larger text. Each kind of page uses a different key.
    if (page <= 1) {
        auto time = [](int t) { return t > 0 ? SecondsText(t) : std::string("  \x03   "); };
        auto speed = [](int s) { return s > 0 ? platform::Format("%03d.%01d", s / 10, s % 10) : std::string("   \x03 "); };
        const std::string text = time(lane1.Value2) + "     \x01" + time(lane2.Value2) + "\r\n" + speed(lane1.Value3) +
                                 "       \x01" + speed(lane2.Value3);
        QueueToModel(model, TextOutFont(0, 0, 9, 1, text), PageKey(page));
    } else if (page == 2) {
        const std::string text = Number(lane1.Value1, "%-4d", 4) + "     \x06" + Number(lane2.Value1, "%4d", 4);
        QueueToModel(model, TextOut2(0, 3, 16, text), kKeyPagesBase + 2);
    } else {
        // Lane 1's time alone, big.
        const int64_t t = lane1.Value2;
        std::string text;
        // There is no zero test, so zero shows as "00.000". From a minute on the time rounds to
        // tenths: 75432 gives 75482, so "1:15.4".
        if (t < 60000) {
            text = platform::Format("%02d.%03d   ", I(t / 1000), I(t % 1000));
        } else {
            const int64_t u = t + 50;
            text = platform::Format("%d:%02d.%d   ", I(u / 60000), I((u % 60000) / 1000), I((u % 1000) / 100));
        }
        QueueToModel(model, TextOutFont(32, 0, 16, 1, text), kKeyPagesBase);
    }
}

void TDynplakora::RenderModel124(int, int page, int model)
{
    const TScoreboardResult& lane1 = Row(1, 1);
    const TScoreboardResult& lane2 = Row(1, 2);
    if (page <= 1) {
        // Non-positive times show the filler. Others go through MinutesClock, so they always
        // include minutes.
        auto time = [](int t) { return t <= 0 ? std::string("  \x03  \x03 ") : MinutesClock(t); };
        QueueToModel(model, TextOut(0, 3, 9, time(lane1.Value2) + "  \x01" + time(lane2.Value2)), PageKey(page));
    } else {
        const std::string text = Number(lane1.Value1, "%-3d", 3) + "  \x06     " + Number(lane2.Value1, "%3d", 3);
        QueueToModel(model, TextOut2(0, 3, 16, text), PageKey(page));
    }
}

void TDynplakora::RenderModel132(int, int page, int model)
{
    const TScoreboardResult& lane1 = Row(1, 1);
    const TScoreboardResult& lane2 = Row(1, 2);
    const std::string number1 = Number(lane1.Value1, "%-3d", 3);
    std::string text;
    // A negative page shows lane 1 alone. The character after 0x80 depends on whether the clock is
    // under a minute, under ten minutes or longer, following the length of the clock text.
    if (page < 0) {
        // Lane 1 alone in milliseconds; the column moves left as the time grows.
        const int t = lane1.Value2;
        const char column = t < 60000 ? ';' : t < 600000 ? '6' : '*';
        text = TextOut(0, 3, 9, number1 + Blanks(17) + "\x80" + column + MillisecondsClock(t));
    } else if (page <= 1) {
        // Under a minute a time shows milliseconds; from a minute on it takes MinutesClock's
        // hundredths or tenths. Non-positive times give blanks of the given width: 7 on the left,
        // 9 on the right.
        auto time = [](int t, int blanks) {
            if (t <= 0)
                return Blanks(blanks);
            if (t < 60000)
                return platform::Format("%02d.%03d", t / 1000, t % 1000);
            return MinutesClock(t);
        };
        // Lane 2's column character changes only at one minute.
        const char column = lane2.Value2 >= 60000 ? '8' : ';';
        text = TextOut(0, 3, 9, time(lane1.Value2, 7) + "     \x80" + column + time(lane2.Value2, 9));
    } else {
        text = TextOut2(0, 3, 16, number1 + "  \x06     " + Number(lane2.Value1, "%3d", 3));
    }
    QueueToModel(model, text, PageKey(page));
}

void TDynplakora::RenderModel134(int, int page, int model)
{
    std::string text;
    // Page 2 shows lane 1's number alone. Every page is sent under kKeyPage.
    if (page == 2) {
        text = TextOut(24, 11, 16, platform::Format("%d", Row(1, 1).Value1));
    } else {
        std::string lines;
        for (int lane : {1, 2}) {
            const TScoreboardResult& row = Row(1, lane);
            // A lane with no positive number is a blank line. Otherwise it shows the number, the
            // byte 0x03 and the time in model 134's style, which blanks a zero time.
            lines += row.Value1 <= 0 ? Blanks(20)
                                     : platform::Format("%2d\x03" "%s", row.Value1, FormatModelTime(row.Value2, 134).c_str());
            lines += "\r\n";
        }
        text = TextOut(0, 3, 16, lines);
    }
    QueueToModel(model, text, kKeyPage);
}

// Models 142 and 153: one lane, or two when rows 1 and 2 are both filled.
void TDynplakora::RenderLanePair(int page, int model)
{
    const TScoreboardResult& lane1 = Row(1, 1);
    const TScoreboardResult& lane2 = Row(1, 2);
    const bool is142 = model == 142;
    // Both lanes are shown only when rows 1 and 2 both have a non-zero Position; otherwise lane 1
    // is shown alone.
    if (lane1.Position != 0 && lane2.Position != 0) {
        const std::string number1 = Number(lane1.Value1, "%-3d", 3);
        if (page == 2) {
            const std::string number2 = Number(lane2.Value1, "%3d", 3);
            QueueToModel(model,
                         is142 ? TextOutClr(0, 0, 16, number1 + "\x80" "D" + number2)
                               : TextOut(0, 0, 24, "\x81\x03    " + number1 + "      \r\n    " + number2 + "      "),
                         kKeyPagesBase + 2);
            return;
        }
        if (is142) {
            // Model 142: zero gives ten blanks and under a minute shows milliseconds. From a
            // minute on hundredths are rounded and capped at 99:59.99: 61234 gives 61239,
            // "1:01.23". The second lane gets a leading byte and wider minutes.
            auto time = [](int64_t t, bool second) {
                if (t == 0)
                    return Blanks(10);
                if (t < 60000)
                    return platform::Format(second ? " \x03" "%02d.%03d" : "%02d.%03d", I(t / 1000), I(t % 1000));
                const int64_t u = std::min<int64_t>(t + 5, 5999999);
                return platform::Format(second ? "%2d:%02d.%02d" : "%d:%02d.%02d", I(u / 60000), I((u % 60000) / 1000),
                                        I((u % 1000) / 10));
            };
            QueueToModel(model, TextOutClrFont(0, 3, 16, 3, time(lane1.Value2, false) + "\x80" "1" + time(lane2.Value2, true)),
                         PageKey(page));
        } else {
            // Model 153 keeps milliseconds up to ten minutes and rounds to hundredths from there,
            // with no cap.
            auto time = [](int64_t t) {
                if (t == 0)
                    return Blanks(10);
                if (t < 60000)
                    return platform::Format(" \x06" "%02d.%03d", I(t / 1000), I(t % 1000));
                if (t < 600000)
                    return platform::Format("%d:%02d.%03d", I(t / 60000), I((t % 60000) / 1000), I(t % 1000));
                const int64_t u = t + 5;
                return platform::Format("%02d:%02d.%02d", I(u / 60000), I((u % 60000) / 1000), I((u % 1000) / 10));
            };
            // The byte after 0x81 marks a lane: 1 when its flag is clear, 2 when set.
            auto mark = [](const TScoreboardResult& row) { return std::string(1, row.Value7 == 0 ? '\x01' : '\x02'); };
            // Here the second number is left-aligned, unlike on page 2.
            const std::string number2 = Number(lane2.Value1, "%-3d", 3);
            QueueToModel(model,
                         TextOut(0, 0, 24, "\x81\x07" + number1 + "\x81" + mark(lane1) + time(lane1.Value2) +
                                               "\r\n\x81\x07" + number2 + "\x81" + mark(lane2) + time(lane2.Value2)),
                         PageKey(page));
        }
        return;
    }

    // One lane: lane 1.
    const std::string number = Number(lane1.Value1, "%-3d", 3);
    const int64_t t = lane1.Value2;
    std::string time;
    // A negative page prints the millisecond clock whatever the value, so zero shows as "00.000".
    // The other pages blank a non-positive time.
    if (page < 0) {
        time = MillisecondsClock(t);
    } else if (t <= 0) {
        time = Blanks(7);
    } else if (t < 60000) {
        time = std::string(" ") + (is142 ? '\x04' : '\x06') + platform::Format("%02d.%03d", I(t / 1000), I(t % 1000));
    } else if (t < 600000) {
        time = platform::Format("%d:%02d.%03d", I(t / 60000), I((t % 60000) / 1000), I(t % 1000));
    } else {
        const int64_t u = t + 5;
        time = platform::Format("%02d:%02d.%02d", I(u / 60000), I((u % 60000) / 1000), I((u % 1000) / 10));
    }
    std::string command;
    // Page 2 and above shows only the number. Model 142 and the negative page draw one line; model
    // 153's other pages repeat the same number and time on both lines.
    if (page >= 2)
        command = is142 ? TextOut2(0, 0, 16, "    " + number + "      ")
                        : TextOut(0, 0, 24, "\x81\x03    " + number + "      \r\n    " + number + "      ");
    else if (is142 || page < 0)
        command = TextOutClr(0, 0, is142 ? 9 : 24, number + time);
    else
        command = TextOut(0, 0, 24, "\x81\x07" + number + "\x81\x02" + time + "\r\n\x81\x07" + number + "\x81\x02" + time);
    QueueToModel(model, command, PageKey(page));
}

void TDynplakora::RenderModel142(int, int page, int model) { RenderLanePair(page, model); }
void TDynplakora::RenderModel153(int, int page, int model) { RenderLanePair(page, model); }

// One board per lane: the board's sub-model (1 or 2) chooses the lane.
void TDynplakora::RenderModel149(int, int, int model, int subModel)
{
    // Other sub-models have no lane and are left unchanged.
    if (subModel != 1 && subModel != 2)
        return;
    const TScoreboardResult& lane1 = Row(1, 1);
    const TScoreboardResult& lane2 = Row(1, 2);
    const TScoreboardResult& lane = subModel == 1 ? lane1 : lane2;
    std::string text;
    // Three phases. Before the run, while no lane has RT, ET or SP, only start numbers are shown;
    // then, while ET and SP are still zero, the reaction time; after that ET.
    if (lane1.Value6 == 0 && lane1.Value2 == 0 && lane1.Value3 == 0 && lane2.Value6 == 0 && lane2.Value2 == 0 &&
        lane2.Value3 == 0 && (lane1.Value1 > 0 || lane2.Value1 > 0)) {
        // The blank widths differ by sub-model: 6 for lane 1 and 5 for lane 2.
        text = lane.Value1 > 0 ? platform::Format(" %3d  ", lane.Value1) : Blanks(subModel == 1 ? 6 : 5);
    } else if (lane1.Value2 == 0 && lane1.Value3 == 0 && lane2.Value2 == 0 && lane2.Value3 == 0) {
        // The reaction time is signed: -1234 ms prints "-1.234", and 1234 prints " 1.234" with a
        // blank in place of the sign.
        const int64_t r = lane.Value6;
        if (r == 0)
            text = Blanks(7);
        else if (r < 0)
            text = platform::Format("-%d.%03d", I(-r / 1000), I(-r % 1000));
        else
            text = platform::Format(" %d.%03d", I(r / 1000), I(r % 1000));
    } else {
        const int t = lane.Value2;
        text = t <= 0 ? Blanks(7) : platform::Format("%2d.%03d", t / 1000, t % 1000);
    }
    // Both sub-models share the one model 149 counter, which advances for each board reached.
    QueueCounted(model, subModel, TextOut(0, 0, 32, text), keyCounter149_);
}

} // namespace plakora
