/*
 * Decides from a snapshot of the window's state which graph actions are enabled, which appear
 * pressed, and which hints and images the switching ones show, and supplies every action's fixed
 * texts. The texts sit in one table indexed by TGraphActionId, and the decision addresses its
 * Enabled flags by the same id. The decision works from its input alone and keeps nothing between
 * calls, so it has to be asked again whenever a field of the input changes.
 */
#include "graph/GraphActionStates.h"

namespace {

struct TGraphActionText {
    const char* Name;
    const char* Caption;
    const char* Hint;
};

// Captions and hints of the window's actions, in the order of TGraphActionId.
const TGraphActionText Texts[] = {
    {"DrawRectangle", "Rechteck", "Rechteck zur momentanen Lichtkurve anzeigen"},
    {"DrawPolygon", "Polygon", "Polygon zur momentanen Lichtkurve anzeigen"},
    {"ScreenSimulationShowHide", "Leinwand-Simulation &aktivieren/deaktivieren",
     "Leinwand-Simulation aktivieren/deaktivieren"},
    {"ScreenSimulationPrev", "&Vorheriges Bild", "Leinwand-Simulation: Bild zurück"},
    {"ScreenSimulationNext", "&Nächstes Bild", "Leinwand-Simulation: Bild vor"},
    {"ScreenSimulationPause", "&Pause", "Leinwand-Simulation: Pause"},
    {"ScreenSimulationEnd", "&Ende", "Leinwand-Simulation: Ende"},
    {"TimelineGraphShowLegend", "&Legende anzeigen", "Legende für die grafische Darstellung der Timeline anzeigen"},
    {"TimelineGraphShowAudioPlayer", "Audio-&Player", "Audio-Player aktivieren"},
    {"TimelineGraphShowAudioRecorder", "Audio-&Recorder", "Audio-Recorder aktivieren"},
    {"TimelineGraphEditDissolveProperties", "&Überblend-Eigenschaften des Programm-Schritts",
     "Überblend-Eigenschaften des Programm-Schritts editieren"},
    {"TimelineGraphSearchAudio", "Audio-Datei zum Programm-Schritt &suchen",
     "Audio-Datei zum momentanen Programm-Schritt suchen"},
    {"TimelineGraphRemoveAudio", "Audio-Datei zum Programm-Schritt &entfernen",
     "Audio-Datei zum momentanen Programm-Schritt entfernen"},
    {"TimelineGraphPlayAudio", "Audio-Datei zum Programm-Schritt &abspielen",
     "Audio-Datei zum momentanen oder einem vorhergehenden Programm-Schritt abspielen"},
    {"TimelineGraphEditAudioProperties", "Audio-Ei&genschaften des Programm-Schritts",
     "Audio-Eigenschaften (Lautstärke, Ein-/Ausblendzeit ...) des Programm-Schritts editieren"},
    {"TimelineGraphRemoveAudioSyncPoint", "Audio-S&ynchronisations-&Punkt entfernen",
     "Einen Audio-Synchronisations-Punkt des Programm-Schritts entfernen"},
    {"SetColorBackground", "Farbe des Hintergrundes ...", "Farbe des Hintergrundes festlegen"},
    {"SetColorLightcurveOne", "Farbe der ersten Lichtkurve ...", ""},
    {"SetColorLightcurveTwo", "Farbe der zweiten Lichtkurve ...", ""},
    {"SetColorLightcurveEmbedded", "Farbe einer eingebetteten Lichtkurve ...", ""},
    {"SetDefaultColors", "Standardfarben und -schriftgröße", "Standardfarben und -schriftgröße setzen"},
    {"SetFontSize", "Schriftgröße ...", "Schriftgröße setzen"},
};
// A row added without its id, or the reverse, stops the build here. Two swapped rows still compile
// and give both actions each other's texts.
static_assert(std::size(Texts) == GraphActionCount);

} // namespace

// The id indexes the table unchecked, so it must be a real action and not the count.
QString GraphActionName(TGraphActionId id) { return QString::fromLatin1(Texts[std::size_t(id)].Name); }
// Captions hold umlauts as UTF-8 bytes; read as Latin-1, each umlaut would turn into two
// characters.
QString GraphActionCaption(TGraphActionId id) { return QString::fromUtf8(Texts[std::size_t(id)].Caption); }
QString GraphActionHint(TGraphActionId id) { return QString::fromUtf8(Texts[std::size_t(id)].Hint); }

