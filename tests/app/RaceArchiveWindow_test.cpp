// "Экспорт данных гонки" and "Импорт данных гонки" of the main window, with the pages docked as the
// program has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unistd.h>

#include "app/ProgramWiring.h"
#include "app/EventFolders.h"
#include "app/Fregistration.h"
#include "app/PilotsSheet.h"
#include "app/Frunsettingsform.h"
#include "app/TmainForm.h"
#include "app/fEventForm.h"
#include "controls/TEditableListView.h"
#include "editing_pages.h"
#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/filesnapshot.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "race_archives.h"
#include "support/engine_run.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/temp_folder.h"
#include "support/texts.h"

using namespace std::string_literals;
using racearchives::ReadZip;
using racearchives::Snapshot;
using testsupport::N;
using testsupport::ReadFileBytes;
using testsupport::ShownWindow;
using testsupport::WriteFileBytes;

namespace {

constexpr int64_t T0 = testsupport::kStartTime;
const char* kEvent = "{0A1B2C3D-0000-4000-8000-ABCDEFABCDEF}";

class RaceArchiveWindow : public EditingPages {
protected:
    RaceArchiveWindow()
    {
        folder = Events() + "/" + kEvent;
        platform::ForceDirectories(folder);
        {
            testsupport::ScopedClock clock{T0 + 3600 * 1000};
            TSportEvent event(platform::Ansi("Кубок"), Events(), nullptr, folder);
            event.AddFreeCompetitor(platform::Ansi("Иванов"));
            event.AddCompetitor();
            event.GetCompetitor(0)->SetNumber(7);
            event.GetCompetitor(0)->SetName(platform::Utf8ToUtf16("Петров Пётр"));
            event.GetCompetitor(0)->SetTransponder(77);
            TRun* run = event.AddRun(event.AddGroup(platform::Ansi("Тренировка")), platform::Ansi("Заезд 1"));
            run->GetLogCount();
            testsupport::FeedHits(*run, {{0, 0, testsupport::kStartEvent}, {5000, 77}, {65000, 77}});
            run->SaveHitsFile();
        }
        MakeWindows(folder);
        form->show();
        ShownWindow::Settle();
    }
    std::string ConfiguredEvent() const
    {
        const std::string config = ReadFileBytes(Config());
        const size_t at = config.find("EVENTPATH:") + 10;
        return config.substr(at, config.find('\0', at) - at);
    }
    std::string Title() const { return form->windowTitle().toStdString(); }
    // Exports the open event through the menu into the other PC's folder.
    std::string Export()
    {
        responder.Queue(IDOK, QString::fromStdString(elsewhere.File("race")));
        form->N2->trigger();
        ShownWindow::Settle();
        return elsewhere.File("race.qr");
    }
    void Import(const std::string& archive)
    {
        responder.Queue(IDOK, QString::fromStdString(archive));
        form->N4->trigger();
        ShownWindow::Settle();
    }
    // No folder of an unpacking is left beside the events folder.
    bool NoUnpackingLeft() const
    {
        for (const auto& [path, bytes] : Snapshot(data.Root() + "/Data"))
            if (path.find(".race-import") != std::string::npos) return false;
        return true;
    }
    // Another name, saved, and a file of the folder's own beside the event's.
    void ChangeTheEventOnDisk()
    {
        Event()->SetName(platform::Ansi("Изменено"));
        Event()->Save(AnsiString(), false);
        WriteFileBytes(folder + "/notes.txt", "kept");
    }

