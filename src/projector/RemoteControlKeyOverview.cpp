/*
 * Fills the help page's key tables by putting each candidate key to the decision code, so no
 * second list of key effects is kept. RemoteControlKeyOverview passes every candidate key with
 * eight modifier sets to Effect, which asks DecideRemoteControlKey about it in three made-up
 * window states. Describe turns each decision into German text, and an empty text means that the
 * key does nothing there. Rows without text are left out, as are those that repeat the effect of a
 * smaller modifier set. MultimediaKeyOverview asks MapMultimediaKeys in the same way.
 */
#include "projector/RemoteControlKeyOverview.h"

#include "app/HelpPages.h"
#include "app/LayoutKey.h"
#include "projector/MultimediaKeys.h"
#include "projector/RemoteControlInput.h"

#include <QKeySequence>
#include <QStringList>

#include <map>

namespace {

QString PlayerEffect(int key, bool ctrl)
{
    // These texts are written by hand and not read from the player, so a change of the player's
    // keys must be repeated here. Control matters only for F9 and F10.
    switch (key) {
    case Qt::Key_F8: return QStringLiteral("Ton aus/ein");
    case Qt::Key_F9: return ctrl ? QStringLiteral("Lautstärke halbieren") : QStringLiteral("leiser");
    case Qt::Key_F10: return ctrl ? QStringLiteral("Lautstärke verdoppeln") : QStringLiteral("lauter");
    case Qt::Key_F11: return QStringLiteral("eine halbe Sekunde zurück");
    case Qt::Key_F12: return QStringLiteral("eine halbe Sekunde vor");
    default: return QStringLiteral("wie im Audio-Player");
    }
}

QString LiveEditEffect(int code)
{
    // A code without a case gives an empty string, which Effect takes for "does nothing"; a new
    // code needs its text here or its key is missing from the page.
    switch (code) {
    case 0: return QStringLiteral("Memo: der Memo-Befehl an den Projektor; im Live-Modus das Fenster "
                                  "„Dia-Eigenschaften“ zum Dia im Projektor");
    case 1: return QStringLiteral("Dia vor der aktuellen Zeile in die Timeline einfügen");
    case 2: return QStringLiteral("Dia an das Ende der Timeline anhängen");
    case 3: return QStringLiteral("Dia aus der Timeline entfernen");
    case 4: return QStringLiteral("Dia aus der Timeline und aus dem Magazin entfernen");
    case 5: return QStringLiteral("Eigenschaften des momentanen Dias editieren");
    case 6: return QStringLiteral("Dia des aktuellen Programm-Schritts: Querformat");
    case 7: return QStringLiteral("Dia des aktuellen Programm-Schritts: Hochformat");
    default: return QString();
    }
}

QString ProjectorEffect(const QByteArray& command)
{
    if (command == "AE")
        return QStringLiteral("Autofokus aktivieren (Befehl „AE“)");
    if (command == "FR")
        return QStringLiteral("Fokus zurück (Befehl „FR“)");
    if (command == "FV")
        return QStringLiteral("Fokus vor (Befehl „FV“)");
    // A command without wording of its own still shows its letters, so its key keeps its row.
    return QStringLiteral("Befehl „%1“ an den Projektor").arg(QString::fromLatin1(command));
}

QString Describe(const TRemoteKeyDecision& d)
{
    using C = TRemoteKeyCommand;
    // There is no default label, so a compiler that checks enum switches can report a command
    // without a text. A value that matches no case ends at the empty string below.
    switch (d.Command) {
    case C::None: return QString();
    case C::GoNext: return QStringLiteral("Vor: zum nächsten Dia");
    case C::StopGo: return QStringLiteral("Stop/Go: die Vorführung anhalten oder fortsetzen");
    case C::GoPrior: return QStringLiteral("Zurück: zum vorigen Dia");
    case C::EndSlideShow: return QStringLiteral("Ende: die Vorführung beenden");
    case C::LiveEdit: return LiveEditEffect(d.LiveEditCode);
    case C::ToggleCompactView: return QStringLiteral("Fernbedienung verkleinern oder wieder vergrößern");
    case C::Send: return ProjectorEffect(d.ProjectorCommand);
    case C::ToPlayer:
        // Key and modifiers come from the decision, not from the input asked about, so the text
        // follows what is handed on.
        return QStringLiteral("an den Audio-Player, wenn er angezeigt wird: ") +
               PlayerEffect(d.Key, d.Modifiers & Qt::ControlModifier);
    case C::NoStart: {
        // The message on one line, as the page's table shows it.
        const QString text = NoStartText(d.Reason).split(u'\n', Qt::SkipEmptyParts).join(u' ');
        return QString::fromUtf8("sagt, warum die Vorführung noch nicht starten kann, etwa „%1“").arg(text);
    }
    }
    return QString();
}

QString HotSpotName(int n)
{
    switch (n) {
    case rcStopGo: return QStringLiteral("Stop/Go");
    case rcNext: return QStringLiteral("Vor");
    case rcPrior: return QStringLiteral("Zurück");
    case rcEnd: return QStringLiteral("Ende");
    case rcMemo: return QStringLiteral("Memo");
    default: return QStringLiteral("Taste %1").arg(n);
    }
}

TRemoteKeyInput Running(TRemoteControlMode mode)
{
    // The most permissive state of a run: with all hot spots enabled and the player visible, no
    // key looks dead merely because its target is switched off.
    TRemoteKeyInput in;
    in.Mode = mode;
    in.ShowState = stRunning;
    in.HotSpots.fill(true);
    in.PlayerVisible = true;
    return in;
}

// The remote control in program mode with a show open whose timeline has not been transferred
// yet: no run can start.
TRemoteKeyInput BeforeTheStart()
{
    TRemoteKeyInput in;
    in.Mode = rmProgram;
    in.ShowState = stIdle;
    in.DocumentOpen = true;
    in.PlayerVisible = true;
    return in;
}

// What the key does in a program run and in live mode; with a key that acts by an enabled hot
// spot, also what it does while that hot spot is disabled; with a key that starts a run, also
// what it says while no run can start.
QString Effect(int key, Qt::KeyboardModifiers modifiers)
{
    // The three inputs get the same key and modifiers, so differing answers come from the window
    // state alone.
    TRemoteKeyInput program = Running(rmProgram), live = Running(rmLive), before = BeforeTheStart();
    program.Key = live.Key = before.Key = key;
    program.Modifiers = live.Modifiers = before.Modifiers = modifiers;
    const QString inProgram = Describe(DecideRemoteControlKey(program));
    const QString inLive = Describe(DecideRemoteControlKey(live));
    const QString beforeStart = Describe(DecideRemoteControlKey(before));
    // An empty answer must stay empty and not become a bare prefix, since the tests below and the
    // caller go by isEmpty.
    const QString start = beforeStart.isEmpty() ? QString() : QStringLiteral("vor dem Start: ") + beforeStart;
    // A key that does nothing during a run is described by its start text alone. If that is empty
    // too, the caller drops the row.
    if (inProgram.isEmpty() && inLive.isEmpty())
        return start;
    QStringList effect;
    // The texts are compared, not the decisions, so two decisions with the same wording merge into
    // one entry. Both cannot be empty here.
    if (inProgram == inLive)
        effect << inProgram;
    else if (inProgram.isEmpty())
        effect << inLive + QStringLiteral(" (nur im Live-Modus)");
    else if (inLive.isEmpty())
        effect << inProgram + QStringLiteral(" (nicht im Live-Modus)");
    else
        effect << inProgram + QStringLiteral("; im Live-Modus: ") + inLive;
    // HotSpots is indexed by the button number itself, so it needs RCButtonCount + 1 elements;
    // element 0 is not tried.
    if (!inProgram.isEmpty())
        for (int n = 1; n <= RCButtonCount; ++n) {
            // Starting from a fresh copy each time disables just one hot spot per pass;
            // combinations are not tried, nor is live mode.
            TRemoteKeyInput without = program;
            without.HotSpots[size_t(n)] = false;
            const QString alternative = Describe(DecideRemoteControlKey(without));
            const QString otherwise = QString::fromUtf8("wenn „%1“ nicht möglich ist: %2").arg(HotSpotName(n), alternative);
            // A hot spot the key does not depend on leaves the text equal to inProgram and adds
            // nothing; a key that goes dead without it adds nothing either.
            if (alternative != inProgram && !alternative.isEmpty() && !effect.contains(otherwise))
                effect << otherwise;
        }
    if (!start.isEmpty())
        effect << start;
    return effect.join(QStringLiteral("; "));
}

// The keys tried, in the order the page lists them.
std::vector<int> CandidateKeys()
{
    // Only keys in this list can appear on the page, whatever the handler does with others, so a
    // newly handled key must be added here. The order is that of the rows.
    std::vector<int> keys = {Qt::Key_Space, Qt::Key_Pause, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,
                             Qt::Key_Home,  Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Escape,
                             Qt::Key_Tab,   Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right,
                             Qt::Key_Down};
    // This loop and those for digits and function keys rely on Qt numbering these keys without
    // gaps.
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
        keys.push_back(k);
    for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
        keys.push_back(k);
    for (int vk : {vkOem2, vkOem1, vkOemPlus, vkOemMinus})
        for (int k : LayoutKey(vk))
            keys.push_back(k);
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k)
        keys.push_back(k);
    return keys;
}

} // namespace

