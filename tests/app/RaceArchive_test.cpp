#include "app/RaceArchive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "race_archives.h"
#include "support/temp_folder.h"

using namespace std::string_literals;
using racearchives::Entry;
using racearchives::kFolder;
using racearchives::ReadZip;
using racearchives::Snapshot;
using racearchives::ZipBytes;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

namespace {

// The files of an event folder as the program leaves them: text with NULs and CR LF in the code page,
// a hits file, the header-only file of a carry-over, a hidden file.
const std::vector<std::pair<std::string, std::string>> kEventFiles = {
    {"default.evt", "EVENT:\xCA\xF3\xE1\xEE\xEA\0\r\nGROUPID:1\r\nENDEVENT\r\n"s},
    {"default.reg", "FREECOMPETITOR:1,\xCF\xE8\xEB\xEE\xF2\0\r\n"s},
    {"0000000a.run", std::string("\x00\x01\x02\xFF\r\n\n\r", 8)},
    {"default.tmp", "EVENT:header only\0\r\n"s},
    {".hidden", "travels too"},
};

// A data folder with the events folder inside, as the program has it.
class Archives : public ::testing::Test {
protected:
    Archives()
    {
        platform::ForceDirectories(Events());
        platform::ForceDirectories(Source());
        for (const auto& [name, bytes] : kEventFiles) WriteFileBytes(Source() + "/" + name, bytes);
    }
    std::string Data() const { return root.Path() + "/Data"; }
    std::string Events() const { return Data() + "/Events"; }
    std::string Source() const { return elsewhere.Path() + "/" + kFolder; }
    std::string Target() const { return Events() + "/" + kFolder; }
    std::string Archive() const { return elsewhere.File("race.qr"); }

