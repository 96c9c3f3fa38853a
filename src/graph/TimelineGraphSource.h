#pragma once
// What the timeline graph reads of the show: the program steps' values by program number, the
// settings it is built with and the audio tracks it covers. The program reads the show model
// (TShowGraphSource); tests can feed any timeline.

#include "app/CodeTypes.h"

#include <QImage>
#include <QString>
#include <vector>

class TDefaultValues;
class TShowTables;

// The audio tracks the graph builds, First..Last (0 track 1, 1 track 2); none when First > Last.
struct TTrackRange {
    int First = 1;
    int Last = 0;

    bool Contains(int track) const { return track >= First && track <= Last; }
    bool operator==(const TTrackRange&) const = default;
};

// The graph's track range: track 1 when it has audio files or the program-controlled recorder,
// ready, records into it (recorderTrack 0), track 2 likewise (recorderTrack 1). recorderTrack is
// -1 when the recorder is not program-controlled and ready.
TTrackRange GraphTrackRange(int audioFilesTrack1, int audioFilesTrack2, int recorderTrack);

class TTimelineGraphSource {
public:
    virtual ~TTimelineGraphSource() = default;

    virtual int StepCount() = 0;
    virtual bool IsNullRow(int n) = 0;
    virtual TLightFunction GetLightFunction(int n) = 0;
    virtual TAudioFunction GetAudioFunction(int n, int track) = 0;
    virtual double GetDissolve(int n) = 0;
    virtual bool GetPause(int n) = 0;
    virtual double GetTimer(int n) = 0;
    virtual int GetSpecialTimer(int n) = 0;
    virtual int GetCounter(int n) = 0;
    // Seconds; 0 where the step has none.
    virtual double GetAudioSyncPoint(int n, int track) = 0;
    virtual double GetAudioStartPos(int n, int track) = 0;
    virtual double GetAudioDissolve(int n, int track) = 0;
    virtual double GetAudioStopPos(int n, int track) = 0;
    // The length of the step's audio file (s).
    virtual double GetAudioTrackLength(int n, int track) = 0;
    virtual int GetAudioVolume(int n, int track) = 0; // percent
    virtual bool GetAudioLooping(int n, int track) = 0;
    // The step whose audio file plays at step n on the track; 0 when none.
    virtual int FindPlayingAudioFileStep(int n, int track) = 0;
    // The same for every step 1..StepCount (index n; 0 unused).
    virtual std::vector<int> FindPlayingAudioFileSteps(int track) = 0;
    // Steps of the show that carry an audio file on the track.
    virtual int CountAudioFiles(int track) = 0;
    // The name of the step's audio copy in the show's audio folder, and that folder; empty
    // where there is none.
    virtual QString GetAudioAliasName(int /*n*/, int /*track*/) { return {}; }
    virtual QString AudioDir() { return {}; }
    // The audio file the step names on the track, as the user chose it; empty for none.
    virtual QString GetAudioFileName(int /*n*/, int /*track*/) { return {}; }

    // What the light band shows of a slide step: its magazine and absolute slide number, the
    // position marker, the slide format (0 landscape, 1 portrait, 2 square), the comment and the
    // slide's picture decoded at a quarter of its size (null for none).
    virtual int GetMagNo(int /*n*/) { return 0; }
    virtual int GetSlideNoAbs(int /*n*/) { return 0; }
    virtual bool HasPositionMarker(int /*n*/) { return false; }
    virtual int GetSlideFormat(int /*n*/) { return 0; }
    virtual QString GetSlideComment(int /*n*/) { return {}; }
    virtual QImage GetThumbnail(int /*n*/) { return {}; }

    // The minimum standing time (s) and the graph's pixels per second ("FadingFrameCount").
    virtual double MinTimer() = 0;
    virtual int FadingFrameCount() = 0;
    virtual TTrackRange TrackRange() = 0;
};

// The show model as the graph's source. The track range follows the show's audio files unless
// a caller sets it (the recorder widens it).
class TShowGraphSource : public TTimelineGraphSource {
public:
    TShowGraphSource(TShowTables& tables, const TDefaultValues& settings);

    int StepCount() override;
    bool IsNullRow(int n) override;
    TLightFunction GetLightFunction(int n) override;
    TAudioFunction GetAudioFunction(int n, int track) override;
    double GetDissolve(int n) override;
    bool GetPause(int n) override;
    double GetTimer(int n) override;
    int GetSpecialTimer(int n) override;
    int GetCounter(int n) override;
    double GetAudioSyncPoint(int n, int track) override;
    double GetAudioStartPos(int n, int track) override;
    double GetAudioDissolve(int n, int track) override;
    double GetAudioStopPos(int n, int track) override;
    double GetAudioTrackLength(int n, int track) override;
    int GetAudioVolume(int n, int track) override;
    bool GetAudioLooping(int n, int track) override;
    int FindPlayingAudioFileStep(int n, int track) override;
    std::vector<int> FindPlayingAudioFileSteps(int track) override;
    int CountAudioFiles(int track) override;
    QString GetAudioAliasName(int n, int track) override;
    QString AudioDir() override;
    QString GetAudioFileName(int n, int track) override;
    int GetMagNo(int n) override;
    int GetSlideNoAbs(int n) override;
    bool HasPositionMarker(int n) override;
    int GetSlideFormat(int n) override;
    QString GetSlideComment(int n) override;
    QImage GetThumbnail(int n) override;
    double MinTimer() override;
    int FadingFrameCount() override;
    TTrackRange TrackRange() override;

    // Replaces the range taken from the show's audio files.
    void SetTrackRange(const TTrackRange& range);

private:
    TShowTables& tables_;
    const TDefaultValues& settings_;
    bool rangeSet_ = false;
    TTrackRange range_;
};
