// A NAK'd command is sent again, as MDB asks of the VMC: against the in-process virtual Tester.
#include "mdb/cashless_reader.h"
#include "mdb/sessions.h"
#include "tests/service/sim_bus.h"

#include <gtest/gtest.h>
#include <string>

namespace tolvan::mdb {
namespace {

// One NAK is no refusal: MDB has the VMC send a NAK'd command again, RESET included.
TEST(NakRetransmission, ASingleNakOnResetDoesNotStopAStartUp) {
    struct Case {
        const char* device;
        int (*open)(Bus&, int);
    };
    const Case cases[] = {
        {"changer", OpenChangerSession},
        {"bill", OpenBillValidatorSession},
        {"k7", OpenK7Session},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        sim::SimConfig config = sim::SimConfig::Default();
        config.k7 = sim::K7Settings{};
        test::SimBus sim(std::move(config));
        ASSERT_EQ(sim.tester.execute(std::string("fault nak next 1 at ") + c.device), "ok");
        EXPECT_EQ(c.open(sim.bus, 1), 0);
    }
    test::SimBus sim;
    ASSERT_EQ(OpenMdbSession(sim.bus, 1), 0);
    CashlessReader reader{sim.bus};
    ASSERT_EQ(sim.tester.execute("fault nak next 1 at cashless"), "ok");
    EXPECT_EQ(reader.CashlessStartup(), 0);
    EXPECT_EQ(reader.readerState, 3);
}

} // namespace
} // namespace tolvan::mdb
