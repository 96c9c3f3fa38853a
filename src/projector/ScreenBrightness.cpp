/*
 * Dims the display by writing the gamma ramp of a level, and ends the dimming by writing the
 * reference ramp back. ReadGammaRamp must run before the display is dimmed, or the dimmed ramp
 * would become the reference. A refused write clears the validity flag and shows a message.
 */
#include "projector/ScreenBrightness.h"

void TScreenBrightnessView::ShowMessage(TMsgDlgType type, const QString& text)
{
    MessageDlgEx(text, type, mbOK);
}

QString NoDimmingText()
{
    return QString::fromUtf8("Ihre Grafikkarte unterstützt leider kein Dimmen.\n"
                             "Bitte reduzieren Sie die Helligkeit Ihres Displays\n"
                             "für die Dauer einer Live-Dia-Show manuell!");
}

QString NoRestoreText()
{
    return QString::fromUtf8("Ihre Grafikkarte unterstützt leider kein Dimmen.\n"
                             "Bitte ändern Sie die Helligkeit Ihres Displays manuell!");
}

QString StoredRampInvalidText()
{
    return QString::fromUtf8(
        "Die gespeicherte Display-Helligkeit ist ungültig und wurde nicht wiederhergestellt!");
}

// The members are references to the caller's objects, which must outlive this one; the source may
// be set or exchanged later.
TScreenBrightness::TScreenBrightness(std::unique_ptr<TGammaRampSource>& source,
                                     TGammaRamp& deviceGammaRamp, bool& gammaRampValid,
                                     QString& gammaRampText, bool& screenDimmed)
    : source_(source), reference_(deviceGammaRamp), valid_(gammaRampValid), text_(gammaRampText),
      dimmed_(screenDimmed)
{
}

bool TScreenBrightness::Apply(const TGammaRamp& ramp)
{
    // A missing source counts as a refused write.
    return source_ && source_->Write(ramp);
}

void TScreenBrightness::Refused(const QString& text)
{
    // Nothing in this class sets the flag back to true.
    valid_ = false;
    View->ShowMessage(mtInformation, text);
}

void TScreenBrightness::ReadGammaRamp()
{
    TGammaRamp current;
    if (source_ && source_->Read(current))
        reference_ = current;
}

void TScreenBrightness::SetScreenBrightness(std::uint16_t level)
{
    // A refused level leaves dimmed_ as it was, since an earlier dimming may still be in force.
    if (Apply(GammaRampForLevel(level)))
        dimmed_ = true;
    else
        Refused(NoDimmingText());
}

void TScreenBrightness::RestoreGammaRamp()
{
    if (!Apply(reference_))
        Refused(NoRestoreText());
    dimmed_ = false;
}

int TScreenBrightness::GetScreenBrightness() const
{
    // This is the level of the reference, so dimming does not change it.
    return GammaRampLevel(reference_);
}

bool TScreenBrightness::RestoreStoredGammaRamp()
{
    // Calling an unset std::function would throw, hence the test.
    const QString stored = StoredGammaRampText ? StoredGammaRampText() : QString();
    if (stored.isEmpty())
        return false;
    // Parsing into a local ramp keeps the reference and its text unchanged when the stored text is
    // invalid.
    TGammaRamp ramp;
    if (!TextToGammaRamp(stored, ramp)) {
        View->ShowMessage(mtWarning, StoredRampInvalidText());
        return false;
    }
    text_ = stored;
    reference_ = ramp;
    RestoreGammaRamp();
    // Also reached when the display refused the ramp; the reference has changed all the same.
    return true;
}
