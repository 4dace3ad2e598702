#pragma once
// A picture from a file; an empty path means the default logo, print_logo.bmp in the base folder.
#include <memory>
#include <string>

#include "controls/TPrintElement.h"

class TPrintPicture;

class TPrintImage : public TPrintElement {
public:
    TPrintImage();
    ~TPrintImage() override;

    // Sets imagePath and reads the picture; a file that is missing or cannot be read leaves the
    // picture as it was.
    void loadImage(const UnicodeString& path);
    void draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag) override;
    bool hasPicture() const;

    // The folder of the default logo (UTF-8); "." unless the program sets another.
    static void setBaseFolder(const std::string& folder);
    static std::string baseFolder();

    UnicodeString imagePath;

private:
    // Empty until a file is read: a layout without a logo holds no pixels at all.
    std::unique_ptr<TPrintPicture> bitmap_;
};