std::vector<TRemoteKeyOverviewRow> RemoteControlKeyOverview()
{
    // Each set must come after all sets contained in it, because the comparison below sees only
    // the effects already stored for the key.
    const Qt::KeyboardModifiers sets[] = {
        Qt::NoModifier,
        Qt::ControlModifier,
        Qt::ShiftModifier,
        Qt::AltModifier,
        Qt::ControlModifier | Qt::ShiftModifier,
        Qt::ControlModifier | Qt::AltModifier,
        Qt::ShiftModifier | Qt::AltModifier,
        Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier,
    };
    std::vector<TRemoteKeyOverviewRow> rows;
    for (int key : CandidateKeys()) {
        std::map<Qt::KeyboardModifiers::Int, QString> effects;  // by modifier set
        for (Qt::KeyboardModifiers mods : sets) {
            const QString effect = Effect(key, mods);
            effects[mods.toInt()] = effect;
            if (effect.isEmpty())
                continue;
            // A modifier that changes nothing is not worth a line of its own.
            bool same = false;
            // The bit test finds the sets contained in mods: Ctrl+Shift is compared with none,
            // Ctrl and Shift, but not with Alt. Its own entry is already in the map and must be
            // skipped, or every row would count as a repeat. One match is enough: if none and
            // Ctrl+Shift give A and Ctrl gives B, there are rows for none and Ctrl only.
            for (const auto& [smaller, smallerEffect] : effects)
                same = same || (smaller != mods.toInt() && (smaller & mods.toInt()) == smaller &&
                                smallerEffect == effect);
            if (!same)
                rows.push_back({GermanKeyText(QKeySequence(QKeyCombination(mods, Qt::Key(key)))), effect});
        }
    }
    return rows;
}

