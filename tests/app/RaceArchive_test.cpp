#include "app/RaceArchive.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/EventFolders.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "race_archives.h"
#include "support/fifo_wait.h"
#include "support/temp_folder.h"

using namespace std::string_literals;
using racearchives::Entry;
using racearchives::kFolder;
using racearchives::ReadZip;
using racearchives::Snapshot;
using racearchives::WithDeclaredSize;
using racearchives::ZipBytes;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

namespace {

// Bytes that do not pack smaller.
std::string RandomBytes(size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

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

// The export writes the archive as the program writes every whole file: what an export killed midway
// left beside the target, and only that, goes with the next export to it; files the caller names
// (the temporary files of killed saves) are never packed.
TEST_F(Archives, ExportRemovesWhatAKilledExportLeftAndPacksNoLeftover)
{
    // Killed by the kernel midway through writing (a file size limit), as a kill -9 would.
    WriteFileBytes(Source() + "/00000001.run", RandomBytes(1 << 20));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit noCore {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const struct rlimit small {256 << 10, 256 << 10};
        ::setrlimit(RLIMIT_FSIZE, &small);
        (void)app::ExportRaceArchive(Source(), Archive());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    std::vector<std::string> beside;
    for (const auto& [name, bytes] : Snapshot(elsewhere.Path()))
        if (name.rfind("race.qr", 0) == 0) beside.push_back(name);
    ASSERT_EQ(beside.size(), 1u) << "the temporary file, no archive";
    EXPECT_EQ(platform::TemporaryOf(beside[0]), "race.qr") << beside[0];

    // Names of the user's beside the archive stay; the folder's leftover is left out.
    for (const char* name : {"race.qr.backup", "race.qr.tmp-12345", "other.qr.tmp-AbC123"}) WriteFileBytes(elsewhere.File(name), "user's");
    WriteFileBytes(Source() + "/default.reg.tmp-AbC123", "");
    ASSERT_FALSE(app::ExportRaceArchive(Source(), Archive(), [](const std::string& name) { return name == "default.reg.tmp-AbC123"; }));
    std::vector<std::string> names;
    for (const auto& [name, bytes] : Snapshot(elsewhere.Path()))
        if (name.find('/') == std::string::npos) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"other.qr.tmp-AbC123", "race.qr", "race.qr.backup", "race.qr.tmp-12345"}));
    std::set<std::string> packed;
    for (const Entry& e : ReadZip(Archive())) packed.insert(e.name);
    EXPECT_EQ(packed.count(kFolder + "\\default.reg.tmp-AbC123"s), 0u);
    EXPECT_EQ(packed.count(kFolder + "\\00000001.run"s), 1u);
    EXPECT_EQ(packed.size(), kEventFiles.size() + 2);
}

