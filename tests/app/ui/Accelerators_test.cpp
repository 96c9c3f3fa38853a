// Alt and a letter reach one control in one press: no two controls of a window that are on the
// screen together share a marked letter, nor two items of a menu. The helper that finds such
// pairs (tests/common/ui/Accelerators.h) is held to a table of small windows first; then one walk
// opens every window and dialog of the program as the program opens it (Qt's file, colour, print
// and input dialogs as the program sets them up among them) and lists each pair with the
// window's title, against the few pairs whose captions are the program's given ones.

#include "app/ui/Carvelin.h"
#include "app/ui/WindowSetup.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/Accelerators.h"
#include "common/ui/StartedShell.h"
#include "common/ui/WindowWalk.h"
#include "files/ShowSession.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <iostream>
#include <set>
#include <tuple>

namespace {

// ---- The helper, on small windows ----

struct TClashCase {
    const char* Name;
    std::function<void(QWidget&)> Build;
    QStringList Clashes;
};

void PrintTo(const TClashCase& c, std::ostream* os) { *os << c.Name; }

QPushButton* Button(QWidget& w, const char* caption) { return new QPushButton(QString::fromUtf8(caption), &w); }

QLabel* Label(QWidget& w, const char* caption, QWidget* buddy)
{
    auto* label = new QLabel(QString::fromUtf8(caption), &w);
    label->setBuddy(buddy);
    return label;
}

const TClashCase ClashCases[] = {
    {"TwoCaptionsOneLetterInEitherCase",
     [](QWidget& w) {
         new QCheckBox(QString::fromUtf8("Archiv-Nummer neuer Magazine &hochzählen"), &w);
         Button(w, "&Hilfe");
     },
     {QString::fromUtf8("Alt+H: \"Archiv-Nummer neuer Magazine &hochzählen\" / \"&Hilfe\"")}},
    {"DifferentLettersAndEscapedAmpersands",
     [](QWidget& w) {
         Button(w, "&Hilfe");
         Button(w, "O&K");
         Button(w, "Laden && &Speichern");
         Button(w, "Ger&ät");
     },
     {}},
    {"ALabelCountsOnlyWithItsField",
     [](QWidget& w) {
         Label(w, "&Magazin-Typ:", new QLineEdit(&w));
         Label(w, "&Magazin ohne Feld", nullptr);
         Button(w, "&Mehr");
     },
     {"Alt+M: \"&Magazin-Typ:\" / \"&Mehr\""}},
    {"AGroupBoxTitleAndAnUmlaut",
     [](QWidget& w) {
         new QGroupBox(QString::fromUtf8("&Ändern"), &w);
         Button(w, "Ger&ät");
     },
     {QString::fromUtf8("Alt+Ä: \"&Ändern\" / \"Ger&ät\"")}},
    {"AHiddenControlIsNotOnTheScreen",
     [](QWidget& w) {
         Button(w, "&Start");
         Button(w, "&Stopp")->hide();
     },
     {}},
    {"AnActionsAltKeyInTheWindow",
     [](QWidget& w) {
         auto* action = new QAction(QStringLiteral("Voreinstellungen"), &w);
         action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_V));
         w.addAction(action);
         Button(w, "&Vorschau");
         // Ctrl+V and a key of the field alone reach no button.
         auto* paste = new QAction(QStringLiteral("Einfügen"), &w);
         paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
         w.addAction(paste);
     },
     {"Alt+V: \"Voreinstellungen (Alt+V)\" / \"&Vorschau\""}},
    {"AMenuBarsMenuAndTheAltKeyOfAnItemInAnother",
     [](QWidget& w) {
         auto* bar = new QMenuBar(&w);
         bar->addMenu(QStringLiteral("&Bearbeiten"));
         QMenu* show = bar->addMenu(QStringLiteral("Dia-&Show"));
         show->addMenu(QStringLiteral("&Dias"))
             ->addAction(QString::fromUtf8("&Beschreibung der Dia-Show"))
             ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_B));
     },
     {"Alt+B: \"&Bearbeiten\" / \"&Beschreibung der Dia-Show (Alt+B)\""}},
    {"TabsAndThePagesOfAStack",
     [](QWidget& w) {
         auto* tabs = new QTabWidget(&w);
         auto* first = new QWidget;
         auto* second = new QWidget;
         new QPushButton(QStringLiteral("&Suchen"), first);
         new QPushButton(QStringLiteral("&Speichern"), second);
         new QPushButton(QStringLiteral("&Inhalt"), second);
         tabs->addTab(first, QStringLiteral("I&nhalt"));
         tabs->addTab(second, QStringLiteral("&Liste"));
         // Beside the stack: on the screen with either page.
         Button(w, "&Schließen");
     },
     {"Alt+S: \"&Suchen\" / \"&Schließen\"", "Alt+S: \"&Speichern\" / \"&Schließen\""}},
};

