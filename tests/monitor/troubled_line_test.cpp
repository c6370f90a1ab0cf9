// End to end against the virtual Tester on a fake clock, through a line with the two troubles a
// real one has: a bus that goes quiet, and a record whose rest comes late.
#include "link/port.h"
#include "monitor/monitor_presenter.h"
#include "monitor/monitor_recorder.h"
#include "platform/fake_clock.h"
#include "platform/file_io.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"
#include "tests/support/temp_dir.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace tolvan::monitor {
namespace {

using namespace std::chrono_literals;

struct LineTroubles {
    std::atomic<bool> quiet{false};      // the bus says nothing; the Tester still takes commands
    std::atomic<bool> splitNext{false};  // the next record read breaks after its first byte
    std::vector<std::uint8_t> delivered; // every byte handed to the reader, in order
};

class TroubledLine final : public platform::ByteLink {
public:
    TroubledLine(sim::VirtualTester& tester, platform::FakeClock& clock, LineTroubles& troubles)
        : inner_(tester), clock_(clock), troubles_(troubles) {}

    long write(std::span<const std::uint8_t> bytes, platform::Milliseconds timeout) override {
        return inner_.write(bytes, timeout);
    }
    long read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
              platform::Milliseconds interval) override {
        if (troubles_.quiet) {
            inner_.purgeInput();
        }
        if (troubles_.quiet || clock_.now() < lateUntil_) {
            clock_.sleep(total); // a late rest is held back by the Tester, not lost
            return 0;
        }
        const bool split = buffer.size() == 3 && troubles_.splitNext;
        if (split) {
            buffer = buffer.first(1);
        }
        const long n = inner_.read(buffer, total, interval);
        if (split && n == 1) {
            troubles_.splitNext = false;
            lateUntil_ = clock_.now() + 400ms;
        }
        troubles_.delivered.insert(troubles_.delivered.end(), buffer.begin(),
                                   buffer.begin() + std::max(n, 0L));
        return n;
    }
    void purgeInput() override { inner_.purgeInput(); }

private:
    sim::InProcessLink inner_;
    platform::FakeClock& clock_;
    LineTroubles& troubles_;
    platform::Milliseconds lateUntil_{0};
};

struct TroubledBench {
    platform::FakeClock clock;
    sim::VirtualTester tester{clock, sim::SimConfig::Default()};
    LineTroubles troubles;
    link::LinkContext context;
    int opened = 0;

    TroubledBench() {
        context.clock = &clock;
        context.debugFlags = 0x8000;
        context.tester.TesterReadMode = 1;
        context.backendFactory = [this](const std::string&, int) -> std::unique_ptr<platform::ByteLink> {
            ++opened;
            return std::make_unique<TroubledLine>(tester, clock, troubles);
        };
    }
};

void tickUntil(MonitorRecorder& recorder, long long records) {
    while (recorder.status().received < records) {
        recorder.tick();
        std::this_thread::yield();
    }
}

std::vector<CaptureRecord> storedRecords(const MonitorRecorder& recorder, MonitorVariant variant) {
    if (recorder.filesWritten().empty()) {
        std::vector<CaptureRecord> out;
        for (const CodedRecord& c : recorder.recording().coded) {
            out.push_back(c.record);
        }
        return out;
    }
    std::vector<CaptureRecord> out;
    for (const auto& path : recorder.filesWritten()) {
        for (const CodedRecord& c :
             ParseMonitorFile(variant, platform::ReadFileBytes(path, 1U << 24).bytes).recording.coded) {
            out.push_back(c.record);
        }
    }
    return out;
}

TEST(TroubledLine, ARecordWhoseRestComesLateKeepsEveryLaterRecordInPlace) {
    struct Case {
        MonitorVariant variant;
        int mode;
    };
    for (const Case c :
         {Case{MonitorVariant::Mdb, 2}, Case{MonitorVariant::Mdb, 1}, Case{MonitorVariant::Mdb, 0},
          Case{MonitorVariant::Jvi, 0}, Case{MonitorVariant::BdvSv, 0}, Case{MonitorVariant::Dex, 0},
          Case{MonitorVariant::Bdp, 0}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.variant)) + " mode " + std::to_string(c.mode));
        TroubledBench bench;
        const tolvan::test::TempDir dir;
        ASSERT_EQ(link::PortOpen(bench.context, "COM1", link::kDefaultBaudRate), 0);
        MonitorRecorder recorder(bench.context, {c.variant, c.mode, false, false, 0, {dir.path()}});
        ASSERT_TRUE(recorder.start(""));
        bench.troubles.delivered.clear(); // the answers to the start commands
        tickUntil(recorder, 50);
        bench.troubles.splitNext = true;
        while (bench.troubles.splitNext) {
            recorder.tick();
            std::this_thread::yield();
        }
        tickUntil(recorder, recorder.status().received + 250);
        recorder.stop();

        EXPECT_EQ(recorder.status().errors, 1);
        const std::vector<CaptureRecord> stored = storedRecords(recorder, c.variant);
        const std::vector<std::uint8_t>& sent = bench.troubles.delivered;
        ASSERT_GE(stored.size(), 300U);
        ASSERT_GE(sent.size(), stored.size() * 3);
        // The ring keeps the newest records; the others keep all of them from the first.
        const std::size_t first = sent.size() / 3 - stored.size();
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const std::size_t at = (first + i) * 3;
            ASSERT_EQ(stored[i], (CaptureRecord{sent[at], sent[at + 1], sent[at + 2]})) << "record " << i;
        }
    }
}

TEST(TroubledLine, ALongTermRecordingStartsAgainWhenTheBusGoesQuiet) {
    TroubledBench bench;
    const tolvan::test::TempDir dir;
    MonitorPresenter presenter({MonitorVariant::Mdb, 2, 0, "COM1", {dir.path()}});
    presenter.open(bench.context);
    presenter.start(bench.context, 0);
    ASSERT_TRUE(presenter.running());
    while (presenter.takeUpdate().light != MonitorLight::Receiving) {
        presenter.tick(bench.context, 0);
        std::this_thread::yield();
    }
    bench.troubles.quiet = true;
    while (presenter.running()) {
        presenter.tick(bench.context, 0);
        std::this_thread::yield();
    }
    EXPECT_TRUE(presenter.takeUpdate().stopped);
    const int opened = bench.opened;
    bench.troubles.quiet = false;
    presenter.tick(bench.context, 0);
    ASSERT_TRUE(presenter.running()) << "one tick after the stop it records again";
    EXPECT_TRUE(presenter.takeUpdate().started);
    EXPECT_EQ(bench.opened, opened + 1) << "as Start does, the port is opened anew";
    while (presenter.takeUpdate().light != MonitorLight::Receiving) {
        presenter.tick(bench.context, 0);
        std::this_thread::yield();
    }
    presenter.stop(bench.context);
    const MonitorUpdate last = presenter.takeUpdate();
    EXPECT_TRUE(last.stopped);
    EXPECT_EQ(last.errors, "0");
    EXPECT_GE(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "what each recording heard is stored";
}

} // namespace
} // namespace tolvan::monitor