    testsupport::TempFolder elsewhere;   // where archives are kept, off the data root
};

TEST_F(RaceArchiveWindow, ExportThenImportOnAnotherPcGivesTheSameFolderOpen)
{
    testsupport::ScopedClock clock{T0 + 3600 * 1000};
    // Changed in memory only: a new name and a passing not yet in the hits file.
    Event()->SetName(platform::Ansi("Кубок осени"));
    TRun* run = Event()->GetGroup(0)->GetRun(0);
    run->GetLogCount();   // shown, as the run window has it
    run->AddHit(T0 + 125000, 77, hfPassing, "", 0, 0, 0, 0);

    const std::string archive = Export();
    const auto exported = Snapshot(folder);
    const std::vector<racearchives::Entry> entries = ReadZip(archive);
    ASSERT_EQ(entries.size(), exported.size() + 1);
    EXPECT_EQ(entries[0].name, kEvent + "/"s);
    for (size_t i = 1; i < entries.size(); ++i) {
        ASSERT_EQ(entries[i].name.rfind(kEvent + "\\"s, 0), 0u) << entries[i].name;
        EXPECT_EQ(entries[i].data, exported.at(entries[i].name.substr(strlen(kEvent) + 1))) << entries[i].name;
    }
    EXPECT_NE(exported.at("default.evt").find(platform::Ansi("Кубок осени")), std::string::npos) << "saved before packing";
    EXPECT_NE(exported.at("00000001.run").find(std::to_string(T0 + 125000)), std::string::npos) << "passings written first";

    // The other PC: the event folder is not there.
    form->OpenEvent(Events() + "/Default");
    app::DeleteTree(folder);
    Import(archive);
    ASSERT_NE(Event(), nullptr);
    EXPECT_EQ(Event()->GetFolder(), folder);
    EXPECT_EQ(Snapshot(folder), exported);
    EXPECT_EQ(Title(), "Varnetik - Кубок осени");
    EXPECT_EQ(ConfiguredEvent(), folder);
    EXPECT_EQ(page->lvCompetitors->ItemCount(), 1);
    EXPECT_EQ(page->pilots->lvFreeCompetitors->ItemCount(), 1);
    EXPECT_EQ(form->lvSchedule->ItemCount(), 1);
    EXPECT_TRUE(NoUnpackingLeft());
    EXPECT_TRUE(responder.Asked().size() == 2 && responder.AllAnswered());
    testsupport::SaveScreen(form.get(), QStringLiteral("main_after_import"));
}

TEST_F(RaceArchiveWindow, ExportWithoutAnOpenEventIsRefusedBeforeAFileIsChosen)
{
    TmainForm closed(form->DataRoot(), session);   // never shown: no event open
    responder.Queue(IDOK);
    closed.N2Click();
    EXPECT_EQ(Asked(), (std::vector<QString>{"Ошибка|Нет открытой гонки."}));
    EXPECT_EQ(responder.Asked()[0].Flags, MB_OK | MB_ICONERROR);
}

TEST_F(RaceArchiveWindow, ExportAfterAFailedSaveTellsTheOperatorAndWritesNoArchive)
{
    Event()->SetName(platform::Ansi("Кубок осени"));   // changed in memory only
    // A folder where the event file goes: the save fails whoever runs the test (root writes into a
    // read-only folder).
    const std::string eventFile = folder + "/default.evt";
    ASSERT_TRUE(platform::DeleteFile(eventFile) && platform::CreateDirectory(eventFile));
    const std::string archive = elsewhere.File("race.qr");
    responder.Queue(IDOK, QString::fromStdString(elsewhere.File("race")));
    responder.Queue(IDOK);
    form->N2->trigger();
    ShownWindow::Settle();
    EXPECT_FALSE(platform::FileExists(archive));
    ASSERT_EQ(responder.Asked().size(), 2u);
    EXPECT_EQ(Asked()[1], QStringLiteral("Ошибка|Не удалось сохранить гонку на диск. Архив не записан."));
    EXPECT_EQ(responder.Asked()[1].Flags, MB_OK | MB_ICONERROR);

    // Once the save works, the export packs the name as it is now.
    app::DeleteTree(eventFile);
    Export();
    const std::vector<racearchives::Entry> entries = ReadZip(archive);
    const auto evt = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.name.ends_with("\\default.evt"); });
    ASSERT_NE(evt, entries.end());
    EXPECT_NE(evt->data.find(platform::Ansi("EVENT:Кубок осени")), std::string::npos);
}

// The program writes hits files on the writer's thread: the export waits for the run's write rather
// than pack the file as it was before.
TEST_F(RaceArchiveWindow, ExportPacksTheHitsFileTheWriterHasStillToWrite)
{
    platform::TBackgroundFileWriter writer(false);   // a writer that has not got to it yet
    HitsFileWriter() = &writer;
    struct Restore {
        ~Restore() { HitsFileWriter() = nullptr; }
    } restore;
    testsupport::ScopedClock clock{T0 + 3600 * 1000};
    TRun* run = Event()->GetGroup(0)->GetRun(0);
    run->GetLogCount();
    run->AddHit(T0 + 125000, 77, hfPassing, "", 0, 0, 0, 0);
    const std::vector<racearchives::Entry> entries = ReadZip(Export());
    const auto hits = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.name.ends_with("\\00000001.run"); });
    ASSERT_NE(hits, entries.end());
    EXPECT_NE(hits->data.find(std::to_string(T0 + 125000)), std::string::npos);
}

