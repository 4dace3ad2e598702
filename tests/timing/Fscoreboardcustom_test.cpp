// The scoreboard image window: the 1-bit packing of a picture, the buffer it fits in, and the three
// buttons on a recording controller, with a picture file chosen through the responder seam.
#include "timing/Fscoreboardcustom.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include "support/recording_scoreboard.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/temp_folder.h"

namespace {

using Calls = std::vector<std::string>;

// A white picture with black pixels where asked.
QImage Picture(int width, int height, std::initializer_list<QPoint> black = {})
{
    // RGB32 with a white fill, so only the listed pixels are pure black and every other pixel is
    // clearly not black.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (const QPoint& p : black) picture.setPixel(p, qRgb(0, 0, 0));
    return picture;
}

TEST(PackPicture, TwentyByTenPacksIntoThreeBytesARowAnnouncedAs24By16)
{
    // The buffer starts at 0xAA so that any byte the packer failed to write would show up among
    // the expected zeros.
    std::vector<uint8_t> buffer(TscoreboardCustom::kBufferBytes, 0xAA);
    QImage picture = Picture(20, 10, {{0, 0}, {19, 0}, {8, 9}, {3, 4}});
    picture.setPixel(5, 5, qRgb(1, 0, 0));   // nearly black is not black
    const TPackedPicture packed = PackPicture(picture, buffer);
    // Width 20 rounds up to 24, so each row is 3 bytes; height 10 rounds up to 16; 3 × 16 = 48
    // bytes.
    EXPECT_EQ(packed.width, 24);
    EXPECT_EQ(packed.height, 16);
    EXPECT_EQ(packed.bytes, 48u);
    std::vector<uint8_t> expected(48, 0);
    expected[0] = 0x80;            // pixel 0, the highest bit
    // Pixel 19 is bit 19 − 16 = 3 from the top of byte 2, so 0x80 >> 3 = 0x10.
    expected[2] = 0x10;            // pixel 19: the last byte holds pixels 16..19 and four zero bits
    expected[4 * 3] = 0x10;        // row 4, pixel 3
    expected[9 * 3 + 1] = 0x80;    // row 9, pixel 8
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 48), expected)
        << "rows 10 to 15 are zero, whatever the buffer held";
}

struct FitCase {
    const char* name;
    size_t bufferBytes;
    int width, height;
    int announcedWidth, announcedHeight;
};

class PackPictureFits : public testing::TestWithParam<FitCase> {};

// The packed size must equal announced width / 8 × announced height and must never exceed the
// buffer.
TEST_P(PackPictureFits, TheAnnouncedSizeIsWhatTheBufferHolds)
{
    const FitCase& c = GetParam();
    std::vector<uint8_t> buffer(c.bufferBytes);
    const TPackedPicture packed = PackPicture(Picture(c.width, c.height, {{0, 0}}), buffer);
    EXPECT_EQ(packed.width, c.announcedWidth);
    EXPECT_EQ(packed.height, c.announcedHeight);
    EXPECT_EQ(packed.bytes, static_cast<size_t>(c.announcedWidth / 8 * c.announcedHeight));
    EXPECT_LE(packed.bytes, buffer.size());
}

