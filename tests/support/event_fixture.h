#pragma once
// An event in a temporary data root whose loads and saves are counted instead of written.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/IEventFiles.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/paths.h"
#include "support/recording_window.h"
#include "support/temp_folder.h"

namespace testsupport {

class CountingEventFiles final : public IEventFiles {
public:
    void Load(TSportEvent&) override { ++loads; }
    bool Save(TSportEvent&, bool headerOnly) override
    {
        ++saves;
        lastHeaderOnly = headerOnly;
        return true;
    }
    int loads = 0;
    int saves = 0;
    bool lastHeaderOnly = false;
};

// Installs the counting files for the lifetime of the fixture; <temp>/Data/Events holds the events.
class EventFixture {
public:
    EventFixture() : previous_(SetEventFiles(&files))
    {
        platform::ForceDirectories(EventsFolder());
    }
    ~EventFixture() { SetEventFiles(previous_); }
    EventFixture(const EventFixture&) = delete;
    EventFixture& operator=(const EventFixture&) = delete;

    std::string DataFolder() const { return temp.Path() + "/Data"; }
    std::string EventsFolder() const { return DataFolder() + "/Events"; }
    std::unique_ptr<TSportEvent> MakeEvent(const std::string& folderName = "E1")
    {
        return std::make_unique<TSportEvent>("Event", EventsFolder(), window.Handle(), EventsFolder() + "/" + folderName);
    }

    testsupport::TempFolder temp;
    testsupport::RecordingWindow window;
    CountingEventFiles files;

private:
    IEventFiles* previous_;
};

// A test of one event: made before each test and gone after it, with one group when the fixture
// names it.
class EventTest : public ::testing::Test, public EventFixture {
protected:
    explicit EventTest(const char* groupName = nullptr) : groupName_(groupName) {}
    void SetUp() override
    {
        event = MakeEvent();
        if (groupName_) group = event->AddGroup(groupName_);
    }
    void TearDown() override { event.reset(); }

    std::unique_ptr<TSportEvent> event;
    Dravik::TGroup* group = nullptr;

private:
    const char* groupName_;
};

} // namespace testsupport
