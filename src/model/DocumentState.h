#pragma once
// TDocumentState: the state of the show document the core classes share: its file, whether it
// is open, new, changed, checked, and the two flags of closing. The session owns the one
// instance; the rules, the timeline check, the show files and the document flows change it
// through the setters, and Changed() tells every real change (the windows follow it with their
// action states and captions).

#include <QObject>
#include <QString>

class TDocumentState : public QObject {
    Q_OBJECT
public:
    explicit TDocumentState(QObject* parent = nullptr) : QObject(parent) {}

    // The open document ("D.cvl"); while none is open, empty or the name an opening works on.
    const QString& DocumentFileName() const { return documentFileName_; }
    bool DocumentOpen() const { return documentOpen_; }
    // The open show has never been saved (it is the untitled show).
    bool DocumentNew() const { return documentNew_; }
    bool DocumentModified() const { return documentModified_; }
    // The timeline has passed the check (it ends with its null rows).
    bool TimelineCheckDone() const { return timelineCheckDone_; }
    // The last close ended the show (false: the user kept it open).
    bool MayClose() const { return mayClose_; }
    // The show is being closed (the media passes report modally then).
    bool Closing() const { return closing_; }

    void SetDocumentFileName(const QString& fileName) { Change(documentFileName_, fileName); }
    void SetDocumentOpen(bool open) { Change(documentOpen_, open); }
    void SetDocumentNew(bool isNew) { Change(documentNew_, isNew); }
    void SetDocumentModified(bool modified) { Change(documentModified_, modified); }
    void SetTimelineCheckDone(bool done) { Change(timelineCheckDone_, done); }
    void SetMayClose(bool mayClose) { Change(mayClose_, mayClose); }
    void SetClosing(bool closing) { Change(closing_, closing); }

Q_SIGNALS:
    // Any value above changed.
    void Changed();

private:
    template <class T>
    void Change(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT Changed();
    }

    QString documentFileName_;
    bool documentOpen_ = false;
    bool documentNew_ = false;
    bool documentModified_ = false;
    bool timelineCheckDone_ = false;
    bool mayClose_ = true;
    bool closing_ = false;
};
