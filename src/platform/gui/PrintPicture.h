#pragma once
// A picture read through Qt's image readers (BMP, PNG, JPEG and the other formats Qt knows).
#include <string>

#include <QImage>

#include "platform/gui/TCanvas.h"

class TPrintPicture : public TGraphic {
public:
    TPrintPicture() = default;
    explicit TPrintPicture(QImage image) : image_(std::move(image)) {}

    // Reads the file (UTF-8 path); on failure the picture keeps what it held and false comes back.
    bool LoadFromFile(const std::string& path);
    const QImage& Image() const { return image_; }

    bool Empty() const override { return image_.isNull(); }
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    std::shared_ptr<const TGraphic> Share() const override;

private:
    QImage image_;
};
