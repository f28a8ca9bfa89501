// Tests of the assembled PC's mouse: a driver when one is fitted, an empty vector when not.
#include <gtest/gtest.h>

#include "platform/pc.h"

namespace {

TEST(Mouse, NoMouseLeavesTheVectorEmpty) {
    const machine::ProgramTable programs;
    for (const bool fitted : {true, false}) {
        platform::PcConfig config;
        config.mouse = fitted;
        platform::VirtualPc vpc(config, programs);
        const machine::FarPtr v = vpc.pc.GetVector(0x33);
        if (fitted) {
            EXPECT_NE(v.off, 0);
            EXPECT_NE(vpc.pc.mem.Byte(v), 0xCF);
        } else {
            EXPECT_TRUE(v.IsNil());
        }
    }
}

}  // namespace
