/*
 * Holds the "Табло" window, which previews a loaded picture and sends it to the scoreboards as a
 * 1-bit image. "Загрузить" stores the unscaled picture in iShadow and draws it into the preview.
 * "Показать" clears the boards, then PackPicture turns iShadow into the buffer allocated once in
 * the constructor, and the boards get that buffer with the packed size. ShowWith must hand the
 * window its controller before the board buttons do anything, since both return early while it is
 * null.
 */
#include "timing/Fscoreboardcustom.h"

#include <QFont>
#include <QFrame>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/PrintPicture.h"

namespace {

constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 256;
constexpr int kWindowWidth = 436;
constexpr int kWindowHeight = 272;
constexpr int kMargin = 6;
constexpr int kButtonsLeft = kMargin + kPreviewWidth + 4 + kMargin;

// Rounds up to the next multiple of 8, e.g. 100 becomes 104 and 96 stays 96.
size_t RoundUp8(size_t n) { return (n + 7) / 8 * 8; }

} // namespace

// Worked example with the 0x100000-byte buffer and a 100 x 50 picture: rowBytes is 13, fittingRows
// is 80656, height is 56, and rows 50 to 55 stay zero from the fill. The result is width 104 and
// 728 bytes. Any pixel whose RGB is 0 sets its bit, so pixel 9 of a row sets 0x40 in that row's
// byte 1.
TPackedPicture PackPicture(const QImage& picture, std::vector<uint8_t>& buffer)
{
    TPackedPicture packed;
    // The whole buffer is zeroed on every call, even when nothing is packed.
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    if (picture.isNull() || buffer.empty()) return packed;
    const size_t width = static_cast<size_t>(picture.width());
    const size_t rowBytes = RoundUp8(width) / 8;
    // Whole blocks of 8 rows that the buffer holds.
    const size_t fittingRows = buffer.size() / rowBytes / 8 * 8;
    const size_t height = std::min(RoundUp8(static_cast<size_t>(picture.height())), fittingRows);
    if (height == 0) return packed;
    const size_t pictureRows = std::min(height, static_cast<size_t>(picture.height()));
    // Converting first lets every row be read as 32-bit QRgb whatever the file's format.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (size_t y = 0; y < pictureRows; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(static_cast<int>(y)));
        uint8_t* out = buffer.data() + y * rowBytes;
        for (size_t x = 0; x < width; ++x)
            if ((line[x] & 0xFFFFFFu) == 0) out[x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
    }
    packed.width = static_cast<int>(rowBytes * 8);
    packed.height = static_cast<int>(height);
    packed.bytes = rowBytes * height;
    return packed;
}

// Every widget is placed by fixed coordinates. The buttons start at x 336 and are 94 wide, and
// they sit 36 apart.
TscoreboardCustom::TscoreboardCustom(QWidget* owner) : QDialog(owner), buffer_(kBufferBytes)
{
    setObjectName(QStringLiteral("scoreboardCustom"));
    setWindowTitle(QStringLiteral("Табло"));
    setFixedSize(kWindowWidth, kWindowHeight);
    setFont(QFont(QStringLiteral("Tahoma"), 8));   // the main window's font; a dialog does not inherit it
    shBackground = new QFrame(this);
    shBackground->setGeometry(kMargin, kMargin, kPreviewWidth + 4, kPreviewHeight + 4);
    shBackground->setFrameShape(QFrame::Box);
    shBackground->setStyleSheet(QStringLiteral("background-color: black;"));
    iScoreboardImage = new QLabel(shBackground);
    // The 2-pixel inset keeps the frame's border visible around the label.
    iScoreboardImage->setGeometry(2, 2, kPreviewWidth, kPreviewHeight);
    QPixmap blank(kPreviewWidth, kPreviewHeight);
    blank.fill(Qt::black);
    iScoreboardImage->setPixmap(blank);
    const auto button = [this](QPushButton*& b, const char* caption, int y, std::function<void()> click) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        // Right of the preview's frame, inside the window.
        b->setGeometry(kButtonsLeft, y, kWindowWidth - kButtonsLeft - kMargin, 28);
        gui::OnClick(b, std::move(click));
    };
    button(SpeedButton3, "Загрузить", 8, [this] { SpeedButton3Click(); });
    button(SpeedButton1, "Показать", 44, [this] { SpeedButton1Click(); });
    button(SpeedButton2, "Сбросить", 80, [this] { SpeedButton2Click(); });
}

void TscoreboardCustom::SpeedButton3Click()
{
    QString fileName;
    // Returns quietly when the user cancels; fileName is used only after OK.
    if (!gui::OpenFileDialog(this, QString(), QStringLiteral("BMP изображение|*.bmp"), fileName)) return;
    TPrintPicture loaded;
    if (!loaded.LoadFromFile(fileName.toStdString()))
        throw std::runtime_error(("Не удалось загрузить изображение " + fileName).toStdString());
    const QImage picture = loaded.Image();
    iShadow = picture;
    // Draws over the current preview without clearing it, at twice the picture's size from the
    // top-left corner.
    QPixmap preview = iScoreboardImage->pixmap();
    QPainter painter(&preview);
    painter.drawImage(QRect(0, 0, picture.width() * 2, picture.height() * 2), picture);
    painter.end();
    iScoreboardImage->setPixmap(preview);
}

void TscoreboardCustom::SpeedButton1Click()
{
    if (!scoreboard) return;
    // The boards are cleared first, so a picture that packs to nothing leaves them blank.
    scoreboard->ResetResults(1);
    const TPackedPicture packed = PackPicture(iShadow, buffer_);
    if (packed.bytes == 0) return;
    scoreboard->SetImage(buffer_.data(), packed.width, packed.height, 0, 0);
}

void TscoreboardCustom::SpeedButton2Click()
{
    if (scoreboard) scoreboard->ResetResults(1);
}

void TscoreboardCustom::ShowWith(IDynplakora* controller)
{
    scoreboard = controller;
    // raise brings the window to the front when it is already open.
    show();
    raise();
}