struct TAcceleratorClashes : ::testing::TestWithParam<TClashCase> {};

TEST_P(TAcceleratorClashes, AreTheControlsOnTheScreenTogetherThatShareALetter)
{
    QWidget window;
    GetParam().Build(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList expected = GetParam().Clashes, found = AcceleratorClashes(&window);
    expected.sort();
    found.sort();
    EXPECT_EQ(found.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Windows, TAcceleratorClashes, ::testing::ValuesIn(ClashCases),
                         [](const ::testing::TestParamInfo<TClashCase>& info) { return info.param.Name; });

TEST(AcceleratorClashes, AMenusItemsAmongThemselves)
{
    QMenu menu;
    menu.addAction(QStringLiteral("&Suchen"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Gehe zu ..."));
    menu.addAction(QStringLiteral("Dia-&Show"));
    menu.addAction(QStringLiteral("&Versteckt"))->setVisible(false);
    menu.addAction(QStringLiteral("&Vorwärts"));
    EXPECT_EQ(MenuAcceleratorClashes(&menu).join(u'\n').toStdString(), "Alt+S: \"&Suchen\" / \"Dia-&Show\"");
}

// Qt's own dialogs as the program opens them: the later of two controls that mark one letter
// moves its mark to a free letter of its caption (none where no letter is free); a button box's
// buttons keep theirs.
TEST(MarkLettersApart, MovesTheLaterMarkToAFreeLetter)
{
    QDialog dialog;
    auto* file = Label(dialog, "Ausgabe&datei:", new QLineEdit(&dialog));
    auto* properties = Button(dialog, "&Eigenschaften");
    auto* full = Button(dialog, "&Ei");
    auto* escaped = Button(dialog, "&Drucken && Senden");
    auto* box = new QDialogButtonBox(&dialog);
    QPushButton* print = box->addButton(QStringLiteral("&Drucken"), QDialogButtonBox::AcceptRole);
    QPushButton* options = box->addButton(QStringLiteral("&Einstellungen >>"), QDialogButtonBox::ResetRole);
    MarkLettersApart(&dialog);
    EXPECT_EQ(print->text(), "&Drucken");
    EXPECT_EQ(options->text(), "&Einstellungen >>");
    EXPECT_EQ(file->text(), "&Ausgabedatei:");
    EXPECT_EQ(properties->text(), "E&igenschaften");
    EXPECT_EQ(full->text(), "Ei");
    EXPECT_EQ(escaped->text(), "D&rucken && Senden");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(AcceleratorClashes(&dialog).join(u'\n').toStdString(), "");
}

// ---- The walk over the program's windows ----

// The pairs the walk accepts: captions and keys the program's users know from its first days,
// which keep their letters although they share them. Each is matched by the start of its
// window's title, the menu (none: the window's controls) and the pair.
struct TGivenClash {
    const char* Window;
    const char* Menu;
    const char* Clash;
    const char* Reason;
};
const TGivenClash GivenClashes[] = {
    {"Carvelin - Steuerprogramm", "", "Alt+B: \"&Bearbeiten\" / \"&Beschreibung der Dia-Show (Alt+B)\"",
     "the menu \"&Bearbeiten\" and the description's key Alt+B"},
    {"Carvelin - Steuerprogramm", "&Dias", "Alt+L: \"&Lücken schließen\" / \"Bi&lder anzeigen\"",
     "two items of the slide menu"},
    {"Carvelin - Steuerprogramm", "PopupMenuSlide", "Alt+L: \"&Lücken schließen\" / \"Bi&lder anzeigen\"",
     "the slide grid's menu is the slide menu"},
    {"Überblend-Eigenschaften", "", "Alt+H: \"&Helligkeit\" / \"&Hilfe\"", "the brightness box and the help button"},
    {"Überblend-Eigenschaften", "", "Alt+Ü: \"&Überblendzeit\" / \"&Übernehmen\"", "the dissolve box and Apply"},
    {"Carvelin Wizard", "", "Alt+F: \"Die Dia-Show an die &Fernbedienung übergeben\" / \"&Fertigstellen\"",
     "the hand-over choice and Finish"},
    {"Carvelin Wizard", "", "Alt+H: \"Weitere &Hilfe\" / \"&Hilfe\"", "the page's help and the window's help"},
    {"Carvelin Wizard", "", "Alt+Z: \"&Zahl der Magazine:\" / \"< &Zurück\"", "the magazine count and Back"},
    {"Vodir-Aridor Uvuzizivedod", "", "Alt+Q: \"&Quick-Start\" / \"&Quick-Start\"", "the two tracks' alike panels"},
    {"Vodir-Aridor Uvuzizivedod", "", "Alt+L: \"&Looping\" / \"&Looping\"", "the two tracks' alike panels"},
    {"Vodir-Aridor Uvuzizivedod", "", "Alt+N: \"&Normalisieren\" / \"&Normalisieren\"", "the two tracks' alike panels"},
    {"Vodir-Aridor Uvuzizivedod", "", "Alt+K: \"S&kalieren\" / \"S&kalieren\"", "the two tracks' alike panels"},
};

struct TAcceleratorWalk : ::testing::Test {
    TStartedShell shell;
    std::unique_ptr<TCarvelin>& window = shell.Window;
    // Every clash found, and the windows looked at.
    struct TFound {
        QString Window, Menu, Clash;
        bool operator<(const TFound& o) const
        {
            return std::tie(Window, Menu, Clash) < std::tie(o.Window, o.Menu, o.Clash);
        }
    };
    std::set<TFound> Found;

    void SetUp() override
    {
        ASSERT_TRUE(shell.Start([](TCarvelin& w) { w.DefaultValues.ShowNews = false; }));
        window->MenuUseBalloonTips->setChecked(false);
        TShowTables& t = window->Session->ShowTables;
        TShowBuilder(t).Build(QStringLiteral("mags: 0 0; steps: 1/1 1/2 2/1"));
        window->Session->State.SetDocumentOpen(true);
        window->UpdateActionStates(true);
    }
    void TearDown() override { shell.Stop(); }

    // The clashes of a window and of its menus (tool buttons', grids' and the menu bar's), each
    // a window of its own.
    void Look(QWidget* w, const char* name)
    {
        const QString title = w->windowTitle().isEmpty() ? QString::fromUtf8(name) : w->windowTitle();
        for (const QString& clash : AcceleratorClashes(w))
            Found.insert({title, QString(), clash});
        for (QMenu* menu : w->findChildren<QMenu*>())
            for (const QString& clash : MenuAcceleratorClashes(menu))
                Found.insert({title, menu->title().isEmpty() ? menu->objectName() : menu->title(), clash});
    }
};

// Opens every window and dialog of the program as the program opens it, the main window with
// each editor entered (the editors' own keys), and lists the clashes.
TEST_F(TAcceleratorWalk, NoTwoControlsOfAWindowShareALetter)
{
    ScriptedDialogs dialogs;
    TWindowWalk walk(*window, dialogs);
    walk.Look = [this](QWidget* w, const char* name) { Look(w, name); };
    walk.Run();
    const std::set<const QWidget*>& Walked = walk.Walked;

    // Every window of the program with a marked letter was walked.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!Walked.count(w) && !qobject_cast<QMenu*>(w) && !accelerators::WindowAccelerators(w).empty())
            ADD_FAILURE() << "not walked: " << w->metaObject()->className() << " " << w->windowTitle().toStdString();
    EXPECT_GE(Walked.size(), 50u);

    // Each clash is one of the given ones, and each given one is still there.
    std::vector<bool> seen(std::size(GivenClashes), false);
    QStringList unexpected;
    for (const TFound& found : Found) {
        bool given = false;
        for (size_t i = 0; i < std::size(GivenClashes); ++i)
            if (found.Window.startsWith(QString::fromUtf8(GivenClashes[i].Window)) &&
                found.Menu == QString::fromUtf8(GivenClashes[i].Menu) &&
                found.Clash == QString::fromUtf8(GivenClashes[i].Clash))
                given = seen[i] = true;
        if (!given)
            unexpected << found.Window + (found.Menu.isEmpty() ? QString() : QStringLiteral(" > ") + found.Menu) +
                              QStringLiteral(": ") + found.Clash;
    }
    // The list of every pair found, given or not, for whoever reads the test's output.
    for (const TFound& found : Found)
        std::cout << "accelerator clash: " << found.Window.toStdString()
                  << (found.Menu.isEmpty() ? std::string() : " > " + found.Menu.toStdString()) << ": "
                  << found.Clash.toStdString() << '\n';
    EXPECT_EQ(unexpected.join(u'\n').toStdString(), "");
    for (size_t i = 0; i < std::size(GivenClashes); ++i)
        EXPECT_TRUE(seen[i]) << "no longer clashes, leave it out: " << GivenClashes[i].Window << " "
                             << GivenClashes[i].Menu << ": " << GivenClashes[i].Clash << " ("
                             << GivenClashes[i].Reason << ")";
}

} // namespace
