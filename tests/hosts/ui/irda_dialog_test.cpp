// The IrDA test window offscreen against the emulated controller, driven by control id.
#include "hosts/ui/c_irda.h"
#include "kit/ui/ctrl_id.h"
#include "platform/fake_clock.h"
#include "sim/irda_peer.h"
#include "sim/irda_peer_link.h"
#include "tests/app/ui/gui_fixture.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tolvan::hosts::ui {
namespace {

using app::ui::FindByCtrlId;

struct IrdaWindow : app::ui::test::GuiFixture {
    platform::FakeClock fake;
    sim::IrdaPeer peer;

    IrdaWindow() {
        context.bus.link.clock = &fake;
        context.bus.link.backendFactory = [this](const std::string& name,
                                                 int baud) -> std::unique_ptr<platform::ByteLink> {
            if (name != "COM1" || baud != kIrdaBaudRate) {
                return nullptr;
            }
            return std::make_unique<sim::IrdaPeerLink>(peer, fake);
        };
    }
};

QString Edit(const QWidget& dialog, int id) {
    return FindByCtrlId<QLineEdit>(&dialog, id)->text();
}

bool Shown(const QWidget& dialog, int id) {
    return FindByCtrlId<QLabel>(&dialog, id)->isVisible();
}

TEST(IrdaDialog, StartShowsTheResultThenTheIdlePictureAndClosingFreesThePort) {
    IrdaWindow w;
    Cirda dialog(w.context, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.busBusy(); }));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Irda Test"));
    EXPECT_TRUE(Shown(dialog, kIrdaPictureIdle));
    EXPECT_FALSE(Shown(dialog, kIrdaPictureSuccess) || Shown(dialog, kIrdaPictureFailure));

    QTest::mouseClick(FindByCtrlId<QPushButton>(&dialog, 2098), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Edit(dialog, 2099) == QStringLiteral("OK"); }));
    EXPECT_TRUE(Shown(dialog, kIrdaPictureSuccess));
    EXPECT_FALSE(Shown(dialog, kIrdaPictureIdle));
    EXPECT_EQ(Edit(dialog, 2100).size(), 18) << Edit(dialog, 2100).toStdString();
    EXPECT_EQ(w.peer.prices().size(), 3U);

    w.fake.advance(platform::Milliseconds{3000});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(dialog, kIrdaPictureIdle); }));
    EXPECT_FALSE(Shown(dialog, kIrdaPictureSuccess));

    ASSERT_EQ(w.peer.execute("irda fail start"), "ok");
    QTest::mouseClick(FindByCtrlId<QPushButton>(&dialog, 2098), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Edit(dialog, 2099) == QStringLiteral("Fehler bei IRDA"); }));
    EXPECT_TRUE(Shown(dialog, kIrdaPictureFailure));

    dialog.reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(w.context.bus.link.link.connection, nullptr);
}

TEST(IrdaDialog, APortThatWillNotOpenEndsTheDialogWithItsMessage) {
    IrdaWindow w;
    w.context.state.Settings.Comport = "USB1";
    Cirda dialog(w.context, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    ASSERT_EQ(w.messages.size(), 1U);
    EXPECT_EQ(w.messages[0], QStringLiteral("Open Com error !"));
}

// The test's own texts follow the program's language; the date label keeps the maker's German.
TEST(IrdaDialog, LabelsFollowTheLanguage) {
    for (const int language : {0, 1}) {
        IrdaWindow w;
        w.context.state.Settings.Language = language;
        Cirda dialog(w.context, nullptr);
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            texts << label->text();
        }
        const bool german = language == 1;
        EXPECT_EQ(
            dialog.findChild<QGroupBox*>()->title().startsWith(QString::fromUtf8("IrDA-Übertragungstest")),
            german);
        EXPECT_EQ(texts.contains(QString::fromUtf8(
                      "Für IrDA-Module an einer seriellen Schnittstelle (2400 Baud, DDCMP)")),
                  german);
        EXPECT_TRUE(texts.contains(QStringLiteral("Eingestelltes Datum :")));
    }
}

} // namespace
} // namespace tolvan::hosts::ui
