// The dialog framework's pieces: the bus thread's order and hand-back, the image button's
// recolouring, and the placement of run-time controls.
#include "app/ui/bus_worker.h"
#include "app/ui/scale_factors.h"
#include "app/ui/sx_button.h"

#include <gtest/gtest.h>
#include <mutex>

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
