#pragma once
// Championship points by finishing place, kept in one points file shared by every event.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/PointsToStr.h"
#include "platform/strings.h"

// One scheme: points[i] are the points for place i + 1.
struct TPointsScheme {
    int32_t id = 0;
    AnsiString name;
    std::vector<float> points;
};

class TPointsSchemas {
public:
    // Reads the points file of the data folder at once; an empty data folder means no points file.
    explicit TPointsSchemas(const AnsiString& dataFolder);
    TPointsSchemas(const TPointsSchemas&) = delete;
    TPointsSchemas& operator=(const TPointsSchemas&) = delete;

    void Load();
    void Save();

    // False, adding nothing, when no id is left above the last one.
    bool AddScheme(const AnsiString& name, const std::vector<float>& points);
    void UpdateScheme(int32_t id, const AnsiString& name, const std::vector<float>& points);
    void DeleteScheme(int32_t id);

    int GetCount() const { return static_cast<int>(schemes_.size()); }
    // Empty for an index outside the list.
    AnsiString GetSchemeName(int index) const;
    AnsiString GetPointsText(int index) const;
    // Pointers into the list: valid until the list next changes.
    TPointsScheme* GetScheme(int index);
    TPointsScheme* FindScheme(int32_t id);
    float GetPoints(int32_t schemeId, int placeIndex) const;

    int32_t GetLastId() const { return lastId_; }
    // Where the points file lives; empty when there is no data folder.
    std::string FilePath() const;

private:
    const TPointsScheme* Find(int32_t id) const;

    AnsiString dataFolder_;
    std::vector<TPointsScheme> schemes_;
    std::vector<std::string> keptLines_;   // lines of the file that could not be read, without their LF
    int32_t lastId_ = 0;
};
