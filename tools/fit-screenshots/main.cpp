// Pictures of windows that must show their contents whole and stay on the screen, taken in the
// program as it starts (the shell with its settings and data folders in a temporary home):
//   fit-screenshots <scenario> <folder> <suffix>
// writes <folder>/fit-<scenario>-<suffix>.png. Scenarios: editors (the three editors with long
// comments), editorsfont8 and editorsfont16 (the same at the font sizes 8 and 16 chosen in the
// settings while the program runs, with more rows and the timeline's code badges:
// gridfonts-editors8/16-<suffix>.png, and -right with the timeline scrolled to the right as far as its first audio function shows), search ("Datensätze suchen" on the timeline page with every
// step), searchfont8 and searchfont16 (at those font sizes: every slot, then every step;
// gridfonts-search8/16-slides-<suffix>.png and -timeline-), balloon (the input-error balloon of
// "Normale Überblendung" after 7777 in "Standzeit:"
// and Tab; balloonmoved: the same after the window was moved), graph (the timeline graph around a blink step), lighttable (5 x 5), settings (the
// settings dialog at font size 16), lightfunctions (the six light-function windows in one
// picture), audioproperties ("Audio-Eigenschaften" at its first opening), defaults (the report of
// a defaults file cut in line 29) and defaultsbytes (of 3000 random bytes). Run it under
// xvfb-run -s "-screen 0 WxHx24" with QT_QPA_PLATFORM=xcb; the suffix names the screen.

#include "app/DefaultsFile.h"
#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DefaultsFileActions.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/FormHelp.h"
#include "app/ui/MessageDlgWidget.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "audio/NullAudioDevice.h"
#include "common/TestPictures.h"
#include "common/ShowFixture.h"
#include "common/ui/Settle.h"
#include "common/ui/ShellHome.h"
#include "editing/ui/FormLightTable.h"
#include "editing/ui/FormSearchRecords.h"
#include "editing/ui/RecordDialogs.h"
#include "files/ShowSession.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormLightFunctionParams.h"
#include "graph/ui/FormTimelineGraph.h"
#include "graph/ui/LightFunctionWindows.h"
#include "audio/ui/FormAudioProperties.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

QString Folder, Suffix;

QString PictureName(const QString& scenario) { return Folder + QStringLiteral("/fit-") + scenario + u'-' + Suffix + QStringLiteral(".png"); }

void SaveScreen(const QString& scenario)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(PictureName(scenario));
}

// The pictures of the editors and of "Datensätze suchen" at a font size chosen:
// <folder>/gridfonts-<name>-<suffix>.png.
void SaveFontPicture(const QString& name)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(Folder + QStringLiteral("/gridfonts-") + name + u'-' + Suffix +
                                                         QStringLiteral(".png"));
}

// A sentence of about 250 characters, as a user writes a long comment.
QString LongComment(const char* start)
{
    return QString::fromUtf8(start) +
           QString::fromUtf8(": Blick vom Gipfelkreuz über das ganze Tal bis zum See, im Vordergrund die Hütte, "
                             "rechts der Gletscher im Abendlicht, links der Weg, den wir am Morgen "
                             "heraufgekommen sind; aufgenommen kurz vor Sonnenuntergang mit dem Weitwinkel")
        .left(255 - int(qstrlen(start)));
}

// The help window the start opens lies over the right half of the main window.
void CloseHelp(TCarvelin& w)
{
    if (w.FormHelp)
        w.FormHelp->close();
    Settle();
}

