#include "platform/gui/PrintPicture.h"

#include <QImageReader>

bool TPrintPicture::LoadFromFile(const std::string& path)
{
    QImageReader reader(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return false;
    image_ = std::move(image);
    return true;
}

std::shared_ptr<const TGraphic> TPrintPicture::Share() const
{
    return std::make_shared<const TPrintPicture>(image_);   // QImage shares its pixels until one side writes
}