// Busy is not part of this test, so a busy window can still count as idle; the decision adds its
// own busy check where an action needs it.
bool GraphIdle(const TGraphActionInput& in)
{
    return !in.RC && !in.SimulationMode && !in.RunStarted && !in.RunPaused && !in.RunEnding;
}

// The actions fall into two groups: those set in every case, and those of a current step with
// curves. Among the former, a paused run turns Prev, Next and End off, but Pause does not look at
// RunPaused and so stays available. With LastProgNo 10, Prev needs at least step 2 and Next at
// most step 9. Player and recorder exclude each other through SimulationMode.
TGraphActionStates DecideGraphActionStates(const TGraphActionInput& in)
{
    using A = TGraphActionId;
    TGraphActionStates s;
    const auto set = [&](A id, bool on) { s.Enabled[std::size_t(id)] = on; };
    const bool busy = in.Busy, idle = GraphIdle(in);

    set(A::DrawRectangle, true);
    set(A::DrawPolygon, true);
    set(A::ScreenSimulationShowHide, !busy);
    set(A::TimelineGraphShowLegend, !busy && !in.RunStarted);
    set(A::ScreenSimulationPrev, in.Sim && !busy && in.RunStarted && in.F && !in.RunPaused && !in.RunEnding &&
                                     !in.W && in.RewindAllowed && !in.Rewinding && in.CurrentProgNo > 1 &&
                                     !in.PreviousNull);
    set(A::ScreenSimulationNext, in.Sim && !busy && (!in.RunStarted || in.F || in.RewindStop || in.SoundLostWait) &&
                                     !in.RunPaused && !in.RunEnding &&
                                     !in.W && !in.Rewinding && in.CurrentProgNo < in.LastProgNo);
    set(A::ScreenSimulationPause, in.Sim && !busy && in.RunStarted && !in.RunEnding && !in.W && !in.Halted);
    set(A::ScreenSimulationEnd, in.Sim && !busy && in.RunStarted && !in.RunPaused && !in.RunEnding);
    set(A::TimelineGraphShowAudioPlayer, !in.SimulationMode && !busy);
    set(A::TimelineGraphShowAudioRecorder,
        !busy && in.SimulationMode && !in.RunStarted && !in.RunPaused && !in.RunEnding);

    // Without curves or a current step the twelve actions below are not set and keep the value s
    // was created with.
    if (in.CurvesExist && in.CurrentProgNo > 0) {
        const bool audio = !busy && !in.Null && idle;
        // A step without its own file still counts while an earlier step's file plays on: with
        // StepHasAudioFile false and PlayingStepHasAudioFile true, playing and editing are enabled
        // but removing is not.
        const bool playable = audio && (in.StepHasAudioFile || in.PlayingStepHasAudioFile);
        set(A::TimelineGraphEditDissolveProperties, !busy && idle);
        set(A::TimelineGraphSearchAudio, audio);
        set(A::TimelineGraphRemoveAudio, audio && in.StepHasAudioFile);
        set(A::TimelineGraphPlayAudio, playable);
        set(A::TimelineGraphEditAudioProperties, playable);
        set(A::TimelineGraphRemoveAudioSyncPoint, playable && in.HasSyncPoint);
        // These depend on idle alone, so Busy does not turn them off.
        for (A id : {A::SetColorBackground, A::SetColorLightcurveOne, A::SetColorLightcurveTwo,
                     A::SetColorLightcurveEmbedded, A::SetDefaultColors, A::SetFontSize})
            set(id, idle);
    }

    s.SimulationShowHidePressed = in.SimulationMode;
    s.PausePressed = in.RunPaused;
    s.PlayerPressed = in.AudioPlayerShown;
    s.RecorderPressed = in.AudioRecorderShown;
    // The hint names what the next click will do, so it is the opposite of the current state.
    s.SimulationShowHideHint = in.SimulationMode ? QStringLiteral("Leinwand-Simulation deaktivieren")
                                                 : QStringLiteral("Leinwand-Simulation aktivieren");
    s.PlayerHint = in.AudioPlayerShown ? QStringLiteral("Audio-Player deaktivieren")
                                       : QStringLiteral("Audio-Player aktivieren");
    s.PlayerImage = in.AudioPlayerShown ? 9 : 8;
    s.RecorderHint = in.AudioRecorderShown ? QStringLiteral("Audio-Recorder deaktivieren")
                                           : QStringLiteral("Audio-Recorder aktivieren");
    s.RecorderImage = in.AudioRecorderShown ? 11 : 10;
    return s;
}
