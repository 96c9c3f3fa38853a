#pragma once
// TRecordDialogs: the record dialogs of the main window: the show description
// ("&Beschreibung der Dia-Show"), the record search ("&Suchen") and the go-to dialog, each made
// on first use and kept (their inputs and check boxes live on between openings). It connects
// the description, search and go-to actions; the document flows show the description after opening
// and empty the go-to inputs through their view (TDocumentActions).

#include <QObject>
#include <QPointer>

class TCarvelin;
class TFormGoto;
class TFormSearchRecords;
class TFormSlideShowDescription;

class TRecordDialogs : public QObject {
public:
    explicit TRecordDialogs(TCarvelin& window);
    ~TRecordDialogs() override;

    TCarvelin& Window;

    // The dialogs, made on first use as children of the main window.
    TFormSlideShowDescription* FormSlideShowDescription();
    TFormGoto* FormGoto();
    TFormSearchRecords* FormSearchRecords();

    // The actions: each shows its dialog modally and gives its result.
    int SlideShowDescriptionExecute();
    int EditSearchExecute();
    // The go-to dialog modally (the go-to action shows it once the tables are in browse state).
    int ShowGoto();
    // "&Gehe zu ...": the pending edits posted first; the dialog only when all three tables
    // are then in browse state.
    void EditGotoExecute();
    // A show was opened, created or closed: no numbers of another show stay in the go-to dialog.
    void ClearGotoInputs();

private:
    QPointer<TFormSlideShowDescription> description_;
    QPointer<TFormGoto> goto_;
    QPointer<TFormSearchRecords> search_;
};