// Temporary files that saves killed midway left in the event folder go when the event is opened, and
// one that appears later (a save of a second program on this folder) is never packed; a file of the
// user's of a like name travels.
TEST_F(RaceArchiveWindow, ExportPacksNoTemporaryFileOfAKilledSave)
{
    WriteFileBytes(folder + "/00000001.run.tmp-AbC123", "");
    form->OpenEvent(folder);
    EXPECT_FALSE(platform::FileExists(folder + "/00000001.run.tmp-AbC123"));

    WriteFileBytes(folder + "/00000005.run.tmp-XyZ789", "");
    WriteFileBytes(folder + "/notes.txt.tmp-abcdef", "the user's");
    std::set<std::string> packed;
    for (const racearchives::Entry& e : ReadZip(Export())) packed.insert(e.name);
    EXPECT_EQ(packed.count(kEvent + "\\00000005.run.tmp-XyZ789"s), 0u);
    EXPECT_EQ(packed.count(kEvent + "\\notes.txt.tmp-abcdef"s), 1u);
    EXPECT_EQ(packed.count(kEvent + "\\00000001.run"s), 1u);
}

// A registry several events share, kept elsewhere behind a link, travels as the event's own
// "default.reg": the event imported on the other PC has its class and its competitor. A file of the
// folder that cannot be read stops the export with the program's message naming it, and the archive
// of that name already there stays as it was.
TEST_F(RaceArchiveWindow, ARegistryBehindALinkTravelsAndAFileThatCannotBeReadStopsTheExport)
{
    const int32_t cls = Event()->AddClass(platform::Ansi("Мини"));
    ASSERT_GE(cls, 0);
    Event()->GetCompetitor(0)->SetClassId(cls);
    const std::string shared = elsewhere.File("shared");
    platform::ForceDirectories(shared);
    ASSERT_TRUE(platform::RenameFile(folder + "/default.reg", shared + "/cup.reg"));
    ASSERT_EQ(::symlink((shared + "/cup.reg").c_str(), (folder + "/default.reg").c_str()), 0);

    const std::string archive = Export();
    const std::string registry = ReadFileBytes(shared + "/cup.reg");
    ASSERT_NE(registry.find(platform::Ansi("Мини")), std::string::npos) << "saved through the link before packing";
    std::map<std::string, std::string> packed;
    for (const racearchives::Entry& e : ReadZip(archive)) packed[e.name] = e.data;
    EXPECT_EQ(packed[kEvent + "\\default.reg"s], registry);

    // The other PC: the event folder is not there.
    form->OpenEvent(Events() + "/Default");
    app::DeleteTree(folder);
    Import(archive);
    ASSERT_NE(Event(), nullptr);
    EXPECT_EQ(Event()->GetFolder(), folder);
    EXPECT_EQ(ReadFileBytes(folder + "/default.reg"), registry);
    ASSERT_EQ(Event()->GetCompetitorCount(), 1);
    EXPECT_EQ(platform::Cp1251ToUtf8(Event()->GetClassName(Event()->GetCompetitor(0)->GetClassId())), "Мини");
    EXPECT_EQ(page->lvCompetitors->ItemCount(), 1);
    EXPECT_EQ(page->pilots->lvFreeCompetitors->ItemCount(), 1);

    // Exported again over that archive, with a file that leads nowhere.
    ASSERT_EQ(::symlink("/nowhere/notes.txt", (folder + "/notes.txt").c_str()), 0);
    const std::string before = ReadFileBytes(archive);
    const size_t asked = responder.Asked().size();
    responder.Queue(IDOK, QString::fromStdString(elsewhere.File("race")));
    responder.Queue(IDOK);
    form->N2->trigger();
    ShownWindow::Settle();
    EXPECT_TRUE(responder.AllAnswered());
    ASSERT_EQ(responder.Asked().size(), asked + 2);
    EXPECT_EQ(Asked().back().toStdString(), "Ошибка|Не удалось прочитать файл гонки '" + folder + "/notes.txt'.");
    EXPECT_EQ(responder.Asked().back().Flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(ReadFileBytes(archive), before);
    EXPECT_EQ(platform::ListEntries(elsewhere.Path(), "*"), (std::vector<std::string>{"race.qr", "shared"}));
}

TEST_F(RaceArchiveWindow, ImportOverTheExistingFolderAnsweredNoOpensTheEventThere)
{
    const std::string archive = Export();
    ChangeTheEventOnDisk();
    form->OpenEvent(Events() + "/Default");
    const auto before = Snapshot(folder);
    responder.Queue(IDOK, QString::fromStdString(archive));
    responder.Queue(IDNO);
    form->N4Click();
    ASSERT_EQ(responder.Asked().size(), 3u);
    EXPECT_EQ(Asked()[2], QStringLiteral("Подтверждение|Гонка уже есть, перезаписать?"));
    EXPECT_EQ(responder.Asked()[2].Flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(Snapshot(folder), before) << "nothing of the archive is written";
    EXPECT_EQ(Event()->GetFolder(), folder);
    EXPECT_EQ(Title(), "Varnetik - Изменено");
    EXPECT_EQ(ConfiguredEvent(), folder);
}

// The folder there already holds an event file that cannot be read, and the operator keeps it ("Нет";
// Esc on the question answers the same): said so in the program's own words, and the event that was
// open stays open, with its pages and the configuration's event path; the folder is left as it is.
TEST_F(RaceArchiveWindow, ImportOverAnEventThatCannotBeReadAnsweredNoIsSaidSoAndTheOpenEventStays)
{
    const std::string archive = Export();
    const std::string open = Events() + "/{0A1B2C3D-0000-4000-8000-00000000A11E}";
    platform::ForceDirectories(open);
    {
        TSportEvent other(platform::Ansi("Весна"), Events(), nullptr, open);
        for (int number : {3, 4}) {
            other.AddCompetitor();
            TCompetitorInfo* c = other.GetCompetitor(other.GetCompetitorCount() - 1);
            c->SetNumber(number);
            c->SetTransponder(number * 11);
        }
        other.AddRun(other.AddGroup(platform::Ansi("Квалификация")), platform::Ansi("Заезд 1"));
    }
    form->OpenEvent(open);
    form->SaveConfig();
    WriteFileBytes(folder + "/default.evt", "EVENT:" + platform::Ansi("Плохая") + N + "STARTDATE:31.02.2024" + N);
    const auto before = Snapshot(data.Root() + "/Data/Events");
    const std::string config = ReadFileBytes(Config());

    responder.Queue(IDOK, QString::fromStdString(archive));
    responder.Queue(IDNO);
    responder.Queue(IDOK);
    form->N4->trigger();
    ShownWindow::Settle();
    EXPECT_TRUE(responder.AllAnswered());
    // After the export's file dialog: the import's, the question, the message.
    std::string asked;
    for (const QString& text : Asked()) asked += text.toStdString() + "\n";
    EXPECT_EQ(asked, "Экспорт данных гонки|\nИмпорт данных гонки|\nПодтверждение|Гонка уже есть, перезаписать?\n"
                     "Ошибка|Не удалось прочитать файл гонки '" + folder + "/default.evt'.\n");
    EXPECT_EQ(responder.Asked().back().Flags, MB_OK | MB_ICONERROR);
    ASSERT_NE(Event(), nullptr);
    EXPECT_EQ(Event()->GetFolder(), open);
    EXPECT_EQ(Title(), "Varnetik - Весна");
    EXPECT_EQ(page->lvCompetitors->ItemCount(), 2);
    EXPECT_EQ(form->lvSchedule->ItemCount(), 1);
    EXPECT_EQ(ReadFileBytes(Config()), config);
    EXPECT_EQ(Snapshot(data.Root() + "/Data/Events"), before) << "nothing of the archive is written, the bad file is left";
    EXPECT_TRUE(NoUnpackingLeft());
    // The event path written when the program closes is still the open event's.
    form->SaveConfig();
    EXPECT_EQ(ConfiguredEvent(), open);
}

TEST_F(RaceArchiveWindow, ImportOverTheOpenEventAnsweredYesReplacesItsFilesAndKeepsTheOthers)
{
    const std::string archive = Export();
    const auto exported = Snapshot(folder);
    ChangeTheEventOnDisk();
    responder.Queue(IDOK, QString::fromStdString(archive));
    responder.Queue(IDYES);
    form->N4Click();
    auto expected = exported;
    expected["notes.txt"] = "kept";
    EXPECT_EQ(Snapshot(folder), expected);
    EXPECT_EQ(Title(), "Varnetik - Кубок");
    EXPECT_EQ(Event()->GetFolder(), folder);
    EXPECT_EQ(ConfiguredEvent(), folder);
    EXPECT_TRUE(NoUnpackingLeft());
}

// Both archive dialogs open in the folder the last export or import chose, in the documents folder
// before either was used (and when the folder chosen is gone); a cancelled dialog changes nothing.
TEST_F(RaceArchiveWindow, TheArchiveDialogsOpenWhereTheLastArchiveWent)
{
    const QString documents = QString::fromStdString(data.Home() + "/Documents");
    testsupport::TempFolder third;
    const QString elsewhereFolder = QString::fromStdString(elsewhere.Path());
    const QString thirdFolder = QString::fromStdString(third.Path());
    (void)Export();   // asked in the documents folder, written elsewhere
    responder.Queue(IDCANCEL);
    form->N4Click();   // asked where the export went; cancelled
    WriteFileBytes(third.File("broken.qr"), "no archive");
    responder.Queue(IDOK, QString::fromStdString(third.File("broken.qr")));
    responder.Queue(IDOK);   // the archive is refused
    form->N4Click();   // asked where the export went, as the cancel left it
    responder.Queue(IDCANCEL);
    form->N2Click();   // asked where the last archive was chosen
    ASSERT_TRUE(platform::DeleteFile(third.File("broken.qr")) && ::rmdir(third.Path().c_str()) == 0);
    responder.Queue(IDCANCEL);
    form->N2Click();   // that folder is gone
    // Each file dialog as "export|import in <folder>", the folders by name.
    const std::map<QString, std::string> names{{documents, "documents"}, {elsewhereFolder, "elsewhere"}, {thirdFolder, "third"}};
    std::vector<std::string> asked;
    for (const gui::TDialogRequest& r : responder.Asked()) {
        if (r.Kind == gui::TDialogKind::MessageBox) continue;
        const auto name = names.find(r.Value);
        asked.push_back((r.Kind == gui::TDialogKind::SaveFile ? "export in " : "import in ") +
                        (name != names.end() ? name->second : r.Value.toStdString()));
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"export in documents", "import in elsewhere", "import in elsewhere",
                                               "export in third", "export in documents"}));
    EXPECT_TRUE(responder.AllAnswered());
}