TEST_F(Archives, FailedExportSaysSoAndLeavesAnExistingArchive)
{
    EXPECT_EQ(app::ExportRaceArchive(Source(), elsewhere.File("missing/race.qr")).problem, app::TArchiveProblem::CannotCreateArchive);
    EXPECT_EQ(app::ExportRaceArchive(elsewhere.File("gone"), Archive()).problem, app::TArchiveProblem::NoEventFolder);
    EXPECT_FALSE(platform::FileExists(Archive()));
    // libzip writes the archive only when it is closed: a folder nobody may create files in fails there.
    EXPECT_EQ(app::ExportRaceArchive(Source(), "/proc/varnetik-race.qr").problem, app::TArchiveProblem::CannotCreateArchive);

    // An archive already there stays whole when the new one cannot be written (a file of the folder
    // that cannot be read, named; root reads any file, so this part needs another user).
    WriteFileBytes(Archive(), "the old archive");
    ::chmod((Source() + "/default.reg").c_str(), 0);
    if (::access((Source() + "/default.reg").c_str(), R_OK) != 0) {
        const app::TArchiveError error = app::ExportRaceArchive(Source(), Archive());
        EXPECT_EQ(error.problem, app::TArchiveProblem::CannotRead);
        EXPECT_EQ(error.name, Source() + "/default.reg");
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
    import.Commit();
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

TEST_F(Archives, AnImportedFileReplacesTheFileOfItsNameInAnyLetterCase)
{
    platform::ForceDirectories(Target());
    WriteFileBytes(Target() + "/default.evt", "EVENT:old");
    WriteFileBytes(Target() + "/default.reg", "old registry");
    WriteFileBytes(Target() + "/00000002.run", "own hits");
    const std::string f = kFolder;
    WriteFileBytes(Archive(), ZipBytes({{f + "/", ""}, {f + "\\DEFAULT.EVT", "EVENT:new"}, {f + "\\Default.reg", "new registry"}}));

    app::TRaceArchiveImport import;
    ASSERT_FALSE(import.Open(Archive()));
    ASSERT_FALSE(import.Unpack(Data()));
    ASSERT_FALSE(import.Place(Target()));
    const std::map<std::string, std::string> expected = {
        {"DEFAULT.EVT", "EVENT:new"}, {"Default.reg", "new registry"}, {"00000002.run", "own hits"}};
    EXPECT_EQ(Snapshot(Target()), expected);
}

TEST_F(Archives, TheImportedFolderGetsTheModeOfTheFoldersTheProgramMakes)
{
    ASSERT_TRUE(platform::CreateDirectory(Events() + "/made"));
    struct stat made {};
    ASSERT_EQ(::stat((Events() + "/made").c_str(), &made), 0);
    ASSERT_FALSE(app::ExportRaceArchive(Source(), Archive()));
    for (const bool replaces : {false, true}) {
        app::TRaceArchiveImport import;
        ASSERT_FALSE(import.Open(Archive()));
        ASSERT_FALSE(import.Unpack(Data()));
        ASSERT_FALSE(import.Place(Target()));
        struct stat imported {};
        ASSERT_EQ(::stat(Target().c_str(), &imported), 0);
        EXPECT_EQ(imported.st_mode & 07777, made.st_mode & 07777) << (replaces ? "over a folder" : "a new folder");
    }
}

// An entry that declares 100 bytes and inflates to 8 MiB, on a disk that takes 1 MiB more: nothing
// beyond the declared size is written, so the import stops at the lie, not at the full disk.
TEST_F(Archives, AnEntryYieldingMoreThanItDeclaresIsRefusedBeforeItsSurplusIsWritten)
{
    const std::string f = kFolder;
    const std::string bomb = f + "\\00000001.run";
    WriteFileBytes(Archive(), WithDeclaredSize(ZipBytes({{f + "/", ""}, {f + "\\default.evt", "EVENT:x"}, {bomb, std::string(8 << 20, '0')}}),
                                               bomb, 100));
    ASSERT_LT(ReadFileBytes(Archive()).size(), 65536u);
    const auto before = Snapshot(root.Path());

    app::TRaceArchiveImport import;
    ASSERT_FALSE(import.Open(Archive()));
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const app::TArchiveError error = import.Unpack(Data());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error.problem, app::TArchiveProblem::DamagedEntry);
    EXPECT_EQ(error.name, bomb);
    EXPECT_EQ(Snapshot(root.Path()), before);
}

TEST_F(Archives, AnArchiveThatDoesNotFitOnTheDiskIsRefusedBeforeAnythingIsUnpacked)
{
    const std::string f = kFolder;
    // Honest entries of 3 MiB together, a few kilobytes packed.
    WriteFileBytes(Archive(), ZipBytes({{f + "/", ""}, {f + "\\default.evt", std::string(1 << 20, 'E')},
                                        {f + "\\00000001.run", std::string(2 << 20, 'H')}}));
    const uint64_t declared = 3 << 20;
    platform::ForceDirectories(Target());
    WriteFileBytes(Target() + "/default.evt", "EVENT:open");
    const auto before = Snapshot(root.Path());
    struct Case {
        uint64_t free;
        bool fits;
    };
    for (const Case c : {Case{0, false}, Case{declared, false}, Case{declared + app::kImportSpaceMargin - 1, false},
                         Case{declared + app::kImportSpaceMargin, true}, Case{UINT64_MAX, true}}) {
        std::string asked;
        app::TRaceArchiveImport import;
        import.SetSeams({[&](const std::string& folder) {
                             asked = folder;
                             return c.free;
                         },
                         nullptr, true});
        ASSERT_FALSE(import.Open(Archive()));
        const app::TArchiveError error = import.Unpack(Data());
        EXPECT_EQ(asked, Data()) << "the disk of the data folder";
        EXPECT_EQ(error.problem, c.fits ? app::TArchiveProblem::None : app::TArchiveProblem::NoSpace) << c.free;
        if (!c.fits) {
            EXPECT_EQ(Snapshot(root.Path()), before) << c.free;
            EXPECT_EQ(app::ArchiveErrorText(error), "Недостаточно места на диске для распаковки архива в '" + Data() + "'.");
        }
    }
}

// What a folder replaced or made by the import is put back to, with the exchange and without it.
TEST_F(Archives, RevertPutsBackTheOldFolderWholeOrNoFolder)
{
    platform::ForceDirectories(Target() + "/notes");
    WriteFileBytes(Target() + "/default.evt", "EVENT:old");
    WriteFileBytes(Target() + "/notes/n.txt", "kept");
    const auto old = Snapshot(Target());
    ASSERT_FALSE(app::ExportRaceArchive(Source(), Archive()));
    for (const bool exchange : {true, false}) {
        for (const bool existed : {true, false}) {
            if (!existed) app::DeleteTree(Target());
            app::TRaceArchiveImport import;
            import.SetSeams({nullptr, nullptr, exchange});
            ASSERT_FALSE(import.Open(Archive()));
            ASSERT_FALSE(import.Unpack(Data()));
            ASSERT_FALSE(import.Place(Target()));
            EXPECT_EQ(Snapshot(Target()).at("default.evt"), Snapshot(Source()).at("default.evt"));
            ASSERT_FALSE(import.Revert());
            if (existed)
                EXPECT_EQ(Snapshot(Target()), old) << exchange;
            else
                EXPECT_FALSE(platform::DirectoryExists(Target())) << exchange;
            EXPECT_EQ(Snapshot(Data()).size(), Snapshot(Target()).size() + (existed ? 2 : 1)) << "nothing left beside";
            if (!existed) {
                platform::ForceDirectories(Target() + "/notes");
                WriteFileBytes(Target() + "/default.evt", "EVENT:old");
                WriteFileBytes(Target() + "/notes/n.txt", "kept");
            }
        }
    }
}

// Without the exchange, a revert that cannot put the old folder back once the new one has gone (its
// place taken meanwhile) leaves both beside their locks: the next clean-up finds the place free again,
// puts the old folder back whole and removes the new one.
TEST_F(Archives, ARevertThatCannotPutTheOldFolderBackLeavesItToTheNextCleanUp)
{
    platform::ForceDirectories(Target() + "/notes");
    WriteFileBytes(Target() + "/default.evt", "EVENT:old");
    WriteFileBytes(Target() + "/notes/n.txt", "kept");
    const auto old = Snapshot(Target());
    ASSERT_FALSE(app::ExportRaceArchive(Source(), Archive()));
    const std::string blocker = Target() + "/in-the-way";
    {
        app::TRaceArchiveImport import;
        const auto takePlace = [&](app::TPlaceStep step) {
            if (step != app::TPlaceStep::MovedAway) return;
            platform::ForceDirectories(Target());
            WriteFileBytes(blocker, "x");
        };
        import.SetSeams({nullptr, takePlace, false});
        ASSERT_FALSE(import.Open(Archive()));
        ASSERT_FALSE(import.Unpack(Data()));
        ASSERT_FALSE(import.Place(Target()));
        EXPECT_EQ(import.Revert().problem, app::TArchiveProblem::CannotWrite);
    }
    ASSERT_TRUE(platform::DeleteFile(blocker));
    ASSERT_EQ(::rmdir(Target().c_str()), 0);
    app::CleanUpRaceImports(Data());
    EXPECT_EQ(Snapshot(Target()), old);
    EXPECT_EQ(Snapshot(Data()).size(), Snapshot(Target()).size() + 2) << "nothing left beside";
}

// Left by imports that were killed: the unpacked folder, the old folder exchanged out, and without the
// exchange the old folder renamed aside with the record naming its place (empty now, or taken by the
// imported folder: then the old one stays aside, with its record and lock).
TEST_F(Archives, WhatKilledImportsLeftIsRemovedAndAFolderAsideGoesBackOrStays)
{
    for (const char* folder : {"/.race-import-AAAAAA", "/.race-import-BBBBBB.old/notes", "/.race-import-CCCCCC.old", "/Events/Default"})
        platform::ForceDirectories(Data() + folder);
    WriteFileBytes(Data() + "/.race-import-AAAAAA/default.evt", "unpacked");
    WriteFileBytes(Data() + "/.race-import-BBBBBB.old/default.evt", "EVENT:old");
    WriteFileBytes(Data() + "/.race-import-BBBBBB.target", Target());
    WriteFileBytes(Data() + "/.race-import-CCCCCC.old/default.evt", "replaced, its place taken");
    WriteFileBytes(Data() + "/.race-import-CCCCCC.target", Events() + "/Default");
    // Each killed import left its lock too: it goes last.
    for (const char* base : {"AAAAAA", "BBBBBB", "CCCCCC"}) WriteFileBytes(Data() + "/.race-import-" + base + ".lock", "");
    WriteFileBytes(Events() + "/Default/default.evt", "EVENT:new");
    app::CleanUpRaceImports(Data());
    const std::map<std::string, std::string> cleaned = {{".race-import-CCCCCC.lock", ""},
                                                        {".race-import-CCCCCC.old/", ""},
                                                        {".race-import-CCCCCC.old/default.evt", "replaced, its place taken"},
                                                        {".race-import-CCCCCC.target", Events() + "/Default"},
                                                        {"Events/", ""},
                                                        {"Events/Default/", ""},
                                                        {"Events/Default/default.evt", "EVENT:new"},
                                                        {"Events/" + std::string(kFolder) + "/", ""},
                                                        {"Events/" + std::string(kFolder) + "/default.evt", "EVENT:old"},
                                                        {"Events/" + std::string(kFolder) + "/notes/", ""}};
    EXPECT_EQ(Snapshot(Data()), cleaned);

    // The next import removes them too.
    platform::ForceDirectories(Data() + "/.race-import-DDDDDD");
    WriteFileBytes(Data() + "/.race-import-DDDDDD/default.evt", "unpacked");
    WriteFileBytes(Data() + "/.race-import-DDDDDD.lock", "");
    ASSERT_FALSE(app::ExportRaceArchive(Source(), Archive()));
    app::TRaceArchiveImport import;
    ASSERT_FALSE(import.Open(Archive()));
    ASSERT_FALSE(import.Unpack(Data()));
    EXPECT_FALSE(platform::DirectoryExists(Data() + "/.race-import-DDDDDD"));
    EXPECT_EQ(ReadFileBytes(Data() + "/.race-import-CCCCCC.old/default.evt"), "replaced, its place taken");
}

// A folder set aside goes back into the events folder as it is now, under the name its record gives,
// whatever folders the record names before it: the data root may have moved since the import wrote
// it (a renamed home, a copied folder). Nothing is ever put anywhere else. When the name is taken, or
// the record is none the program writes (no absolute path, a control byte, a hidden name, no file),
// the folder stays aside whole with its record and lock; the rest of the import goes.
TEST_F(Archives, AFolderAsideGoesBackUnderItsRecordedNameOrStaysWhole)
{
    struct Case {
        const char* name;
        std::string record;   // its text; none when empty (a folder in TheRecordIsAFolder)
        std::string placed;   // the event folder it is back as; empty: it stays aside
    };
    TempFolder outside;
    const std::string moved = outside.Path() + "/old-home/Documents/Varnetik/Data";
    const Case cases[] = {
        {"AFolderOfTheEventsFolder", Events() + "/Back", "Back"},
        {"ThereAfterDotsAndDoubleSlashes", Data() + "//./Events/x/../Back/", "Back"},
        {"UnderADataRootThatMoved", moved + "/Events/Back", "Back"},
        {"ElsewhereOnTheDisk", outside.Path() + "/planted", "planted"},
        {"OutOfTheEventsFolderByDots", Events() + "/../Escaped", "Escaped"},
        {"InsideAnEventFolder", Events() + "/Default/Deeper", "Deeper"},
        {"TheNameIsTaken", Events() + "/Default", ""},
        {"TheNameIsTakenUnderADataRootThatMoved", moved + "/Events/Default", ""},
        {"RelativeToTheCurrentFolder", "Events/Back", ""},
        {"TheRootFolder", "/", ""},
        {"TheRecordIsAFolder", "", ""},
        {"NoRecord", "", ""},
        {"ANameEndingInALineEnd", Events() + "/Back\n", ""},
        {"AControlByteInTheName", Events() + "/Ba\x01" "ck", ""},
        {"AControlByteInTheFolders", Data() + "/Ev\tents/Back", ""},
        {"ALeftoverOfAnImport", Events() + "/.race-import-QQQQQQ", ""},
        {"AHiddenName", Events() + "/.Back", ""},
    };
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // A relative record would mean the folder the program was started in.
    ASSERT_EQ(::chdir(Data().c_str()), 0);
    platform::ForceDirectories(Events() + "/Default");
    WriteFileBytes(Events() + "/Default/default.evt", "EVENT:open");
    const auto eventsBefore = Snapshot(Events());
    const auto outsideBefore = Snapshot(outside.Path());
    for (const Case& c : cases) {
        // The event set aside, with a folder of its own, and the unpacked folder of the import.
        platform::ForceDirectories(Data() + "/.race-import-ZZZZZZ.old/notes");
        WriteFileBytes(Data() + "/.race-import-ZZZZZZ.old/default.evt", "EVENT:aside");
        WriteFileBytes(Data() + "/.race-import-ZZZZZZ.old/default.reg", "its registry");
        WriteFileBytes(Data() + "/.race-import-ZZZZZZ.old/notes/n.txt", "kept");
        const auto aside = Snapshot(Data() + "/.race-import-ZZZZZZ.old");
        platform::ForceDirectories(Data() + "/.race-import-ZZZZZZ");
        WriteFileBytes(Data() + "/.race-import-ZZZZZZ/default.evt", "EVENT:unpacked");
        WriteFileBytes(Data() + "/.race-import-ZZZZZZ.lock", "");
        if (c.name == std::string("TheRecordIsAFolder"))
            platform::ForceDirectories(Data() + "/.race-import-ZZZZZZ.target/inside");
        else if (!c.record.empty())
            WriteFileBytes(Data() + "/.race-import-ZZZZZZ.target", c.record);
        const auto record = Snapshot(Data() + "/.race-import-ZZZZZZ.target");
        const bool hadRecord = platform::EntryExists(Data() + "/.race-import-ZZZZZZ.target");

        app::CleanUpRaceImports(Data());

        auto events = eventsBefore;
        if (!c.placed.empty()) {
            EXPECT_EQ(Snapshot(Events() + "/" + c.placed), aside) << c.name;
            for (const auto& [path, bytes] : aside) events[c.placed + "/" + path] = bytes;
            events[c.placed + "/"] = "";
            for (const auto& [path, bytes] : Snapshot(Data())) EXPECT_NE(path.rfind(".race-import-", 0), 0u) << c.name << ": " << path;
        } else {
            EXPECT_EQ(Snapshot(Data() + "/.race-import-ZZZZZZ.old"), aside) << c.name;
            EXPECT_TRUE(platform::FileExists(Data() + "/.race-import-ZZZZZZ.lock")) << c.name;
            EXPECT_EQ(platform::EntryExists(Data() + "/.race-import-ZZZZZZ.target"), hadRecord) << c.name;
            EXPECT_EQ(Snapshot(Data() + "/.race-import-ZZZZZZ.target"), record) << c.name;
        }
        EXPECT_FALSE(platform::EntryExists(Data() + "/.race-import-ZZZZZZ")) << c.name << ": the unpacked folder goes";
        EXPECT_EQ(Snapshot(Events()), events) << c.name;
        EXPECT_EQ(Snapshot(outside.Path()), outsideBefore) << c.name;
        for (const auto& [path, bytes] : Snapshot(Data()))
            if (path.rfind(".race-import-", 0) == 0) app::DeleteTree(Data() + "/" + path.substr(0, path.find('/')));
        if (!c.placed.empty()) app::DeleteTree(Events() + "/" + c.placed);
    }
    ASSERT_EQ(::chdir(cwd), 0);
}

// A folder that stays aside goes back at a later start, once its name is free.
TEST_F(Archives, AFolderAsideThatStaysGoesBackOnceItsNameIsFree)
{
    platform::ForceDirectories(Events() + "/Taken");
    platform::ForceDirectories(Data() + "/.race-import-ZZZZZZ.old");
    WriteFileBytes(Data() + "/.race-import-ZZZZZZ.old/default.evt", "EVENT:aside");
    WriteFileBytes(Data() + "/.race-import-ZZZZZZ.lock", "");
    WriteFileBytes(Data() + "/.race-import-ZZZZZZ.target", "/home/moved/Varnetik/Data/Events/Taken");
    app::CleanUpRaceImports(Data());
    EXPECT_EQ(ReadFileBytes(Data() + "/.race-import-ZZZZZZ.old/default.evt"), "EVENT:aside");
    ASSERT_TRUE(platform::RenameFile(Events() + "/Taken", Events() + "/Other"));
    app::CleanUpRaceImports(Data());
    EXPECT_EQ(ReadFileBytes(Events() + "/Taken/default.evt"), "EVENT:aside");
    EXPECT_EQ(Snapshot(Data()), (std::map<std::string, std::string>{{"Events/", ""},
                                                                    {"Events/Other/", ""},
                                                                    {"Events/Taken/", ""},
                                                                    {"Events/Taken/default.evt", "EVENT:aside"}}));
}

// The data root behind a link (HOME on a linked folder): a record naming the events folder by its
// real path, or by the link's, names the same folder, and the folder aside, the only copy of the old
// event, goes back.
TEST_F(Archives, AFolderAsideGoesBackWhenTheDataRootIsReachedThroughALink)
{
    TempFolder other;
    const std::string linked = other.File("linked-root");
    ASSERT_EQ(::symlink(root.Path().c_str(), linked.c_str()), 0);
    const std::string real = platform::RealPath(root.Path());
    ASSERT_FALSE(real.empty());
    struct Case {
        const char* name;
        std::string cleanedThrough;   // the data folder as the clean-up is given it
        std::string record;
    };
    const Case cases[] = {
        {"RecordNamesTheRealPath", linked + "/Data", real + "/Data/Events/Back"},
        {"RecordNamesTheLink", real + "/Data", linked + "/Data/Events/Back"},
        {"RecordThroughALinkToTheEventsFolder", Data(), linked + "/Data/Events/../Events/Back"},
    };
    for (const Case& c : cases) {
        platform::ForceDirectories(Data() + "/.race-import-ZZZZZZ.old");
        WriteFileBytes(Data() + "/.race-import-ZZZZZZ.old/default.evt", "EVENT:aside");
        WriteFileBytes(Data() + "/.race-import-ZZZZZZ.lock", "");
        WriteFileBytes(Data() + "/.race-import-ZZZZZZ.target", c.record);
        app::CleanUpRaceImports(c.cleanedThrough);
        EXPECT_EQ(ReadFileBytes(Events() + "/Back/default.evt"), "EVENT:aside") << c.name;
        EXPECT_EQ(Snapshot(Data()).count(".race-import-ZZZZZZ.target"), 0u) << c.name;
        app::DeleteTree(Events() + "/Back");
    }
}

// A link among the leftovers is never moved into the events folder as an event, nor followed: an
// unpacked folder or a record that is a link is removed as a link, a folder aside that is one stays
// as it is (with its record and lock), and what they lead to stays untouched.
TEST_F(Archives, ALinkAmongTheLeftoversIsNeverMovedInNorFollowed)
{
    TempFolder outside;
    platform::ForceDirectories(outside.File("event"));
    WriteFileBytes(outside.File("event/default.evt"), "EVENT:outside");
    const auto before = Snapshot(outside.Path());
    for (const char* name : {"/.race-import-LLLLLL.old", "/.race-import-MMMMMM", "/.race-import-NNNNNN.target"})
        ASSERT_EQ(::symlink(outside.File("event").c_str(), (Data() + name).c_str()), 0);
    WriteFileBytes(Data() + "/.race-import-LLLLLL.target", Events() + "/Linked");
    for (const char* base : {"LLLLLL", "MMMMMM", "NNNNNN"}) WriteFileBytes(Data() + "/.race-import-" + base + ".lock", "");
    app::CleanUpRaceImports(Data());
    EXPECT_FALSE(platform::DirectoryExists(Events() + "/Linked"));
    struct stat st {};
    EXPECT_NE(::lstat((Events() + "/Linked").c_str(), &st), 0);
    EXPECT_EQ(Snapshot(Data()), (std::map<std::string, std::string>{{".race-import-LLLLLL.lock", ""},
                                                                    {".race-import-LLLLLL.old", ""},
                                                                    {".race-import-LLLLLL.target", Events() + "/Linked"},
                                                                    {"Events/", ""}}));
    ASSERT_EQ(::lstat((Data() + "/.race-import-LLLLLL.old").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Snapshot(outside.Path()), before);
}

// A second program started on the same data root while an import is at work: its clean-up at start
// leaves that import's folders and record alone, at every step; what a killed import left (no one
// holds its lock) still goes.
TEST_F(Archives, TheCleanUpOfASecondProgramLeavesAnImportAtWorkAlone)
{
    platform::ForceDirectories(Target());
    WriteFileBytes(Target() + "/default.evt", "EVENT:old");
    ASSERT_FALSE(app::ExportRaceArchive(Source(), Archive()));
    for (const bool exchange : {true, false}) {
        platform::ForceDirectories(Data() + "/.race-import-KILLED");
        WriteFileBytes(Data() + "/.race-import-KILLED.lock", "");   // its holder is gone
        std::vector<std::string> seen;
        app::TRaceArchiveImport import;
        import.SetSeams({nullptr,
                         [&](app::TPlaceStep) {
                             const auto held = Snapshot(Data());
                             app::CleanUpRaceImports(Data());   // the second program
                             for (const auto& [path, bytes] : held) {
                                 if (path.rfind(".race-import-", 0) == 0 && path.find("KILLED") == std::string::npos) {
                                     EXPECT_EQ(Snapshot(Data()).count(path), 1u) << exchange << ": " << path;
                                 }
                             }
                             seen.push_back(std::to_string(held.size()));
                         },
                         exchange});
        ASSERT_FALSE(import.Open(Archive()));
        ASSERT_FALSE(import.Unpack(Data()));
        const std::string staging = import.UnpackedFolder();
        // The lock is held on its own open file: a second open sees it, in this process too.
        const int fd = ::open((staging + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << exchange;
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << exchange;
        ::close(fd);
        app::CleanUpRaceImports(Data());
        EXPECT_EQ(Snapshot(staging), Snapshot(Source())) << exchange;
        EXPECT_FALSE(platform::DirectoryExists(Data() + "/.race-import-KILLED")) << exchange;
        ASSERT_FALSE(import.Place(Target())) << exchange;
        EXPECT_EQ(seen.size(), exchange ? 2u : 3u);
        ASSERT_FALSE(import.Revert()) << exchange;
        EXPECT_EQ(Snapshot(Target()), (std::map<std::string, std::string>{{"default.evt", "EVENT:old"}})) << exchange;
        EXPECT_EQ(Snapshot(Data()).size(), 3u) << exchange << ": only the events folder and the event folder with its file";
    }
}

TEST_F(Archives, ExportRefusesTwoFilesThatGetOneNameInTheArchive)
{
    struct Case {
        const char* first;
        const char* second;
    };
    // Letters the code page has not both become '?'; names equal but for case are one file to an import.
    for (const Case c : {Case{"a文.txt", "a字.txt"}, Case{"notes.txt", "NOTES.TXT"}}) {
        TempFolder other;
        const std::string folder = other.Path() + "/" + kFolder;
        platform::ForceDirectories(folder);
        WriteFileBytes(folder + "/default.evt", "EVENT:x");
        WriteFileBytes(folder + "/" + c.first, "first");
        WriteFileBytes(folder + "/" + c.second, "second");
        const app::TArchiveError error = app::ExportRaceArchive(folder, Archive());
        EXPECT_EQ(error.problem, app::TArchiveProblem::SameArchiveName) << c.first;
        EXPECT_TRUE(error.name == c.first || error.name == c.second) << error.name;
        EXPECT_NE(app::ArchiveErrorText(error).find(error.name), std::string::npos);
        EXPECT_FALSE(platform::FileExists(Archive()));
    }
}

// A file of the event that is a link to a regular file elsewhere (a registry several events share)
// is that file: packed with its bytes under the event's own name, it comes back from the archive as a
// file of the folder. A folder inside the event folder, or a link to one, is no file of the event and
// is passed over.
TEST_F(Archives, ALinkToARegularFileIsPackedAsThatFileUnderItsOwnName)
{
    const std::string shared = elsewhere.File("shared");
    platform::ForceDirectories(shared);
    const std::string registry = "CLASS:1,\xCA\xE0\xF0\xF2\0\r\nCOMPETITOR:1\0" "7\0\xCF\xE5\xF2\xF0\xEE\xE2\0\0" "1\0" "77\0\r\n"s;
    WriteFileBytes(shared + "/cup.reg", registry);
    ASSERT_TRUE(platform::DeleteFile(Source() + "/default.reg"));
    ASSERT_EQ(::symlink((shared + "/cup.reg").c_str(), (Source() + "/default.reg").c_str()), 0);
    platform::ForceDirectories(Source() + "/photos");
    WriteFileBytes(Source() + "/photos/start.jpg", "a photo");
    ASSERT_EQ(::symlink(shared.c_str(), (Source() + "/linked folder").c_str()), 0);

    ASSERT_FALSE(app::ExportRaceArchive(Source(), Archive()));
    std::map<std::string, std::string> packed, expected{{kFolder + "/"s, ""}};
    for (const Entry& e : ReadZip(Archive())) packed[e.name] = e.data;
    for (const auto& [name, bytes] : kEventFiles) expected[kFolder + "\\"s + name] = name == "default.reg" ? registry : bytes;
    EXPECT_EQ(packed, expected);

    app::TRaceArchiveImport import;
    ASSERT_FALSE(import.Open(Archive()));
    ASSERT_FALSE(import.Unpack(Data()));
    ASSERT_FALSE(import.Place(Target()));
    struct stat st {};
    ASSERT_EQ(::lstat((Target() + "/default.reg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadFileBytes(Target() + "/default.reg"), registry);
}

// Each file is open only while libzip packs it: a folder of more hits files than the program may hold
// open at once is packed whole.
TEST_F(Archives, AFolderOfMoreFilesThanMayBeOpenAtOnceIsPackedWhole)
{
    constexpr int kRuns = 300;
    std::map<std::string, std::string> runs;
    for (int id = 0x100; id < 0x100 + kRuns; ++id) {
        char name[16];
        std::snprintf(name, sizeof name, "%08x.run", id);
        runs[kFolder + "\\"s + name] = "hits of " + std::to_string(id);
        WriteFileBytes(Source() + "/" + name, runs[kFolder + "\\"s + name]);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit few {64, 64};
        ::setrlimit(RLIMIT_NOFILE, &few);
        _exit(app::ExportRaceArchive(Source(), Archive()) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::vector<Entry> entries = ReadZip(Archive());
    EXPECT_EQ(entries.size(), kEventFiles.size() + kRuns + 1);
    size_t found = 0;
    for (const Entry& e : entries) {
        if (!runs.count(e.name)) continue;
        EXPECT_EQ(e.data, runs[e.name]) << e.name;
        ++found;
    }
    EXPECT_EQ(found, runs.size());
}

// A file of the event that cannot be read as a regular file stops the export, which names it: packed
// without it, the event would arrive without it (a registry: no class and no competitor) as if whole.
// An archive already there stays byte for byte and nothing is left beside it; a FIFO, the file itself
// or what a link leads to, is never waited on.
struct UnreadableFileCase {
    const char* name;
    std::function<void(const std::string& file, const std::string& fifo)> make;   // file: where the registry was
};

void PrintTo(const UnreadableFileCase& c, std::ostream* os) { *os << c.name; }

class UnreadableEventFile : public Archives, public ::testing::WithParamInterface<UnreadableFileCase> {};

TEST_P(UnreadableEventFile, StopsTheExportNamingItAndLeavesTheArchiveThere)
{
    const std::string file = Source() + "/default.reg";
    const std::string fifo = elsewhere.File("fifo");
    ASSERT_TRUE(platform::DeleteFile(file));
    GetParam().make(file, fifo);
    WriteFileBytes(Archive(), "the old archive");
    const std::vector<std::string> beside = platform::ListEntries(elsewhere.Path(), "*");

    app::TArchiveError error;
    EXPECT_TRUE(testsupport::ReturnsWithoutWaitingOn(platform::EntryExists(fifo) ? fifo : file,
                                                     [&] { error = app::ExportRaceArchive(Source(), Archive()); }));
    EXPECT_EQ(error.problem, app::TArchiveProblem::CannotRead);
    EXPECT_EQ(error.name, file);
    EXPECT_EQ(app::ArchiveErrorText(error), "Не удалось прочитать файл гонки '" + file + "'.");
    EXPECT_EQ(ReadFileBytes(Archive()), "the old archive");
    EXPECT_EQ(platform::ListEntries(elsewhere.Path(), "*"), beside);
}

const UnreadableFileCase kUnreadableFiles[] = {
    {"LinkToNowhere", [](const std::string& file, const std::string&) { ASSERT_EQ(::symlink("/nowhere/default.reg", file.c_str()), 0); }},
    {"LinkToAFifo",
     [](const std::string& file, const std::string& fifo) {
         ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
         ASSERT_EQ(::symlink(fifo.c_str(), file.c_str()), 0);
     }},
    {"LinkToItself", [](const std::string& file, const std::string&) { ASSERT_EQ(::symlink(file.c_str(), file.c_str()), 0); }},
    {"AFifo", [](const std::string& file, const std::string&) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableEventFile, ::testing::ValuesIn(kUnreadableFiles),
                         [](const auto& info) { return std::string(info.param.name); });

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

// Only what an import made goes: a name of exactly the pattern it works under (".race-import-" and
// six letters or digits, and that name with ".target") with its lock beside it, and the lock itself;
// a lock alone goes too. A folder aside (".old") whose record names no place stays. Six letters alone are no import's mark ("photos" has six): without a
// lock, names of the pattern stay, and so does every other name that begins alike.
TEST_F(Archives, TheCleanUpRemovesOnlyAnImportsOwnNamesBesideTheirLock)
{
    struct Left {
        const char* name;
        bool folder;
        bool goes;
    };
    const Left entries[] = {
        {".race-import-KILLED", true, true},           {".race-import-KILLED.lock", false, true},
        {".race-import-k1ll3d", true, true},           {".race-import-k1ll3d.lock", false, true},
        {".race-import-k1ll3d.target", false, true},   {".race-import-LONELY.lock", false, true},
        // A folder aside is never removed: it stays, its record and lock with it.
        {".race-import-0ld3vt.old", true, false},      {".race-import-0ld3vt.target", false, false},
        {".race-import-0ld3vt.lock", false, false},
        {".race-import-photos", true, false},          {".race-import-photos-2026", true, false},
        {".race-import-abc123", true, false},          {".race-import-abc123.old", true, false},
        {".race-import-abc123.target", false, false},  {".race-import-abcdefg", true, false},
        {".race-import-abcdefg.lock", false, false},   {".race-import-ab_123", true, false},
        {".race-import-ab_123.lock", false, false},    {".race-import-PHOTOS.mine", true, false},
        {".race-import-PHOTOS.lock", false, true},     {".race-import-", true, false},
    };
    for (const Left& e : entries) {
        if (e.folder) platform::ForceDirectories(Data() + "/" + e.name);
        WriteFileBytes(Data() + "/" + e.name + (e.folder ? "/kept.txt" : ""), "of the user");
    }
    // A lock that is a link is no lock of ours, nor are the names beside it.
    platform::ForceDirectories(Data() + "/.race-import-LINKED");
    ASSERT_EQ(::symlink((Data() + "/.race-import-photos/kept.txt").c_str(), (Data() + "/.race-import-LINKED.lock").c_str()), 0);
    auto expected = Snapshot(Data());
    std::erase_if(expected, [&](const auto& entry) {
        const std::string top = entry.first.substr(0, entry.first.find('/'));
        for (const Left& e : entries)
            if (top == e.name) return e.goes;
        return false;
    });
    app::CleanUpRaceImports(Data());
    EXPECT_EQ(Snapshot(Data()), expected);
}

// A FIFO chosen as the archive, or left where an import keeps its record, is read as no file at
// all: the import says it is no archive, the clean-up passes over the record, and neither waits for
// a writer that never comes.
TEST_F(Archives, AFifoIsNoArchiveAndNoRecordAndIsNeverWaitedOn)
{
    ASSERT_EQ(::mkfifo(Archive().c_str(), 0644), 0);
    app::TRaceArchiveImport import;
    app::TArchiveError error;
    EXPECT_TRUE(testsupport::ReturnsWithoutWaitingOn(Archive(), [&] { error = import.Open(Archive()); }));
    EXPECT_EQ(error.problem, app::TArchiveProblem::NotAnArchive);

    platform::ForceDirectories(Data() + "/.race-import-EEEEEE.old");
    WriteFileBytes(Data() + "/.race-import-EEEEEE.lock", "");
    const std::string record = Data() + "/.race-import-EEEEEE.target";
    ASSERT_EQ(::mkfifo(record.c_str(), 0644), 0);
    EXPECT_TRUE(testsupport::ReturnsWithoutWaitingOn(record, [&] { app::CleanUpRaceImports(Data()); }));
    EXPECT_FALSE(platform::DirectoryExists(Target()));
    EXPECT_TRUE(platform::DirectoryExists(Data() + "/.race-import-EEEEEE.old")) << "the folder aside stays";
}

TEST(ArchiveNames, PlainNamesAreThoseThatStayInTheirFolder)
{
    for (const char* name : {"default.evt", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", ".hidden", "\xCA\xF3\xE1\xEE\xEA", "a b"})
        EXPECT_TRUE(app::IsPlainArchiveName(name)) << name;
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "C:", "/", "a\tb"}) EXPECT_FALSE(app::IsPlainArchiveName(name)) << name;
}

} // namespace
