#pragma once
// What the report tests share: templates written into a temporary templates folder, a preview with
// the fixed text metrics, and the drawn operations of a page read back as plain records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/TPrintPreview.h"
#include "platform/strings.h"
#include "reports/ReportTemplate.h"
#include "support/temp_folder.h"

namespace reporttest {

// One line of 10 pt with the fixed metrics (hundredths of a millimetre), and its character width.
inline constexpr int kLine10 = 353;
inline constexpr int kChar10 = 177;

// A drawn text: TextRect or TextOut (then only the rectangle's corner is set).
struct DrawnText {
    std::string text;   // UTF-8
    TRect rect;
    TTextFormat formats = 0;
    bool bold = false;
    int fontSize = 0;
    bool textOut = false;
};

inline std::vector<DrawnText> Texts(const std::vector<TCanvasOp>& ops)
{
    std::vector<DrawnText> texts;
    for (const TCanvasOp& op : ops) {
        if (op.Kind == TCanvasOpKind::TextRect)
            texts.push_back({platform::Utf16ToUtf8(op.Text), op.Rect, op.Formats, (op.Font.Style & fsBold) != 0,
                             op.Font.Size(), false});
        else if (op.Kind == TCanvasOpKind::TextOut)
            texts.push_back({platform::Utf16ToUtf8(op.Text), TRect{op.From.X, op.From.Y, op.From.X, op.From.Y}, 0,
                             (op.Font.Style & fsBold) != 0, op.Font.Size(), true});
    }
    return texts;
}

inline std::vector<TCanvasOp> OfKind(const std::vector<TCanvasOp>& ops, TCanvasOpKind kind)
{
    std::vector<TCanvasOp> found;
    for (const TCanvasOp& op : ops)
        if (op.Kind == kind) found.push_back(op);
    return found;
}

// The first drawn text that equals text; fails the test when there is none.
inline DrawnText FindText(const std::vector<DrawnText>& texts, const std::string& text)
{
    for (const DrawnText& t : texts)
        if (t.text == text) return t;
    ADD_FAILURE() << "no text \"" << text << "\"";
    return {};
}

inline int CountText(const std::vector<DrawnText>& texts, const std::string& text)
{
    int n = 0;
    for (const DrawnText& t : texts) n += t.text == text;
    return n;
}

// Points the templates folder at a temporary folder for the test's lifetime. Texts of templates are
// written as the UTF-8 of the test converted to CP1251, as template files are.
class TemplateFolder {
public:
    TemplateFolder() { reports::SetReportTemplatesFolder(folder.Path()); }
    ~TemplateFolder() { reports::SetReportTemplatesFolder(std::string()); }
    TemplateFolder(const TemplateFolder&) = delete;
    TemplateFolder& operator=(const TemplateFolder&) = delete;

    void Write(const std::string& name, const std::string& utf8Xml) const
    {
        testsupport::WriteFileBytes(folder.File(name), platform::Utf8ToCp1251(utf8Xml));
    }
    testsupport::TempFolder folder;
};

} // namespace reporttest