    TempFolder root;
    TempFolder elsewhere;   // the other PC
};

TEST_F(Archives, ExportHoldsTheFolderEntryThenEveryFileUnderABackslash)
{
    ASSERT_FALSE(app::ExportRaceArchive(Source(), Archive()));
    const std::vector<Entry> entries = ReadZip(Archive());
    ASSERT_EQ(entries.size(), kEventFiles.size() + 1);
    EXPECT_EQ(entries[0].name, kFolder + "/"s);
    std::map<std::string, std::string> files;
    for (size_t i = 1; i < entries.size(); ++i) files[entries[i].name] = entries[i].data;
    for (const auto& [name, bytes] : kEventFiles) EXPECT_EQ(files[kFolder + "\\"s + name], bytes) << name;
}

TEST_F(Archives, RoundTripGivesTheSameFolderNameAndByteIdenticalFiles)
{
    ASSERT_FALSE(app::ExportRaceArchive(Source() + "/", Archive())) << "a trailing '/' names the same folder";
    app::TRaceArchiveImport import;
    ASSERT_FALSE(import.Open(Archive()));
    EXPECT_EQ(import.FolderName(), kFolder);
    ASSERT_FALSE(import.Unpack(Data()));
    ASSERT_FALSE(import.Place(Target()));
    EXPECT_EQ(Snapshot(Target()), Snapshot(Source()));
    EXPECT_EQ(Snapshot(Data()).size(), Snapshot(Target()).size() + 2) << "only the events folder and the event folder besides";
    EXPECT_TRUE(import.UnpackedFolder().empty());
}

TEST_F(Archives, ExportReplacesAnArchiveOfTheSameName)
{
    WriteFileBytes(Archive(), ZipBytes({{"{OLD}/", ""}, {"{OLD}\\old.evt", "old"}}));
    ASSERT_FALSE(app::ExportRaceArchive(Source(), Archive()));
    EXPECT_EQ(ReadZip(Archive())[0].name, kFolder + "/"s);
    EXPECT_EQ(ReadZip(Archive()).size(), kEventFiles.size() + 1);
}

TEST_F(Archives, FailedExportSaysSoAndLeavesAnExistingArchive)
{
    EXPECT_EQ(app::ExportRaceArchive(Source(), elsewhere.File("missing/race.qr")).problem, app::TArchiveProblem::CannotCreateArchive);
    EXPECT_EQ(app::ExportRaceArchive(elsewhere.File("gone"), Archive()).problem, app::TArchiveProblem::NoEventFolder);
    EXPECT_FALSE(platform::FileExists(Archive()));
    // libzip writes the archive only when it is closed: a folder nobody may create files in fails there.
    EXPECT_EQ(app::ExportRaceArchive(Source(), "/proc/varnetik-race.qr").problem, app::TArchiveProblem::CannotCreateArchive);

    // An archive already there stays whole when the new one cannot be written (a file of the folder
    // that cannot be read; root reads any file, so this part needs another user).
    WriteFileBytes(Archive(), "the old archive");
    ::chmod((Source() + "/default.reg").c_str(), 0);
    if (::access((Source() + "/default.reg").c_str(), R_OK) != 0) {
        EXPECT_EQ(app::ExportRaceArchive(Source(), Archive()).problem, app::TArchiveProblem::CannotCreateArchive);
        EXPECT_EQ(ReadFileBytes(Archive()), "the old archive");
    }
}

TEST_F(Archives, ImportOverAnExistingFolderReplacesItsFilesAndKeepsTheOthers)
{
    platform::ForceDirectories(Target() + "/notes");
    WriteFileBytes(Target() + "/default.evt", "EVENT:old");
    WriteFileBytes(Target() + "/00000002.run", "own hits");
    WriteFileBytes(Target() + "/notes/n.txt", "kept");
    ASSERT_FALSE(app::ExportRaceArchive(Source(), Archive()));

    app::TRaceArchiveImport import;
    ASSERT_FALSE(import.Open(Archive()));
    ASSERT_FALSE(import.Unpack(Data()));
    ASSERT_FALSE(import.Place(Target()));
    auto expected = Snapshot(Source());
    expected["00000002.run"] = "own hits";
    expected["notes/"] = "";
    expected["notes/n.txt"] = "kept";
    EXPECT_EQ(Snapshot(Target()), expected);
    EXPECT_EQ(Snapshot(Data()).size(), expected.size() + 2) << "no temporary folder is left";
}

TEST_F(Archives, PlaceThatFailsLeavesTheTargetAndRemovesTheUnpackedFolderLater)
{
    WriteFileBytes(Target(), "a plain file where the folder would go");
    ASSERT_FALSE(app::ExportRaceArchive(Source(), Archive()));
    std::string staging;
    {
        app::TRaceArchiveImport import;
        ASSERT_FALSE(import.Open(Archive()));
        ASSERT_FALSE(import.Unpack(Data()));
        staging = import.UnpackedFolder();
        EXPECT_EQ(Snapshot(staging), Snapshot(Source()));
        EXPECT_EQ(import.Place(Target()).problem, app::TArchiveProblem::CannotWrite);
        EXPECT_EQ(ReadFileBytes(Target()), "a plain file where the folder would go");
    }
    EXPECT_FALSE(platform::DirectoryExists(staging));
}

class HostileArchives : public Archives, public ::testing::WithParamInterface<racearchives::HostileCase> {};

TEST_P(HostileArchives, AreRefusedAndWriteNothing)
{
    WriteFileBytes(Archive(), GetParam().bytes);
    WriteFileBytes(Events() + "/Default/default.evt", "EVENT:open");
    const auto before = Snapshot(root.Path());

    app::TRaceArchiveImport import;
    app::TArchiveError error = import.Open(Archive());
    if (!error) {
        error = import.Unpack(Data());
        EXPECT_TRUE(import.UnpackedFolder().empty());
    }
    EXPECT_EQ(error.problem, GetParam().problem);
    EXPECT_FALSE(app::ArchiveErrorText(error).empty());
    EXPECT_EQ(Snapshot(root.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileArchives, ::testing::ValuesIn(racearchives::HostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveNames, PlainNamesAreThoseThatStayInTheirFolder)
{
    for (const char* name : {"default.evt", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", ".hidden", "\xCA\xF3\xE1\xEE\xEA", "a b"})
        EXPECT_TRUE(app::IsPlainArchiveName(name)) << name;
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "C:", "/", "a\tb"}) EXPECT_FALSE(app::IsPlainArchiveName(name)) << name;
}

} // namespace
