#pragma once
// What the preview window tests share: a printer registry that records print jobs instead of
// printing, a templates folder, and drawing routines that say what they drew.
#include <QComboBox>
#include <QStringList>
#include <string>
#include <vector>

#include "platform/gui/TPrinters.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "reports/ReportTemplate.h"
#include "support/temp_folder.h"

namespace previewtest {

struct PrintJob {
    QString printer;
    int copies = 0;
    QString title;
    int pages = 0;
};

// The machine's printers by name; printing records the job (or fails when told to).
class FakePrinters : public TPrinters {
public:
    FakePrinters(std::vector<UnicodeString> names, int current) : TPrinters(std::move(names)) { SetIndex(current); }
    bool Print(const TPrintPreview& preview) override
    {
        const UnicodeString name = Name(Index());
        jobs.push_back({QString::fromStdU16String(name), Copies(), QString::fromStdU16String(Title()), preview.PageCount()});
        return succeed;
    }
    std::vector<PrintJob> jobs;
    bool succeed = true;
};

inline QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// The reports folder for the test's lifetime, holding the named files (and folders, names ending
// in '/').
struct TemplatesFolder {
    explicit TemplatesFolder(std::initializer_list<std::string> entries)
    {
        reports::SetReportTemplatesFolder(folder.Path());
        for (const std::string& e : entries) {
            if (!e.empty() && e.back() == '/')
                platform::CreateDirectory(folder.File(e.substr(0, e.size() - 1)));
            else
                testsupport::WriteFileBytes(folder.File(e), "<report/>");
        }
    }
    ~TemplatesFolder() { reports::SetReportTemplatesFolder(std::string()); }
    // A template file, its texts in the code page of template files.
    void Write(const std::string& name, const std::string& utf8Xml) const
    {
        testsupport::WriteFileBytes(folder.File(name), platform::Utf8ToCp1251(utf8Xml));
    }
    TemplatesFolder(const TemplatesFolder&) = delete;
    TemplatesFolder& operator=(const TemplatesFolder&) = delete;
    const std::string& Path() const { return folder.Path(); }
    testsupport::TempFolder folder;
};

// A drawing routine that lays out `pages` pages, each with its label, and counts its calls.
struct LabelledDrawing {
    explicit LabelledDrawing(std::u16string label, int pages = 1) : label(std::move(label)), pages(pages) {}
    void operator()(TPrintPreview* preview)
    {
        ++calls;
        paperWidths.push_back(preview->PaperWidth());
        TPrintDocumentScope document(*preview);
        for (int p = 1; p <= pages; ++p) {
            if (p > 1) preview->NewPage();
            preview->Canvas()->TextOut(1000, 1000, label);
        }
    }
    std::u16string label;
    int pages;
    int calls = 0;
    std::vector<int> paperWidths;
};

// The texts drawn on a page of the preview, in drawing order.
inline std::vector<std::u16string> PageTexts(const TPrintPreview& preview, int page)
{
    std::vector<std::u16string> texts;
    if (page < 1 || page > preview.PageCount()) return texts;
    for (const TCanvasOp& op : preview.PageOps(page))
        if (!op.Text.empty()) texts.push_back(op.Text);
    return texts;
}

} // namespace previewtest
