// The Qt side of printing: the canvas on a QPainter, pictures, the printers with the built-in PDF
// printer, and a schedule printed to a PDF file that poppler reads back.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/stat.h>

// The engine and model headers first, then Qt.
#include "engine/TRun.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"

#include <QImage>
#include <QPainter>

#include "platform/gui/PrintPicture.h"
#include "platform/gui/dialogs.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/gui/TPrintPreview.h"
#include "platform/gui/TPrintPreviewView.h"
#include "platform/gui/TPrinters.h"
#include "platform/gui/TQtCanvas.h"
#include "support/qt/scripted_responder.h"
#include "support/fifo_wait.h"
#include "support/file_size_limit.h"
#include "support/shell_output.h"
#include "support/temp_folder.h"

namespace {

int CountDark(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    return dark;
}

QImage White(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(QtCanvas, DrawsTextOnlyInsideItsRectangle)
{
    QImage image = White(200, 100);
    {
        QPainter painter(&image);
        TQtCanvas canvas(painter, 96);
        canvas.Font.Name = u"DejaVu Sans";
        canvas.Font.Height = -20;
        canvas.TextRect(TRect{10, 10, 60, 40}, u"ЖЖЖЖЖЖЖЖЖЖЖЖ", tfLeft | tfSingleLine);
    }
    EXPECT_GT(CountDark(image, QRect(10, 10, 50, 30)), 20);
    EXPECT_EQ(CountDark(image, QRect(61, 0, 139, 100)), 0);   // clipped at the right edge
}

TEST(QtCanvas, LinesRectanglesAndBrushes)
{
    QImage image = White(100, 100);
    {
        QPainter painter(&image);
        TQtCanvas canvas(painter, 96);
        canvas.Brush.Color = 0x0000FF;   // red, 0x00BBGGRR
        canvas.FillRect({0, 0, 50, 50});
        canvas.Pen.Width = 3;
        canvas.MoveTo(60, 80);
        canvas.LineTo(95, 80);
    }
    EXPECT_EQ(QColor(image.pixel(25, 25)), QColor(255, 0, 0));
    EXPECT_LT(qGray(image.pixel(80, 80)), 50);
    EXPECT_EQ(QColor(image.pixel(80, 60)), QColor(Qt::white));
}

// A report row is one line high: the line must hold every glyph of the report font, accents,
// digits and descenders included, at any size a template may give, regular and bold. A cell that
// clips nothing draws what an unclipped text draws.
TEST(QtCanvas, ALineHoldsItsGlyphsAtEverySizeAndStyle)
{
    const UnicodeString text = u"ЁЙ0123456789ЩДрузу№";
    for (const char16_t* family : {u"Tahoma", u"Arial"})
        for (const int style : {0, static_cast<int>(fsBold)})
            for (const int size : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48}) {
                QImage clipped = White(4000, 400);
                QImage whole = White(4000, 400);
                for (QImage* image : {&clipped, &whole}) {
                    QPainter painter(image);
                    TQtCanvas canvas(painter, 300);   // a page at 300 dpi
                    canvas.Font.Name = family;
                    canvas.Font.Style = static_cast<TFontStyles>(style);
                    canvas.Font.SetSize(size);
                    const TRect cell{10, 20, 3990, 20 + canvas.TextHeight(text)};
                    const TTextFormat formats = tfLeft | tfSingleLine;
                    canvas.TextRect(cell, text, image == &whole ? formats | tfNoClip : formats);
                }
                int firstDiff = -1;
                for (int y = 0; y < whole.height() && firstDiff < 0; ++y)
                    for (int x = 0; x < whole.width(); ++x)
                        if (clipped.pixel(x, y) != whole.pixel(x, y)) { firstDiff = y; break; }
                EXPECT_EQ(clipped, whole) << firstDiff << " " << platform::Utf16ToUtf8(family) << (style ? " bold " : " ") << size
                                          << " pt: the line cuts its glyphs";
            }
}

// Bold headings read as bold, not as regular letters set wider apart: bold text carries clearly more
// ink than the same text in the regular style.
TEST(QtCanvas, BoldTextIsHeavierThanRegular)
{
    for (const char16_t* family : {u"Tahoma", u"Arial"}) {
        int ink[2] = {0, 0};
        for (const int bold : {0, 1}) {
            QImage image = White(1600, 200);
            {
                QPainter painter(&image);
                TQtCanvas canvas(painter, 300);
                canvas.Font.Name = family;
                canvas.Font.Style = bold ? fsBold : TFontStyles{0};
                canvas.Font.SetSize(14);
                canvas.TextRect(TRect{10, 10, 1590, 190}, u"Лучший круг Отставание", tfLeft | tfSingleLine);
            }
            ink[bold] = CountDark(image, image.rect());
        }
        EXPECT_GT(ink[1], ink[0] * 5 / 4) << platform::Utf16ToUtf8(family) << ": regular " << ink[0] << ", bold " << ink[1];
    }
}

TEST(QtCanvas, MeasuresWithTheFontAndLaysOutLikeTheRecordingCanvas)
{
    TFont font;
    font.Name = u"DejaVu Sans";
    font.Height = -353;
    const TQtTextMetrics metrics;
    EXPECT_GT(metrics.TextWidth(font, u"WWWW"), metrics.TextWidth(font, u"iiii"));
    EXPECT_GE(metrics.LineHeight(font), 353);
    EXPECT_GT(metrics.Ascent(font), 0);
}

TEST(PrintPicture, ReadsImageFilesAndKeepsItsPictureWhenAFileFails)
{
    testsupport::TempFolder folder;
    QImage blue(8, 4, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(QString::fromStdString(folder.File("logo.bmp")), "BMP"));
    std::ofstream(folder.File("broken.png")) << "not a picture";

    TPrintPicture picture;
    EXPECT_TRUE(picture.Empty());
    ASSERT_TRUE(picture.LoadFromFile(folder.File("logo.bmp")));
    EXPECT_EQ(picture.Width(), 8);
    EXPECT_FALSE(picture.LoadFromFile(folder.File("broken.png")));
    EXPECT_FALSE(picture.LoadFromFile(folder.File("missing.jpg")));
    // A FIFO named as the picture (a layout file may name any path) is no picture, and never waited on.
    ASSERT_EQ(::mkfifo(folder.File("pipe.bmp").c_str(), 0644), 0);
    bool loaded = true;
    EXPECT_TRUE(testsupport::ReturnsWithoutWaitingOn(folder.File("pipe.bmp"), [&] { loaded = picture.LoadFromFile(folder.File("pipe.bmp")); }));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(picture.Height(), 4);

    QImage image = White(40, 40);
    {
        QPainter painter(&image);
        TQtCanvas canvas(painter, 96);
        canvas.StretchDraw({10, 10, 30, 30}, picture);
    }
    EXPECT_EQ(QColor(image.pixel(20, 20)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::white));
}

TEST(Printers, TheBuiltInPdfPrinterComesAfterTheSystemsPrinters)
{
    TPrinters printers({u"Laser", u"Office"});
    ASSERT_EQ(printers.Count(), 3);
    EXPECT_EQ(printers.Index(), 0);
    EXPECT_TRUE(printers.IsPdf(2));
    EXPECT_NE(printers.Name(2).find(u"PDF"), UnicodeString::npos);
    EXPECT_FALSE(printers.SetIndex(3));
    EXPECT_TRUE(printers.SetIndex(2));
    const TPaperInfo paper = printers.Paper();
    EXPECT_EQ(paper.Width, 21000);
    EXPECT_EQ(paper.Height, 29700);
}

TEST(Printers, AMachineWithoutPrintersHasThePdfPrinter)
{
    TPrinters printers(std::vector<UnicodeString>{});
    ASSERT_EQ(printers.Count(), 1);
    EXPECT_EQ(printers.Index(), 0);
    EXPECT_TRUE(printers.IsPdf(0));
    EXPECT_EQ(printers.Paper().Width, 21000);
    TPrinters system;   // whatever this machine has, the PDF printer is there
    EXPECT_TRUE(system.IsPdf(system.Count() - 1));
    EXPECT_GE(system.Index(), 0);
}

class SchedulePdf : public ::testing::Test {
protected:
    std::unique_ptr<TSportEvent> MakeEvent()
    {
        auto event = std::make_unique<TSportEvent>("Event", folder.Path(), nullptr, folder.File("E1"));
        event->SetName(platform::Ansi("Кубок осени"));
        Dravik::TGroup* group = event->AddGroup(platform::Ansi("Картинг"));
        TRun* run = event->AddRun(group, platform::Ansi("Финал Б"));
        run->SetDate(platform::EncodeDate(2024, 9, 14));
        run->SetTime(platform::EncodeTime(9, 30, 0, 0));
        event->RebuildSchedule();
        return event;
    }

