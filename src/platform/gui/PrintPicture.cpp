#include "platform/gui/PrintPicture.h"

#include <unistd.h>

#include <QFile>
#include <QImageReader>

#include "platform/regularfile.h"

bool TPrintPicture::LoadFromFile(const std::string& path)
{
    // Opened as every file of ours is, so a FIFO named as the picture never holds the window.
    const int fd = platform::OpenRegularForReading(path);
    if (fd < 0) return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    QImageReader reader(&file);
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