// An archive whose event file holds a date that is none: over the open event (answered Yes) and as a
// new folder, it is refused with the program's own message; the folder is what it was and the event
// that was open is open again.
TEST_F(RaceArchiveWindow, AnArchiveWhoseEventCannotBeReadIsRefusedAndTheOpenEventStays)
{
    const std::string newName = "{0A1B2C3D-0000-4000-8000-000000000BAD}";
    for (const std::string& name : {std::string(kEvent), newName}) {
        const std::string archive = elsewhere.File("unreadable.qr");
        WriteFileBytes(archive, racearchives::ZipBytes({{name + "/", ""},
                                                        {name + "\\DEFAULT.EVT", "EVENT:" + platform::Ansi("Плохая") + N + "STARTDATE:31.02.2024" + N},
                                                        {name + "\\default.reg", ""}}));
        form->OpenEvent(folder);   // the open event as its last save left it
        const auto before = Snapshot(data.Root());
        responder.Queue(IDOK, QString::fromStdString(archive));
        if (name == kEvent) responder.Queue(IDYES);
        responder.Queue(IDOK);
        form->N4Click();
        ASSERT_TRUE(responder.AllAnswered()) << name;
        const gui::TDialogRequest& refusal = responder.Asked().back();
        EXPECT_EQ(refusal.Caption + "|" + refusal.Text,
                  QString::fromStdString("Ошибка|Не удалось прочитать файл гонки '" + name + "\\DEFAULT.EVT'."));
        EXPECT_EQ(refusal.Flags, MB_OK | MB_ICONERROR);
        EXPECT_EQ(Snapshot(data.Root()), before) << name;
        ASSERT_NE(Event(), nullptr);
        EXPECT_EQ(Event()->GetFolder(), folder);
        EXPECT_EQ(Title(), "Varnetik - Кубок");
        EXPECT_EQ(ConfiguredEvent(), folder);
    }
}

class HostileArchiveWindow : public RaceArchiveWindow, public ::testing::WithParamInterface<racearchives::HostileCase> {};

TEST_P(HostileArchiveWindow, IsRefusedWithAMessageAndTheOpenEventStaysAsItWas)
{
    const std::string archive = elsewhere.File("hostile.qr");
    WriteFileBytes(archive, GetParam().bytes);
    TSportEvent* open = Event();
    const auto before = Snapshot(data.Root());
    responder.Queue(IDOK, QString::fromStdString(archive));
    responder.Queue(IDOK);
    form->N4->trigger();
    ShownWindow::Settle();
    ASSERT_EQ(responder.Asked().size(), 2u);
    EXPECT_EQ(responder.Asked()[1].Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(responder.Asked()[1].Flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(Event(), open);
    EXPECT_EQ(Snapshot(data.Root()), before);
    EXPECT_EQ(Title(), "Varnetik - Кубок");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileArchiveWindow, ::testing::ValuesIn(racearchives::HostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
