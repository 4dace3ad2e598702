#pragma once
// Championship points by finishing place, kept in one points file shared by every event.
#include <cstdint>
#include <optional>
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

// What became of a new or changed scheme.
enum class TSchemeChange {
    Done,          // in the list and in the file
    NoIdLeft,      // a new scheme: every id is taken
    LineTooLong,   // its line would not reach the file's reader whole: nothing changed
    NotFound,      // no scheme has the id
};

class TPointsSchemas {
public:
    // Reads the points file of the data folder at once; an empty data folder means no points file.
    explicit TPointsSchemas(const AnsiString& dataFolder);
    TPointsSchemas(const TPointsSchemas&) = delete;
    TPointsSchemas& operator=(const TPointsSchemas&) = delete;

    void Load();
    void Save();

    // Anything but Done changes nothing, in the list or in the file.
    TSchemeChange AddScheme(const AnsiString& name, const std::vector<float>& points);
    TSchemeChange UpdateScheme(int32_t id, const AnsiString& name, const std::vector<float>& points);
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
    // A scheme as the file holds it: besides what was read, the text its values were read from,
    // kept for a line that our own form of the values would make too long to be read back.
    struct TStoredScheme {
        TPointsScheme scheme;
        std::vector<float> pointsAsRead;
        std::optional<std::string> pointsTextAsRead;
    };
    // The scheme's line in the file, without its LF.
    static std::string LineOf(const TStoredScheme& stored);

    const TPointsScheme* Find(int32_t id) const;
    // The id for a new scheme (NewRecordId from 1 up, above the last id); none when every one is taken.
    std::optional<int32_t> NewId() const;

    AnsiString dataFolder_;
    std::vector<TStoredScheme> schemes_;
    std::vector<std::string> keptLines_;   // lines of the file that could not be read, without their LF
    int32_t lastId_ = 0;
};