    testsupport::TempFolder folder;
    TPrintPreview preview{TQtTextMetrics::Instance()};
};

TEST_F(SchedulePdf, ThePdfPrinterWritesTheFileTheSaveDialogNames)
{
    auto event = MakeEvent();
    event->PrintSchedule(&preview);
    TPrinters printers({u"Laser"});
    printers.SetIndex(1);
    std::string suggested;
    const std::string pdf = folder.File("расписание.pdf");
    printers.AskPdfFileName = [&](std::string& name) {
        suggested = name;
        name = pdf;
        return true;
    };
    ASSERT_TRUE(printers.Print(preview));
    EXPECT_EQ(suggested, "Varnetik.pdf");

    const std::string info = testsupport::ShellOutput("pdfinfo '" + pdf + "'");
    EXPECT_EQ(testsupport::PdfInfoField(info, "Pages"), "1") << info;
    EXPECT_EQ(testsupport::PdfInfoField(info, "Page size"), "595 x 842 pts (A4)") << info;
    EXPECT_EQ(testsupport::PdfInfoField(info, "Title"), "Varnetik") << info;   // the job title
    const std::string text = testsupport::ShellOutput("pdftotext '" + pdf + "' -");
    for (const char* expected : {"Кубок осени", "Расписание", "09:30", "Финал Б", "Картинг"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(SchedulePdf, EveryPageReachesThePdfAndACancelledDialogWritesNothing)
{
    preview.SetOrientation(TPrinterOrientation::poLandscape);
    preview.BeginDoc();
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) preview.NewPage();
        preview.Canvas()->TextOut(2000, 2000, u"Страница " + platform::Utf8ToUtf16(std::to_string(page)));
    }
    preview.EndDoc();
    const std::string pdf = folder.File("three.pdf");
    ASSERT_TRUE(WritePreviewToPdf(preview, pdf, u"Varnetik"));
    const std::string info = testsupport::ShellOutput("pdfinfo '" + pdf + "'");
    EXPECT_EQ(testsupport::PdfInfoField(info, "Pages"), "3") << info;
    EXPECT_EQ(testsupport::PdfInfoField(info, "Page size"), "842 x 595 pts (A4)") << info;
    EXPECT_NE(testsupport::ShellOutput("pdftotext '" + pdf + "' -").find("Страница 3"), std::string::npos);

    // By default the PDF printer asks the save dialog through the responder seam.
    testsupport::ScriptedResponder responder;
    TPrinters printers(std::vector<UnicodeString>{});
    responder.Queue(IDCANCEL);
    EXPECT_FALSE(printers.Print(preview));
    const std::string chosen = folder.File("chosen.pdf");
    responder.Queue(IDOK, QString::fromStdString(chosen));
    EXPECT_TRUE(printers.Print(preview));
    ASSERT_EQ(responder.Asked().size(), 2u);
    EXPECT_EQ(responder.Asked()[1].Kind, gui::TDialogKind::SaveFile);
    EXPECT_TRUE(responder.Asked()[1].Value.endsWith(QStringLiteral("/Varnetik.pdf")));
    EXPECT_EQ(testsupport::PdfInfoField(testsupport::ShellOutput("pdfinfo '" + chosen + "'"), "Pages"), "3");
    printers.AskPdfFileName = nullptr;
    EXPECT_FALSE(printers.Print(preview));
    TPrintPreview empty;
    EXPECT_FALSE(WritePreviewToPdf(empty, folder.File("empty.pdf"), u"Varnetik"));
}

// A PDF is written as every whole file: one that cannot be written whole (the file size limit reached
// part way, as on a full disk) fails and leaves the file that was there; a name that is a link to a
// file is written through the link, which stays.
TEST_F(SchedulePdf, APdfThatCannotBeWrittenWholeLeavesTheOldFileAndALinkStays)
{
    preview.BeginDoc();
    for (int page = 1; page <= 4; ++page) {
        if (page > 1) preview.NewPage();
        for (int line = 0; line < 20; ++line)
            preview.Canvas()->TextOut(1000, 1000 + line * 400, u"Страница " + platform::Utf8ToUtf16(std::to_string(page * 100 + line)));
    }
    preview.EndDoc();
    const std::string pdf = folder.File("results.pdf");
    testsupport::WriteFileBytes(pdf, "old");
    {
        testsupport::TFileSizeLimit limit(4096);
        EXPECT_FALSE(WritePreviewToPdf(preview, pdf, u"Varnetik"));
    }
    EXPECT_EQ(testsupport::ReadFileBytes(pdf), "old");
    EXPECT_EQ(platform::ListEntries(folder.Path(), "results.pdf*"), std::vector<std::string>{"results.pdf"});

    const std::string link = folder.File("linked.pdf");
    ASSERT_EQ(::symlink(pdf.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WritePreviewToPdf(preview, link, u"Varnetik"));
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(testsupport::PdfInfoField(testsupport::ShellOutput("pdfinfo '" + pdf + "'"), "Pages"), "4");
}

// The PDF's save dialog opens in the documents folder that holds the data root, not in the working
// folder; once a file is saved, in the folder it went to.
TEST_F(SchedulePdf, ThePdfSaveDialogOpensInTheDocumentsFolderThenWhereTheLastWent)
{
    testsupport::TempDataRoot data;
    gui::ForgetDocumentFolder();
    auto event = MakeEvent();
    event->PrintSchedule(&preview);
    testsupport::ScriptedResponder responder;
    TPrinters printers(std::vector<UnicodeString>{});
    responder.Queue(IDCANCEL);
    EXPECT_FALSE(printers.Print(preview));
    const std::string chosen = folder.File("расписание.pdf");
    responder.Queue(IDOK, QString::fromStdString(chosen));
    EXPECT_TRUE(printers.Print(preview));
    responder.Queue(IDCANCEL);
    EXPECT_FALSE(printers.Print(preview));
    ASSERT_EQ(responder.Asked().size(), 3u);
    const QString documents = QString::fromStdString(data.Home() + "/Documents");
    EXPECT_EQ(responder.Asked()[0].Value, documents + QStringLiteral("/Varnetik.pdf"));
    EXPECT_EQ(responder.Asked()[1].Value, documents + QStringLiteral("/Varnetik.pdf"));   // a cancel changes nothing
    EXPECT_EQ(responder.Asked()[2].Value, QString::fromStdString(folder.File("Varnetik.pdf")));
    gui::ForgetDocumentFolder();
}

TEST_F(SchedulePdf, ThePreviewViewShowsTheCurrentPage)
{
    auto event = MakeEvent();
    TPrintPreviewView view(preview);
    view.resize(300, 400);
    event->PrintSchedule(&preview);
    const QImage shot = view.grab().toImage();
    // Paper white in the middle, the grey desk at the edge, and some ink on the page.
    EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(128, 128, 128));
    EXPECT_GT(CountDark(shot, QRect(20, 20, 260, 120)), 10);
}

} // namespace
