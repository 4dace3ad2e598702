// The print layout file: scrambled "Key:value" lines, CR LF on disk.
#include <string>
#include <string_view>

#include "controls/Printconstructor.h"
#include "controls/TPrintHeader.h"
#include "controls/TPrintImage.h"
#include "controls/TPrintRaceCompetitors.h"
#include "controls/TPrintRaceResults.h"
#include "controls/TPrintRunResults.h"
#include "controls/TPrintText.h"
#include "controls/TPrintTopResults.h"
#include "platform/cformat.h"
#include "platform/datetime.h"
#include "platform/gui/TCanvas.h"
#include "platform/linereading.h"
#include "platform/textfile.h"

namespace {

// The scramble maps no byte a line holds (printable ASCII, the upper half of the code page) to
// NUL, CR, LF or the text-mode end-of-file byte.
constexpr unsigned char kMask = 0x53;
constexpr unsigned char kAddend = 0xBD;

// The writer's line buffer holds 2047 characters, the reader's 2046 with the line end: a line of
// at most 2045 characters comes back whole.
constexpr size_t kWriteBuffer = 2048;
constexpr size_t kReadBuffer = 2047;
constexpr size_t kLongestLine = 2045;

// XORs each byte with kMask, then adds kAddend with byte wrap-around.
void Scramble(std::string& line)
{
    // The length is measured again after each byte: a byte that becomes NUL ends the line.
    for (size_t i = 0; i < line.size() && line[i] != '\0'; ++i)
        line[i] = static_cast<char>((static_cast<unsigned char>(line[i]) ^ kMask) + kAddend);
    line.resize(line.find('\0') == std::string::npos ? line.size() : line.find('\0'));
}

// Undoes Scramble in reverse order: subtract kAddend, then XOR with kMask.
void Unscramble(std::string& line)
{
    for (size_t i = 0; i < line.size() && line[i] != '\0'; ++i)
        line[i] = static_cast<char>(static_cast<unsigned char>(static_cast<unsigned char>(line[i]) - kAddend) ^ kMask);
    line.resize(line.find('\0') == std::string::npos ? line.size() : line.find('\0'));
}

// Converts the text to CP1251 and writes each byte as two upper-case digits after "0x". For
// example "AB" gives "0x4142". room counts digits, so room 2037 keeps at most 1018 bytes.
std::string Hex(const UnicodeString& text, size_t room)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string bytes = platform::Utf16ToCp1251(text);
    if (bytes.size() > room / 2) bytes.resize(room / 2);   // whole bytes only, so the line reads back
    std::string out = "0x";
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Gives -1 for any character that is not a hex digit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "0x" and byte pairs (a last single digit a byte of its own); any other text is taken as it stands.
UnicodeString DecodeText(std::string_view rest)
{
    // Text without the "0x" prefix is read as plain CP1251.
    if (rest.substr(0, 2) != "0x") return platform::Cp1251ToUtf16(rest);
    std::string bytes;
    // "0x4A5" reads as byte 0x4A, then 5 as a last byte of its own.
    for (size_t i = 2; i < rest.size(); i += 2) {
        const int hi = HexDigit(rest[i]);
        const int lo = i + 1 < rest.size() ? HexDigit(rest[i + 1]) : 0;
        if (hi < 0 || lo < 0)
            throw EConvertError("'0x" + std::string(rest.substr(i, 2)) + "' is not a valid integer value");
        bytes += static_cast<char>(i + 1 < rest.size() ? hi * 16 + lo : hi);
    }
    return platform::Cp1251ToUtf16(bytes);
}

// What follows the key (the caller has matched it).
std::string_view Rest(std::string_view line, std::string_view key) { return line.substr(key.size()); }

// "%s" after the key: some word follows (blanks skipped).
bool WordAfter(std::string_view line, std::string_view key, std::string& word)
{
    // The key must open the line. A key followed only by blanks gives false, so the line matches
    // no branch and changes nothing.
    if (!platform::StartsWithKeyword(line, key)) return false;
    const std::string_view rest = Rest(line, key);
    const size_t begin = rest.find_first_not_of(" \t\n\v\f\r");
    if (begin == std::string_view::npos) return false;
    const size_t end = rest.find_first_of(" \t\n\v\f\r", begin);
    word = std::string(rest.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    return true;
}

} // namespace

// Every line is built in memory first and the file is written only by Save. Each element is
// written as its PrintElement line, then Position and Size, then its own keys; the loader needs
// that order. UpdatedFromDB must come before any header text.
void TPrintConstructor::saveToFile(const UnicodeString& fileName)
{
    platform::TextWriter file;
    auto writeLine = [&file](std::string line) {
        // Lines are cut to the buffer before scrambling.
        if (line.size() > kWriteBuffer - 1) line.resize(kWriteBuffer - 1);
        Scramble(line);
        file.Write(line);
        file.Write("\n");
    };
    writeLine(platform::Format("UpdatedFromDB:%d", UpdatedFromDB));
    writeLine(platform::Format("PrintOrientation:%d", orientation_));
    for (const auto& owned : elements_) {
        const TPrintElement* e = owned.get();
        writeLine("PrintElement:" + platform::Utf16ToCp1251(e->typeName));
        writeLine(platform::Format("Position:%d,%d", e->x, e->y));
        writeLine(platform::Format("Size:%d,%d", e->width, e->height));
        if (const auto* image = dynamic_cast<const TPrintImage*>(e)) {
            std::string path = platform::Utf16ToCp1251(image->imagePath);
            // Leaves room for the key and both quotes, so a path keeps at most 2033 bytes.
            const size_t room = kLongestLine - std::string_view("ImagePath:\"\"").size();
            if (path.size() > room) path.resize(room);
            writeLine("ImagePath:\"" + path + "\"");
        } else if (const auto* text = dynamic_cast<const TPrintText*>(e)) {
            // 8 is "Value:" plus "0x"; 11, 12 and 13 below are the other keys plus "0x". Each line
            // then stays within kLongestLine.
            writeLine("Value:" + Hex(text->value, kLongestLine - 8));
            writeLine(platform::Format("FontSize:%d", text->fontSize));
        } else if (const auto* header = dynamic_cast<const TPrintHeader*>(e)) {
            writeLine("LeftText:" + Hex(header->leftText, kLongestLine - 11));
            writeLine("RightText:" + Hex(header->rightText, kLongestLine - 12));
            writeLine("CenterText:" + Hex(header->centerText, kLongestLine - 13));
        } else if (const auto* top = dynamic_cast<const TPrintTopResults*>(e)) {
            writeLine(platform::Format("TopCount:%d", top->topCount));
        } else if (const auto* run = dynamic_cast<const TPrintRunResults*>(e)) {
            writeLine(platform::Format("ColCount:%d", run->colCount));
            writeLine(platform::Format("LapsPerPage:%d", run->lapsPerPage));
        } else if (const auto* list = dynamic_cast<const TPrintRaceCompetitors*>(e)) {
            writeLine(platform::Format("RaceCompetitorsPerPage:%d", list->raceCompetitorsPerPage));
        } else if (const auto* table = dynamic_cast<const TPrintRaceResults*>(e)) {
            writeLine(platform::Format("RaceResultsPerPage:%d", table->raceResultsPerPage));
        }
    }
    // After a failed save modified_ stays set.
    if (!file.Save(platform::Utf16ToUtf8(fileName))) return;
    modified_ = 0;
}

void TPrintConstructor::loadFromFile(const UnicodeString& fileName)
{
    platform::TextReader file;
    if (!file.Open(platform::Utf16ToUtf8(fileName))) return;
    // Elements are cleared only once the file is open.
    clearElements();
    UpdatedFromDB = 0;
    // Property lines go to this element; until a known PrintElement line is read they are ignored.
    TPrintElement* current = nullptr;

    std::string line;
    // A line longer than the reader's buffer is skipped whole: its pieces would read as lines.
    while (platform::ReadFittingLine(file, line, kReadBuffer)) {
        if (!line.empty() && line.back() == '\n') line.pop_back();   // a last line without LF keeps its bytes
        Unscramble(line);
        std::string word;
        int32_t a = 0;
        int32_t b = 0;
        // Scan returns the number of fields read.
        if (platform::Scan(line, "UpdatedFromDB:%d", a) == 1) {
            UpdatedFromDB = a;
        } else if (platform::Scan(line, "PrintOrientation:%d", a) == 1) {
            orientation_ = a;
            setOrientation(a);
        } else if (WordAfter(line, "PrintElement:", word)) {
            const UnicodeString name = platform::Cp1251ToUtf16(word);
            // An unknown type name appends nothing.
            if (std::unique_ptr<TPrintElement> created = createElement(name)) {
                current = append(std::move(created), name);
                // After loading, these point to the last element of that name.
                if (name == u"printTopResults") topResults_ = static_cast<TPrintTopResults*>(current);
                if (name == u"printRunResults") runResults_ = static_cast<TPrintRunResults*>(current);
            }
        } else if (platform::Scan(line, "Position:%d,%d", a, b) == 2) {
            if (current) {
                current->x = HeldLength(a);
                current->y = HeldLength(b);
            }
        } else if (platform::Scan(line, "Size:%d,%d", a, b) == 2) {
            if (current) {
                current->width = HeldLength(a);
                current->height = HeldLength(b);
            }
        } else if (WordAfter(line, "ImagePath:", word)) {
            // The path lies between 'ImagePath:"' and the line's last character; a shorter line has none.
            constexpr size_t opening = 11;
            if (auto* image = dynamic_cast<TPrintImage*>(current); image && line.size() > opening)
                image->loadImage(platform::Cp1251ToUtf16(std::string_view(line).substr(opening, line.size() - opening - 1)));
        } else if (WordAfter(line, "Value:", word)) {
            // The value is everything after the key, blanks included, not just the first word.
            if (auto* text = dynamic_cast<TPrintText*>(current)) text->value = DecodeText(Rest(line, "Value:"));
        } else if (platform::Scan(line, "FontSize:%d", a) == 1) {
            if (auto* text = dynamic_cast<TPrintText*>(current)) text->fontSize = HeldWithin(a, TFont::kLargestSize);
        } else if (WordAfter(line, "LeftText:", word)) {
            if (auto* header = dynamic_cast<TPrintHeader*>(current)) {
                const UnicodeString decoded = DecodeText(Rest(line, "LeftText:"));
                // The file's header text is kept only when the file's UpdatedFromDB was set.
                // Otherwise the header gets the text this object already holds.
                if (UpdatedFromDB) headerLeft_ = decoded;
                header->leftText = headerLeft_;
            }
        } else if (WordAfter(line, "RightText:", word)) {
            if (auto* header = dynamic_cast<TPrintHeader*>(current)) {
                const UnicodeString decoded = DecodeText(Rest(line, "RightText:"));
                if (UpdatedFromDB) headerRight_ = decoded;
                header->rightText = headerRight_;
            }
        } else if (WordAfter(line, "CenterText:", word)) {
            if (auto* header = dynamic_cast<TPrintHeader*>(current)) header->centerText = DecodeText(Rest(line, "CenterText:"));
        } else if (platform::Scan(line, "TopCount:%d", a) == 1 || platform::Scan(line, "ColCount:%d", a) == 1) {
            // Either key fills whichever of the two types the current element is.
            if (auto* top = dynamic_cast<TPrintTopResults*>(current)) top->topCount = a;
            else if (auto* run = dynamic_cast<TPrintRunResults*>(current)) run->colCount = a;
        } else if (platform::Scan(line, "LapsPerPage:%d", a) == 1) {
            if (auto* run = dynamic_cast<TPrintRunResults*>(current)) run->lapsPerPage = a;
        } else if (platform::Scan(line, "RaceCompetitorsPerPage:%d", a) == 1 ||
                   platform::Scan(line, "RaceResultsPerPage:%d", a) == 1) {
            if (auto* list = dynamic_cast<TPrintRaceCompetitors*>(current)) list->raceCompetitorsPerPage = a;
            else if (auto* table = dynamic_cast<TPrintRaceResults*>(current)) table->raceResultsPerPage = a;
        }
    }
    // Not reached when DecodeText throws EConvertError.
    modified_ = 0;
}