void Editors(TCarvelin& w, int fontSize = 0)
{
    TShowTables& t = w.Session->ShowTables;
    // At a font size chosen: twelve steps (two-digit row numbers), eleven magazines (three-digit
    // slot rows), the timeline's code badges with audio function 13 on step 1, and the whole
    // main window.
    TShowBuilder(t).Build(fontSize == 0 ? QStringLiteral("mags: 0 0; steps: 1/1 1/2 1/3 1/4 2/1 2/2 2/3")
                                        : QStringLiteral("mags: 0 0 0 0 0 0 0 0 0 0 0; steps: 1/1 1/2 1/3 1/4 1/5 "
                                                         "1/6 2/1 2/2 2/3 2/4 2/5 2/6"));
    t.SetMagazineField(1, QStringLiteral("MagComment"), false, LongComment("Magazin Bergtour"));
    t.SetSlideField(QStringLiteral("SlideComment"), false, LongComment("Dia 1"), TSlidePos(1, 1));
    t.SetProgStepField(1, QStringLiteral("SlideComment"), false, LongComment("Dia 1"));
    t.SetSlideField(QStringLiteral("SlideComment"), false, QStringLiteral("Hütte"), TSlidePos(1, 2));
    if (fontSize != 0) {
        t.SetProgStepField(1, QStringLiteral("AudioFunction"), false, QStringLiteral("13"));
        w.DefaultValues.ShowTimelineGridImages = true;
        w.GridEditors->EditorGrid(egTimeline)->ShowImages = true;
        CloseHelp(w);
    }
    w.Session->State.SetDocumentOpen(true);
    w.GridEditors->UpdateGridFooters(7, true);
    w.UpdateActionStates(true);
    Settle();
    if (fontSize == 0) {
        SaveScreen(QStringLiteral("editors"));
        return;
    }
    // As the settings dialog's OK gives the new size to every window.
    w.DefaultValues.FontSizeCVN = fontSize;
    ApplyFontSizeToAllWindows();
    Settle();
    CloseHelp(w);
    SaveFontPicture(QStringLiteral("editors") + QString::number(fontSize));
    // The timeline's right-hand columns from the first audio function with its badge "13".
    TDbAltGrid* timeline = w.GridEditors->EditorGrid(egTimeline);
    QScrollBar* across = timeline->horizontalScrollBar();
    across->setValue(across->maximum());
    Settle();
    const int audioFunction = timeline->FindColumn(QStringLiteral("AudioFunction"));
    for (int before = -1; before != across->value() &&
                          timeline->visualRect(timeline->model()->index(0, audioFunction)).left() < 0;) {
        before = across->value();
        across->triggerAction(QAbstractSlider::SliderSingleStepSub);
        Settle();
    }
    SaveFontPicture(QStringLiteral("editors") + QString::number(fontSize) + QStringLiteral("-right"));
}

void Search(TCarvelin& w)
{
    TShowTables& t = w.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 0 0; steps: 1/1 1/2 1/3 2/1 2/2"));
    t.SetProgStepField(2, QStringLiteral("SlideComment"), false, QStringLiteral("Hütte am See"));
    w.Session->State.SetDocumentOpen(true);
    w.GridEditors->TimelineEditorActive = true;
    TFormSearchRecords* f = w.RecordDialogs->FormSearchRecords();
    f->show();
    f->CheckBoxSearchAllRecords->setChecked(true);
    f->CheckBoxSearchAllRecordsClick();
    Settle();
    SaveScreen(QStringLiteral("search"));
    f->reject();
}

// "Datensätze suchen" at a font size chosen in the settings: every slot of eleven magazines on
// the slide page, then every step on the timeline page.
void SearchAtFontSize(TCarvelin& w, int fontSize)
{
    TShowTables& t = w.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 0 0 0 0 0 0 0 0 0 0 0; steps: 1/1 1/2 1/3 2/1 2/2"));
    t.SetProgStepField(2, QStringLiteral("SlideComment"), false, QStringLiteral("Hütte am See"));
    t.SetSlideField(QStringLiteral("SlideComment"), false, QStringLiteral("Hütte am See"), TSlidePos(1, 2));
    w.Session->State.SetDocumentOpen(true);
    w.GridEditors->SlideEditorActive = true;
    CloseHelp(w);
    w.DefaultValues.FontSizeCVN = fontSize;
    ApplyFontSizeToAllWindows();
    TFormSearchRecords* f = w.RecordDialogs->FormSearchRecords();
    f->show();
    f->CheckBoxSearchAllRecords->setChecked(true);
    f->CheckBoxSearchAllRecordsClick();
    Settle();
    CloseHelp(w);
    f->activateWindow();
    Settle();
    const QString name = QStringLiteral("search") + QString::number(fontSize);
    SaveFontPicture(name + QStringLiteral("-slides"));
    f->PageControlSearchRecords->setCurrentWidget(f->TabSheetTimeline);
    Settle();
    SaveFontPicture(name + QStringLiteral("-timeline"));
    f->reject();
}

