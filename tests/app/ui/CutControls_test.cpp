// The helper every "all texts whole" test trusts (tests/common/ui/CutControls.h): a push button,
// a label and a check box whose text does not show whole, one pixel too narrow or too low for
// it, are listed by their names among whole neighbours; at the size they ask for they are not.

#include "common/ui/CutControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

enum class TKind { PushButton, Label, CheckBox };
enum class TShape { Whole, Narrow, Low };

struct TCutCase {
    TKind Kind;
    TShape Shape;
};

std::string Describe(const TCutCase& c)
{
    const char* kinds[] = {"PushButton", "Label", "CheckBox"};
    const char* shapes[] = {"Whole", "TooNarrow", "TooLow"};
    return std::string(kinds[int(c.Kind)]) + shapes[int(c.Shape)];
}

void PrintTo(const TCutCase& c, std::ostream* os) { *os << Describe(c); }

std::string CaseName(const ::testing::TestParamInfo<TCutCase>& info) { return Describe(info.param); }

struct TCutControlsHelper : ::testing::TestWithParam<TCutCase> {
    QWidget window;
    QPushButton* button = new QPushButton(QStringLiteral("Standard-Werte übernehmen"), &window);
    QLabel* label = new QLabel(QStringLiteral("Globale Helligkeit des Projektors:"), &window);
    QCheckBox* check = new QCheckBox(QStringLiteral("Audio-Kurven anzeigen"), &window);

    void SetUp() override
    {
        window.setObjectName(QStringLiteral("Window"));
        button->setObjectName(QStringLiteral("ButtonStandard"));
        label->setObjectName(QStringLiteral("LabelGlobalBrightness"));
        check->setObjectName(QStringLiteral("CheckBoxDrawAudioWaveForms"));
        // Each on a row of its own, at the size its text asks for.
        int top = 10;
        for (QWidget* w : Controls()) {
            w->setGeometry(QRect(QPoint(10, top), w->sizeHint()));
            top += w->sizeHint().height() + 10;
        }
        window.resize(600, top);
    }

    QList<QWidget*> Controls() const { return {button, label, check}; }

    QWidget* Tested() const { return Controls()[int(GetParam().Kind)]; }

    QString Text() const
    {
        if (auto* b = qobject_cast<QAbstractButton*>(Tested()))
            return b->text();
        return label->text();
    }
};

TEST_P(TCutControlsHelper, ListsTheControlWhoseTextDoesNotShowWhole)
{
    QWidget* w = Tested();
    const QFontMetrics metrics(w->font());
    switch (GetParam().Shape) {
    case TShape::Whole:
        break;
    case TShape::Narrow:
        // A button's caption cannot show in the width of its bare text; a label's or a check box's
        // text lacks its last pixel.
        w->resize(GetParam().Kind == TKind::PushButton ? metrics.horizontalAdvance(Text()) : w->sizeHint().width() - 1,
                  w->height());
        break;
    case TShape::Low:
        w->resize(w->width(), metrics.height() - 1);
        break;
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QStringList cut = CutControls(&window);
    if (GetParam().Shape == TShape::Whole) {
        EXPECT_EQ(cut, QStringList()) << cut.join(u'\n').toStdString();
    } else {
        ASSERT_EQ(cut.size(), 1) << cut.join(u'\n').toStdString();
        EXPECT_TRUE(cut.first().startsWith(w->objectName() + QStringLiteral(" (") + Text() + QStringLiteral("): ")))
            << cut.first().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TCutControlsHelper,
                         ::testing::Values(TCutCase{TKind::PushButton, TShape::Whole},
                                           TCutCase{TKind::PushButton, TShape::Narrow},
                                           TCutCase{TKind::PushButton, TShape::Low},
                                           TCutCase{TKind::Label, TShape::Whole},
                                           TCutCase{TKind::Label, TShape::Narrow},
                                           TCutCase{TKind::Label, TShape::Low},
                                           TCutCase{TKind::CheckBox, TShape::Whole},
                                           TCutCase{TKind::CheckBox, TShape::Narrow},
                                           TCutCase{TKind::CheckBox, TShape::Low}),
                         CaseName);

// A label the program shortened at a word's end ("...") or with "…" needs its text in the tool
// tip; a text of its own that ends with " ..." is whole.
TEST(CutControlsHelper, ShortenedLabelsNeedTheirToolTipButTheProgramsOwnDotsAreWhole)
{
    struct TDots {
        const char* Text;
        bool Listed;
    };
    for (const TDots& c : {TDots{"Bitte warten ...", false}, TDots{"Die Dateien werden...", true},
                           TDots{"Die Dateien werden\u2026", true}}) {
        SCOPED_TRACE(c.Text);
        QWidget window;
        auto* label = new QLabel(QString::fromUtf8(c.Text), &window);
        label->setObjectName(QStringLiteral("LabelWait"));
        label->setGeometry(QRect(QPoint(10, 10), label->sizeHint()));
        window.resize(400, 60);
        EXPECT_EQ(CutControls(&window).size(), c.Listed ? 1 : 0) << CutControls(&window).join(u'\n').toStdString();
        label->setToolTip(QStringLiteral("Die Dateien werden archiviert"));
        EXPECT_EQ(CutControls(&window), QStringList());
    }
}

} // namespace