// With a 30-byte buffer, one 8-row block of 3-byte rows is 24 bytes, so the height is cut to 8. A
// 20-byte buffer holds no block, and a 64-pixel row of 8 bytes does not fit 4 bytes. A 1024-wide
// picture has 128-byte rows, and the program buffer is expected to hold 8192 of them, 1048576
// bytes.
INSTANTIATE_TEST_SUITE_P(Cases, PackPictureFits,
                         testing::Values(FitCase{"Fits", 1024, 20, 10, 24, 16}, FitCase{"ExactMultiples", 1024, 16, 8, 16, 8},
                                         FitCase{"CutToWholeBlocksOfRows", 30, 20, 10, 24, 8},
                                         FitCase{"NotOneBlockFits", 20, 20, 10, 0, 0},
                                         FitCase{"WiderThanTheWholeBuffer", 4, 64, 8, 0, 0},
                                         FitCase{"ProgramBufferCutsATallPicture", TscoreboardCustom::kBufferBytes, 1024, 9000,
                                                 1024, 8192}),
                         [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

class ScoreboardImageWindow : public testing::Test {
protected:
    // Points the window at the recording board, so every command a button sends is kept in
    // board.calls.
    ScoreboardImageWindow() { window.scoreboard = &board; }
    // Writes the picture as a BMP file and loads it with "Загрузить", the file chosen in the dialog.
    void Load(const QImage& picture)
    {
        // The picture is saved as a real BMP and the file dialog is scripted to answer OK with its
        // path, so the load follows the same path as a user's choice. The ASSERT only returns from
        // this helper.
        const QString path = QString::fromStdString(folder.Path() + "/board.bmp");
        ASSERT_TRUE(picture.save(path, "BMP"));
        responder.Queue(IDOK, path);
        window.SpeedButton3->click();
    }

    // The responder is declared before the window, so it exists for the window's whole life and
    // answers every dialog the window opens.
    testsupport::ScriptedResponder responder;
    testsupport::TempFolder folder;
    RecordingScoreboard board;
    TscoreboardCustom window;
};

TEST_F(ScoreboardImageWindow, LoadShowsThePictureAtTwiceItsSizeAndSendsNothing)
{
    EXPECT_EQ(window.windowTitle(), "Табло");
    Load(Picture(20, 10, {{0, 0}, {19, 9}}));
    // Loading asks exactly one dialog, the file chooser, and sends nothing to the board.
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Filter, "BMP изображение|*.bmp");
    EXPECT_TRUE(board.calls.empty());
    const QImage preview = window.iScoreboardImage->pixmap().toImage();
    // Each picture pixel becomes a 2 x 2 block in the preview, so pixel (0, 0) covers (0..1, 0..1)
    // and pixel (19, 9) covers (38..39, 18..19).
    EXPECT_EQ(preview.pixel(1, 1), qRgb(0, 0, 0)) << "pixel (0, 0) covers 2 x 2";
    EXPECT_EQ(preview.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(preview.pixel(39, 19), qRgb(0, 0, 0)) << "the last pixel at (38..39, 18..19)";
    EXPECT_EQ(preview.pixel(40, 20), qRgb(0, 0, 0)) << "beyond the picture the preview stays as it was";
    testsupport::SaveScreen(&window, QStringLiteral("scoreboard_image"));
}

TEST_F(ScoreboardImageWindow, ItsButtonsShowTheirWholeCaptionsInTheMainWindowsFont)
{
    window.show();
    testsupport::ShownWindow::Settle();
    EXPECT_EQ(window.size(), QSize(436, 272));   // the design size, fixed
    EXPECT_EQ(window.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(window.font().pointSize(), 8);
    // Lists each caption that does not fit in its widget in the window's font; an empty list means
    // every button caption is shown whole.
    const QStringList cut = testsupport::CutCaptions(&window);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    window.hide();
}

TEST_F(ScoreboardImageWindow, ShowClearsTheBoardsAndSendsThePackedPicture)
{
    Load(Picture(20, 10, {{0, 0}, {19, 0}}));
    window.SpeedButton1->click();
    // Show first resets the results and then sends the 24 x 16 packed picture; pixel (0, 0) gives
    // 0x80 in byte 0 and pixel (19, 0) gives 0x10 in byte 2.
    EXPECT_EQ(board.calls, (Calls{"ResetResults(1)", "SetImage(24,16,0,0)"}));
    ASSERT_EQ(board.image.size(), 48u);
    EXPECT_EQ(board.image[0], 0x80);
    EXPECT_EQ(board.image[2], 0x10);

    board.calls.clear();
    // The second button only resets the results and sends no picture.
    window.SpeedButton2->click();
    EXPECT_EQ(board.calls, Calls{"ResetResults(1)"});
}

TEST_F(ScoreboardImageWindow, ASmallerPictureAfterALargerOneLeavesNoStaleRows)
{
    // A fully black 24 x 16 picture sets every bit of the 48 bytes first. A white 20 x 10 picture
    // packs to the same 48 bytes, so all zeros show the padding bits and rows are rewritten and
    // not left from before.
    QImage black(24, 16, QImage::Format_RGB32);
    black.fill(Qt::black);
    Load(black);
    window.SpeedButton1->click();
    Load(Picture(20, 10));
    board.calls.clear();
    window.SpeedButton1->click();
    ASSERT_EQ(board.image.size(), 48u);
    EXPECT_EQ(board.image, std::vector<unsigned char>(48, 0));
}

TEST_F(ScoreboardImageWindow, WithoutAControllerTheButtonsDoNothing)
{
    // With no controller, the clicks must reach no board; ShowWith then hands the board over and
    // shows the window, after which a click reaches it.
    window.scoreboard = nullptr;
    Load(Picture(8, 8, {{0, 0}}));
    window.SpeedButton1->click();
    window.SpeedButton2->click();
    EXPECT_TRUE(board.calls.empty());
    window.ShowWith(&board);
    EXPECT_TRUE(window.isVisible());
    window.SpeedButton2->click();
    EXPECT_EQ(board.calls, Calls{"ResetResults(1)"}) << "the controller the main window hands over";
}

TEST_F(ScoreboardImageWindow, AFileThatIsNoPictureIsReportedAndTheWindowStaysAsItWas)
{
    Load(Picture(8, 8, {{0, 0}}));
    const QString path = QString::fromStdString(folder.Path() + "/broken.bmp");
    testsupport::WriteFileBytes(folder.Path() + "/broken.bmp", "not a picture");
    // The broken file is chosen and the error box is answered with OK; the three questions are the
    // earlier load's file dialog, this file dialog and the error box.
    responder.Queue(IDOK, path);
    responder.Queue(IDOK);
    window.SpeedButton3->click();
    ASSERT_EQ(responder.Asked().size(), 3u);
    EXPECT_EQ(responder.Asked()[2].Kind, gui::TDialogKind::MessageBox);
    EXPECT_EQ(gui::IconOf(responder.Asked()[2].Flags), static_cast<uint32_t>(MB_ICONERROR));
    window.SpeedButton1->click();
    // The 8 x 8 picture packs to 1 byte per row × 8 rows = 8 bytes, with pixel (0, 0) as 0x80, so
    // the failed load left the earlier picture in place.
    ASSERT_EQ(board.image.size(), 8u) << "the earlier picture is still the one sent";
    EXPECT_EQ(board.image[0], 0x80);
}

} // namespace
