/*
 * Gives the graph's records their starting values, so that the build can open a curve, a section
 * or an audio run and fill it in afterwards.
 */
#include "graph/GraphRecords.h"

LightCurve::LightCurve()
{
    CurvePoints.Resize(1, 2, false);
}

AudioTrackSection::AudioTrackSection(int margin, int zeroVolumeRow)
{
    for (int i = 0; i < 3; ++i) {
        X[i] = margin;
        Y[i] = zeroVolumeRow;
    }
}

void AudioTrackSection::InitWholeShow(double showEndTime, int firstColumn, int lastColumn,
                                      int zeroVolumeRow)
{
    *this = AudioTrackSection();
    EndTime = showEndTime;
    // Start and ramp end share a column, so the ramp has no width yet.
    X[0] = X[1] = firstColumn;
    X[2] = lastColumn;
    for (int& y : Y)
        y = zeroVolumeRow;
}

void AudioTrack::ClearNumbers()
{
    PlayLength = 0.0;
    SectionCount = 0;
    FirstStep = 0;
    EndFunctionStep = 0;
    AudioEndStep = 0;
}
