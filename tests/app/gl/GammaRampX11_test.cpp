// The display's gamma ramp through X11 RandR on the X server the tests run on (Xvfb, whose
// ramp starts as zeros: no reference until a ramp was written).

#include "app/GammaRamp.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

TEST(GammaRampX11, WriteAndReadBack)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    std::unique_ptr<TGammaRampSource> source = MakeDisplayGammaRampSource();
    for (int level : {100, 255, 128}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(source->Write(GammaRampForLevel(level)));
        TGammaRamp read;
        ASSERT_TRUE(source->Read(read));
        EXPECT_EQ(GammaRampLevel(read), level);
        for (int i = 0; i < 256; ++i)
            ASSERT_LE(std::abs(read.Green[size_t(i)] - GammaRampForLevel(level).Green[size_t(i)]), 1) << i;
    }
}

} // namespace
