// The dialog framework's pieces: the bus thread's order and hand-back, the image button's
// recolouring, and the placement of run-time controls.
#include "kit/ui/bus_dialog.h"
#include "kit/ui/bus_worker.h"
#include "kit/ui/scale_factors.h"
#include "kit/ui/sx_button.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>

namespace tolvan::app::ui::test {
namespace {

TEST(BusWorker, JobsRunInOrderOffTheGuiThreadAndTheirDoneOnIt) {
    mdb::Bus bus;
    std::vector<int> order;
    std::mutex mutex;
    std::vector<bool> doneOnGui;
    bool jobOnGui = true;
    {
        BusWorker worker(bus);
        for (int i = 0; i < 5; ++i) {
            worker.post(
                [&, i](mdb::Bus&) {
                    const std::lock_guard lock(mutex);
                    jobOnGui = jobOnGui && QThread::currentThread() == QCoreApplication::instance()->thread();
                    order.push_back(i);
                },
                [&] {
                    doneOnGui.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
                });
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return doneOnGui.size() == 5; }));
        EXPECT_TRUE(worker.idle());

        // A done function still pending when its worker goes is dropped, never run on a dead dialog.
        worker.post([](mdb::Bus&) {}, [&] { doneOnGui.push_back(false); });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(jobOnGui);
    EXPECT_EQ(doneOnGui, std::vector<bool>(5, true));
}

// A dialog whose bus jobs use one of its members, with a first job that holds the bus until the
// dialog stops it or its members are gone, so that the jobs behind it are still queued.
struct JobProbe {
    std::atomic<bool> membersAlive{true};
    std::atomic<int> ranOnGoneDialog{0};
};

class ProbeDialog : public BusDialog {
public:
    ProbeDialog(mdb::Bus& bus, QWidget* parent, std::shared_ptr<JobProbe> probe)
        : BusDialog(bus, parent), probe_(std::move(probe)) {}
    ~ProbeDialog() override { probe_->membersAlive = false; }
    ProbeDialog(const ProbeDialog&) = delete;
    ProbeDialog& operator=(const ProbeDialog&) = delete;

    void queueJobs() {
        runOnBus([probe = probe_, worker = &worker()](mdb::Bus&) {
            while (!worker->cancelRequested() && probe->membersAlive) {
                std::this_thread::yield();
            }
        });
        for (int i = 0; i < 20; ++i) {
            runOnBus([probe = probe_](mdb::Bus&) {
                if (!probe->membersAlive) {
                    ++probe->ranOnGoneDialog;
                }
            });
        }
    }

private:
    std::shared_ptr<JobProbe> probe_;
};

TEST(BusDialog, QueuedJobsNeverRunOnAGoneDialog) {
    struct Case {
        const char* how;
        std::function<void(QWidget& parent, ProbeDialog* dialog)> close;
    };
    const std::vector<Case> cases{
        {"done, then deleted",
         [](QWidget&, ProbeDialog* d) {
             d->done(QDialog::Rejected);
             delete d;
         }},
        {"its parent goes", [](QWidget& parent, ProbeDialog*) { delete &parent; }},
        {"deleteLater",
         [](QWidget&, ProbeDialog* d) {
             d->deleteLater();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
    };
    for (const Case& c : cases) {
        mdb::Bus bus;
        auto probe = std::make_shared<JobProbe>();
        auto* parent = new QWidget;
        auto* dialog = new ProbeDialog(bus, parent, probe);
        dialog->queueJobs();
        c.close(*parent, dialog);
        if (std::string(c.how) != "its parent goes") {
            delete parent;
        }
        EXPECT_EQ(probe->ranOnGoneDialog, 0) << c.how;
    }
}

TEST(CSXButton, BlackPixelsTakeTheFaceColour) {
    QImage bitmap(2, 1, QImage::Format_ARGB32);
    bitmap.setPixel(0, 0, qRgb(0, 0, 0));
    bitmap.setPixel(1, 0, qRgb(10, 200, 30));
    const QImage face = ReplaceBlackPixels(bitmap, QColor(239, 239, 239));
    EXPECT_EQ(face.pixel(0, 0), qRgb(239, 239, 239));
    EXPECT_EQ(face.pixel(1, 0), qRgb(10, 200, 30));

    CSXButton button;
    button.setText("Start");
    button.setBitmap(bitmap);
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.iconSize(), QSize(2, 1));
}

TEST(ScaleFactors, RunTimeControlsFollowTheLaidOutDialog) {
    QWidget dialog;
    QPushButton first(&dialog);
    QPushButton second(&dialog);
    first.move(10, 20);
    second.move(10 + 459, 20 + 153); // 1.5 times the design distance of 306 by 102
    const ScaleFactors scale = ScaleFromControls(first, second, 306, 102);
    EXPECT_DOUBLE_EQ(scale.x, 1.5);
    EXPECT_DOUBLE_EQ(scale.y, 1.5);
    EXPECT_EQ(ScaledRect(QRect(306, 129, 51, 20), scale), QRect(459, 194, 77, 30));
    // Controls on top of each other keep the design size rather than collapse it.
    const ScaleFactors same = ScaleFromControls(first, first, 306, 102);
    EXPECT_DOUBLE_EQ(same.x, 1.0);
    EXPECT_EQ(ScaledPixmap(QPixmap(10, 4), scale).size(), QSize(15, 6));
}

} // namespace
} // namespace tolvan::app::ui::test
