#pragma once
// The scoreboard image window "Табло": a black-and-white picture loaded from a file, previewed at
// twice its size and sent to the scoreboards as a 1-bit image. The main window hands it the run
// window's scoreboard controller each time it shows it. GUI thread only.
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <vector>

#include "plakora/plakora.h"

class QFrame;

// A picture packed 1 bit a pixel, black = 1, rows from the top, each row starting on a byte and
// its first pixel in the highest bit; width and height as announced to the boards (multiples of 8).
struct TPackedPicture {
    int width = 0;
    int height = 0;
    size_t bytes = 0;   // width / 8 * height: what the boards read of the buffer
};

// Packs picture into buffer. The announced height is the picture's rounded up to a multiple of 8,
// cut (in whole blocks of 8 rows) to what the buffer holds; rows below the picture are zero, so the
// boards never read past the buffer or a stale row of an earlier picture. Nothing fits: all zero.
TPackedPicture PackPicture(const QImage& picture, std::vector<uint8_t>& buffer);

class TscoreboardCustom : public QDialog {
public:
    // The packing buffer's size, kept for the whole program.
    static constexpr size_t kBufferBytes = 0x100000;

    explicit TscoreboardCustom(QWidget* owner = nullptr);

    // "Загрузить": asks for a picture file; on OK loads it and draws it into the preview at twice its
    // size. Nothing is sent.
    void SpeedButton3Click();
    // "Показать": clears the boards and sends the picture.
    void SpeedButton1Click();
    // "Сбросить": clears the boards.
    void SpeedButton2Click();
    // What the main window's "Изображение" does: takes the controller (null without the scoreboard
    // library) and shows the window, not modal.
    void ShowWith(IDynplakora* controller);

    IDynplakora* scoreboard = nullptr;
    QFrame* shBackground;
    QLabel* iScoreboardImage;
    QPushButton* SpeedButton3;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    // The loaded picture (the hidden stretched image of the window).
    QImage iShadow;

private:
    std::vector<uint8_t> buffer_;
};
