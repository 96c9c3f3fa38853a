// The projection calculator's arithmetic: the three formulas with their masks, the inputs of each
// mode, and the failures that floating-point division would not report by itself.

#include "app/ProgramInfo.h"
#include "app/ScreenCalculator.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Q = TProjectionQuantity;

TEST(ScreenCalculator, ResultsAsTheirFieldsShowThem)
{
    struct Case {
        Q mode;
        // Focal length in millimetres, screen size and distance in metres, passed to Compute in
        // this order whatever the mode. The quantity being computed is 0 in its own rows.
        double f, s, d;
        const char* text;  // empty: an arithmetic error
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double big = std::numeric_limits<double>::max();
    // The expected texts follow from distance = screen size x focal length / 35 and its two
    // rearrangements; 100 x 1000 / 35 is 2857.142..., shown as 2857,14. The row with 1e-320
    // divides 157.5 by it, which gives about 1.6e322, beyond the largest double of about 1.8e308.
    // Doubles yield infinity or NaN there without stopping, so Compute has to return an empty
    // result itself.
    const Case cases[] = {
        {Q::Distance, 90, 1.75, 0, "4,50"},       // 1.75 x 90 / 35
        {Q::FocalLength, 0, 1.75, 4.5, "90"},     // 4.5 x 35 / 1.75
        {Q::ScreenSize, 90, 0, 4.5, "1,75"},      // 4.5 x 35 / 90
        {Q::FocalLength, 0, 1.5, 4.0, "93"},      // 93.33 in whole millimetres
        {Q::FocalLength, 0, 3.0, 4.0, "47"},      // 46.67 rounds up
        {Q::ScreenSize, 150, 0, 10.0, "2,33"},    // 2.333
        {Q::Distance, 1000, 100, 0, "2857,14"},   // beyond the field's bounds: shown as computed
        {Q::Distance, 0, 1.75, 0, "0,00"},        // a zero dividend is no error
        {Q::FocalLength, 0, 0, 4.5, ""},          // zero screen size
        {Q::ScreenSize, 0, 0, 4.5, ""},           // zero focal length
        {Q::FocalLength, 0, 0, 0, ""},            // 0 / 0
        {Q::FocalLength, 0, 1e-320, 4.5, ""},     // a denormal divisor overflows to infinity
        {Q::Distance, big, big, 0, ""},           // the product overflows
        {Q::ScreenSize, inf, 0, inf, ""},         // infinity / infinity is undefined
        {Q::ScreenSize, 90, 0, 0, "0,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << ": " << c.f << " mm, " << c.s << " m, " << c.d << " m");
        TScreenCalculator calc;
        calc.Mode = c.mode;
        const std::optional<double> result = calc.Compute(c.f, c.s, c.d);
        if (*c.text == '\0') {
            EXPECT_FALSE(result);
            // A failed computation has no value to format, so the row ends here.
            continue;
        }
        ASSERT_TRUE(result);
        // The text takes the mask of the computed quantity: 93.33 mm shows as 93, while a distance
        // of 4.5 m shows as 4,50.
        EXPECT_EQ(calc.ResultText(*result), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(ProjectionArithmeticErrorText(),
              QString::fromUtf8("Division durch Null, überprüfen Sie die Eingabewerte!"));
}

TEST(ScreenCalculator, ModesInputsAndFields)
{
    TScreenCalculator calc;
    EXPECT_EQ(calc.Mode, Q::Distance);  // a new calculator computes the distance
    struct Case {
        Q mode;
        Q first, second;
    };
    // The inputs are the two quantities other than the mode, in the fixed order focal length,
    // screen size, distance. One calculator serves the three rows, so Inputs must follow a changed
    // Mode.
    for (const Case& c : {Case{Q::FocalLength, Q::ScreenSize, Q::Distance},
                          Case{Q::ScreenSize, Q::FocalLength, Q::Distance},
                          Case{Q::Distance, Q::FocalLength, Q::ScreenSize}}) {
        calc.Mode = c.mode;
        const auto inputs = calc.Inputs();
        EXPECT_EQ(inputs[0], c.first);
        EXPECT_EQ(inputs[1], c.second);
    }
    const TProjectionField& f = ProjectionField(Q::FocalLength);
    EXPECT_EQ(f.MinValue, 1.0);
    EXPECT_EQ(f.MaxValue, 1000.0);
    EXPECT_STREQ(f.DisplayMask, "###0");
    EXPECT_STREQ(f.DefaultText, "90");
    for (Q q : {Q::ScreenSize, Q::Distance}) {
        // An exact comparison, which holds as long as the bound is the double literal 0.1 and not
        // a float or a computed value.
        EXPECT_EQ(ProjectionField(q).MinValue, 0.1);
        EXPECT_EQ(ProjectionField(q).MaxValue, 100.0);
        EXPECT_STREQ(ProjectionField(q).DisplayMask, "##0.00");
    }
    // The three default texts fit together: 1.75 x 90 / 35 gives 4.50, the result a new calculator
    // shows for its default inputs.
    EXPECT_STREQ(ProjectionField(Q::ScreenSize).DefaultText, "1,75");
    EXPECT_STREQ(ProjectionField(Q::Distance).DefaultText, "4,50");
}

TEST(ProgramInfo, OpenGLLinesAndLinks)
{
    EXPECT_EQ(OpenGLInfoLines("Mesa", "llvmpipe", "4.5", "1.3"),
              QStringList({"OpenGL-Informationen:", "Autor der Implementation: Mesa", "Renderer: llvmpipe",
                           "Version: 4.5", "", "GLU-Informationen: ", "Version: 1.3"}));
    // The text depends on the machine running the test, so it is only required not to be empty.
    EXPECT_FALSE(OperatingSystemText().isEmpty());

    // The home page's caption is its address without scheme and path, while news and download have
    // fixed captions. The download caption is there even though its address is empty.
    const TInfoLinks links = InfoLinksFrom("https://www.example.org/a", "https://n.example.org/", "", "help@example.org");
    EXPECT_EQ(links.HomePage.Url, "https://www.example.org/a");
    EXPECT_EQ(links.HomePage.Caption, "www.example.org");
    EXPECT_EQ(links.News.Caption, "Carvelin");
    EXPECT_EQ(links.DownloadCenter.Caption, "Carvelin-Download");
    EXPECT_TRUE(links.DownloadCenter.Url.isEmpty());
    EXPECT_EQ(links.EMail.Url, "mailto:help@example.org");
    EXPECT_EQ(links.EMail.Caption, "help@example.org");
    // An empty mail address must not leave a bare "mailto:" behind.
    EXPECT_TRUE(InfoLinksFrom("", "", "", "").EMail.Url.isEmpty());
}

} // namespace