void Balloon(TCarvelin& w, bool moved)
{
    TShowTables& t = w.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 1; steps: 1/1 1/2 1/3"));
    w.Session->State.SetDocumentOpen(true);
    t.GotoProgStep(2, true, false);
    TFormLightFunctionParams* f = w.LightFunctionWindows->Form(TLightFunctionForm::Normal);
    f->show();
    f->activateWindow();
    Settle();
    f->EditAfter->setFocus();
    f->EditAfter->setText(QStringLiteral("7777"));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(f->EditAfter, &tab);
    Settle();
    if (moved) {
        f->move(f->pos() + QPoint(-250, 120));
        Settle();
    }
    SaveScreen(moved ? QStringLiteral("balloonmoved") : QStringLiteral("balloon"));
    f->hide();
}

void Graph(TCarvelin& w, const QString& audioDir)
{
    BuildGraphWindowShow(w, audioDir, false, true);
    TShowTables& t = w.Session->ShowTables;
    // Step 6 blinks inside step 5's standing time.
    t.SetProgStepField(6, QStringLiteral("LightFunction"), true, QStringLiteral("3"));
    t.SetProgStepField(5, QStringLiteral("Pause"), true, false);
    w.Session->State.SetDocumentOpen(true);
    w.Session->State.SetTimelineCheckDone(true);
    TFormTimelineGraph& graph = *w.FormTimelineGraph;
    graph.show();
    Settle();
    t.GotoProgStep(6, true, false);
    Settle();
    graph.grab().save(PictureName(QStringLiteral("graph")));
    graph.close();
}

void LightTable(TCarvelin& w)
{
    TShowTables& t = w.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 0; steps: 1/1 1/2 1/3 1/5 1/4"));
    for (int s = 1; s <= 30; ++s)
        t.SetSlideField(QStringLiteral("Picture"), false, JpegBytes(ScenePicture(360, 240, s % 6), 85), TSlidePos(1, s));
    w.Session->State.SetDocumentOpen(true);
    w.DefaultValues.LightTableRowCount = 5;
    w.DefaultValues.LightTableColCount = 5;
    t.GotoMagazine(1, true, false);
    w.GridEditors->DBGridMagazineEnter();
    w.UpdateActionStates(true);
    w.FormLightTable->LightTableExecute();
    Settle();
    SaveScreen(QStringLiteral("lighttable"));
    w.FormLightTable->close();
}

void Settings(TCarvelin& w)
{
    TShowBuilder(w.Session->ShowTables).Build(QStringLiteral("mags: 0; steps: 1/1 1/2"));
    w.DefaultValues.FontSizeCVN = 16;
    ApplyFontSizeToAllWindows();
    w.FormDefaultValues->show();
    Settle();
    SaveScreen(QStringLiteral("settings"));
    w.FormDefaultValues->ButtonCancel->click();
}

