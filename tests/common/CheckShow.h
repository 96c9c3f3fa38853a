#pragma once
// Test support: the rules fixture (common/RulesShow.h) with the timeline check as the sync-point
// validator of the rules, its report and notices recorded, and an audio folder whose files the
// sync-point walks find.

#include "reports/TimelineCheck.h"

#include "common/RulesShow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

struct CheckShow : RulesShow {
    explicit CheckShow(const QString& description, int projectorType = 1)
        : RulesShow(description, projectorType), Check(Show.Tables, Undo, State), Window(*this)
    {
        Show.Tables.AudioDir = AudioDir.path();
        // Steps run on their standing times unless a test sets a pause.
        Show.Settings.Pause = false;
        for (int n = 1; n <= Show.Tables.TableTimelineHidden.RecordCount(); ++n)
            Show.Set(n, "Pause", false);
        Rules.SyncPointValidator.Set(&Check);
        Check.View.Set(&Window);
        Check.Rules = &Rules;
    }

    // The check's window: reports and notices are kept, the finishing options answer as set.
    struct TWindow : TCheckView {
        explicit TWindow(CheckShow& show) : Show(show) {}
        void ShowReport(int kind, const QString& caption, const QString& text) override
        {
            Show.ReportKind = kind;
            Show.ReportCaption = caption;
            Show.ReportText = text;
        }
        void Notice(int kind, int, const QString& text) override
        {
            Show.Notices.push_back(text);
            Show.NoticeKind = kind;
        }
        bool ConfirmFinishingOptions() override { return ConfirmFinishing; }
        CheckShow& Show;
        bool ConfirmFinishing = true;
    };

    // An audio file on the track of step n, present in the audio folder, with its length.
    void AudioFile(int n, int track, double seconds, const QString& name = QString())
    {
        const QString alias = name.isEmpty() ? QString("a%1_%2.mp3").arg(n).arg(track) : name;
        QFile file(QDir(AudioDir.path()).filePath(alias));
        if (file.open(QIODevice::WriteOnly))
            file.write("ID3");
        Show.Set(n, TShowTables::AudioFieldName("AudioFileName", track), alias);
        Show.Set(n, TShowTables::AudioFieldName("AudioAliasName", track), alias);
        Show.Set(n, TShowTables::AudioFieldName("AudioTrackLength", track), seconds * Second);
    }
    void Function(int n, int track, int code)
    {
        Show.Set(n, TShowTables::AudioFieldName("AudioFunction", track), QString::number(code));
    }
    void Sync(int n, int track, double seconds)
    {
        Show.Set(n, TShowTables::AudioFieldName("AudioSyncPoint", track), seconds * Second);
    }

    // Values every projector type takes, on every step: brightness 100 %, dissolve 2,0 sec,
    // standing time 6,0 sec, effect standing time 2 sec, counter 1, no light function.
    void UseValuesOfEveryType()
    {
        for (int n = 1; n <= Show.Tables.TableTimelineHidden.RecordCount(); ++n) {
            Show.Set(n, "Brightness", 100);
            Show.Set(n, "Dissolve", 2.0);
            Show.Set(n, "Timer", 6.0);
            Show.Set(n, "SpecialTimer", 2);
            Show.Set(n, "Counter", 1);
            Show.Set(n, "LightFunction", "0");
        }
    }

    // The findings whose line contains the text.
    int Count(const QString& text) const
    {
        int count = 0;
        for (const TCheckFinding& f : Check.Findings)
            count += f.Line.contains(text) ? 1 : 0;
        return count;
    }
    bool Has(int progNo, const QString& text) const
    {
        for (const TCheckFinding& f : Check.Findings)
            if (f.ProgNo == progNo && f.Line.contains(text))
                return true;
        return false;
    }

    QTemporaryDir AudioDir;
    TTimelineCheck Check;
    TWindow Window;
    int ReportKind = -1;
    int NoticeKind = -1;
    QStringList Notices;
    QString ReportCaption, ReportText;
};
