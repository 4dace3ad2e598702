#pragma once
// A temporary folder for one test, removed with everything in it afterwards.
// TempDataRoot also points HOME and XDG_CONFIG_HOME at it and creates Documents, so the data root
// of the program is <folder>/Documents/Varnetik.
#include <string>

namespace testsupport {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class TempDataRoot {
public:
    TempDataRoot();
    ~TempDataRoot();
    const std::string& Home() const { return folder_.Path(); }
    // <home>/Documents/Varnetik, created.
    const std::string& Root() const { return root_; }

private:
    TempFolder folder_;
    std::string root_;
    std::string oldHome_, oldConfig_;
    bool hadHome_ = false, hadConfig_ = false;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

} // namespace testsupport