std::vector<TRemoteKeyOverviewRow> MultimediaKeyOverview()
{
    const struct {
        int Key;
        const char* Name;
    } keys[] = {
        {Qt::Key_MediaTogglePlayPause, "Wiedergabe/Pause"}, {Qt::Key_MediaStop, "Stopp"},
        {Qt::Key_MediaNext, "Nächster Titel"},              {Qt::Key_MediaPrevious, "Voriger Titel"},
        {Qt::Key_VolumeMute, "Ton aus"},                    {Qt::Key_VolumeDown, "Leiser"},
        {Qt::Key_VolumeUp, "Lauter"},
    };
    std::vector<TRemoteKeyOverviewRow> rows;
    for (const auto& k : keys) {
        // MapMultimediaKeys changes its arguments in place, so it gets a copy and k.Key stays
        // available for the comparison.
        int key = k.Key;
        Qt::KeyboardModifiers mods;
        MapMultimediaKeys(key, mods);
        // An unchanged key code means that the key stands for no other, and it gets no row, even
        // if the modifiers were changed.
        if (key == k.Key)
            continue;
        rows.push_back({QStringLiteral("Multimedia-Taste „%1“").arg(QString::fromUtf8(k.Name)),
                        QStringLiteral("wie ") + GermanKeyText(QKeySequence(QKeyCombination(mods, Qt::Key(key))))});
    }
    return rows;
}