void LightFunctions(TCarvelin& w)
{
    TShowTables& t = w.Session->ShowTables;
    TShowBuilder(t).Build(QStringLiteral("mags: 6; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8"));
    const char* codes[] = {"0", "1", "2", "3", "5", "0", "6", "0"};
    for (int n = 1; n <= 8; ++n) {
        t.SetProgStepField(n, QStringLiteral("LightFunction"), true, QString::fromLatin1(codes[n - 1]));
        t.SetProgStepField(n, QStringLiteral("Pause"), true, false);
    }
    w.Session->State.SetDocumentOpen(true);
    const std::pair<int, TLightFunctionForm> shots[] = {
        {1, TLightFunctionForm::Normal}, {2, TLightFunctionForm::FadeIn}, {3, TLightFunctionForm::Freeze},
        {4, TLightFunctionForm::BlinkFlash}, {5, TLightFunctionForm::Swing}, {7, TLightFunctionForm::FadeOutIn}};
    std::vector<QImage> pictures;
    for (const auto& [step, form] : shots) {
        t.GotoProgStep(step, true, false);
        TFormLightFunctionParams* f = w.LightFunctionWindows->Form(form);
        f->show();
        Settle();
        pictures.push_back(f->grab().toImage());
        f->hide();
    }
    // Three a row, on the window colour.
    int width = 0, height = 0;
    for (const QImage& p : pictures) {
        width = std::max(width, p.width());
        height = std::max(height, p.height());
    }
    QImage sheet(3 * width + 40, 2 * height + 30, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter painter(&sheet);
    for (size_t i = 0; i < pictures.size(); ++i)
        painter.drawImage(QPoint(10 + int(i % 3) * (width + 10), 10 + int(i / 3) * (height + 10)), pictures[i]);
    painter.end();
    sheet.save(PictureName(QStringLiteral("lightfunctions")));
}

void AudioProperties(TCarvelin& w, const QString& audioDir)
{
    BuildGraphWindowShow(w, audioDir, true, false);
    w.Session->State.SetDocumentOpen(true);
    TFormTimelineGraph& graph = *w.FormTimelineGraph;
    graph.show();
    Settle();
    w.Session->ShowTables.GotoProgStep(1, true, false);
    graph.SelectStep(1, false);
    graph.PopupAudioTrack = 0;
    // The first opening of the window since the program started.
    TFormAudioProperties* f = graph.FormAudioProperties();
    f->show();
    Settle();
    f->grab().save(PictureName(QStringLiteral("audioproperties")));
    std::printf("Audio-Eigenschaften: %d x %d\n", f->width(), f->height());
    f->reject();
    graph.close();
}

void Defaults(TCarvelin& w, const QString& file, const QByteArray& bytes, const QString& scenario)
{
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    out.close();
    // The report is the real message box: pictured on the screen, then answered.
    SetMessageDlgPresenter([scenario](const TMessageDlgRequest& r) {
        if (r.Type != mtWarning)
            return int(mrOk);
        QTimer::singleShot(600, [scenario] {
            SaveScreen(scenario);
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        return ShowMessageDlgWidget(r);
    });
    w.DefaultsFileActions->RunFileDialog = [file](const TDefaultsFileDialog&) { return file; };
    w.DefaultsFileActions->FileImportDefaultsExecute();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstallGermanTranslations(app);
    if (argc < 4) {
        std::fprintf(stderr, "use: fit-screenshots <scenario> <folder> <suffix>\n");
        return 2;
    }
    const QString scenario = QString::fromLocal8Bit(argv[1]);
    Folder = QString::fromLocal8Bit(argv[2]);
    Suffix = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(Folder);
    // Questions are answered No, messages OK.
    SetMessageDlgPresenter([](const TMessageDlgRequest& r) { return r.Type == mtConfirmation ? int(mrNo) : int(mrOk); });

    QTemporaryDir home, audio;
    TCarvelin::TShellEnvironment env = ShellEnvironmentIn(home);
    env.AudioBackend = [] { return std::make_unique<TNullAudioDevice>(); };
    auto* window = new TCarvelin;
    window->ConstructShell(env);
    // No balloon (the start's update search) lies over the pictures.
    window->MenuUseBalloonTips->setChecked(false);
    window->show();
    Settle();
    QTimer::singleShot(1500, [&] {
        if (scenario == QLatin1String("editors"))
            Editors(*window);
        else if (scenario == QLatin1String("editorsfont8"))
            Editors(*window, 8);
        else if (scenario == QLatin1String("editorsfont16"))
            Editors(*window, 16);
        else if (scenario == QLatin1String("search"))
            Search(*window);
        else if (scenario == QLatin1String("searchfont8"))
            SearchAtFontSize(*window, 8);
        else if (scenario == QLatin1String("searchfont16"))
            SearchAtFontSize(*window, 16);
        else if (scenario == QLatin1String("balloon") || scenario == QLatin1String("balloonmoved"))
            Balloon(*window, scenario == QLatin1String("balloonmoved"));
        else if (scenario == QLatin1String("graph"))
            Graph(*window, audio.path());
        else if (scenario == QLatin1String("lighttable"))
            LightTable(*window);
        else if (scenario == QLatin1String("settings"))
            Settings(*window);
        else if (scenario == QLatin1String("lightfunctions"))
            LightFunctions(*window);
        else if (scenario == QLatin1String("audioproperties"))
            AudioProperties(*window, audio.path());
        else if (scenario == QLatin1String("defaults")) {
            const QByteArray factory = DefaultsFileText(window->DefaultValues, window->WindowSettings);
            Defaults(*window, home.filePath(QStringLiteral("cut.def")),
                     factory.left(factory.indexOf("Cut ") + DefaultsFileKeyWidth), scenario);
        } else if (scenario == QLatin1String("defaultsbytes")) {
            QByteArray bytes;
            quint32 seed = 83;
            for (int i = 0; i < 3000; ++i) {
                seed = seed * 1664525u + 1013904223u;
                bytes.append(char(seed >> 24));
            }
            Defaults(*window, home.filePath(QStringLiteral("random.def")), bytes, scenario);
        } else {
            std::fprintf(stderr, "unknown scenario\n");
        }
        // Settings and documents stay in the temporary home: end without the exit's work.
        std::fflush(stdout);
        std::_Exit(0);
    });
    return app.exec();
}
