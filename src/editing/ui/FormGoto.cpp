/*
 * Lets the user type the number of a magazine, slot or program step and moves the editors there.
 * The edits live in one array indexed by TGotoField; their texts and enabled states travel as a
 * TGotoFields snapshot that Fields() takes, the core functions change and ApplyFields() writes
 * back. FormShow reads the show's limits before it prepares a page, because the exclusion and page
 * rules work with them. Two flags steer the rest: applying_ keeps written-back texts from acting
 * as typing, and keepInputs_ decides whether done() empties the edits.
 */
#include "editing/ui/FormGoto.h"

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A page with its number fields, each under its label.
QWidget* NewPage(QTabWidget* pages, const char* name, const char* caption,
                 std::initializer_list<std::pair<const char*, TEditInteger*>> fields)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    auto* form = new QFormLayout(page);
    // The edits were created as children of the dialog and move to their page here. The buddy
    // makes the label's Alt key focus its edit.
    for (const auto& [label, edit] : fields) {
        auto* l = new QLabel(QString::fromUtf8(label), page);
        l->setBuddy(edit);
        edit->setParent(page);
        form->addRow(l, edit);
    }
    pages->addTab(page, QString::fromUtf8(caption));
    return page;
}

} // namespace

TFormGoto::TFormGoto(TCarvelin& window)
    : TRecordDialog(window, "FormGoto", QStringLiteral("Zu einem Datensatz gehen"), Qt::MSWindowsFixedSizeDialogHint)
{
    // The names must stand in the order of TGotoField, since the same index picks the name, the
    // array slot and the field reported to FieldChanged.
    const char* names[gfCount] = {"EditMagazineTableMagNo",  "EditMagazineTableMagNoArch", "EditSlideTableMagNo",
                                  "EditSlideTableSlideNo",   "EditTimelineTableProgNo",    "EditTimelineTableMagNo",
                                  "EditTimelineTableSlideNo", "EditTimelineTableSlideNoAbs"};
    for (int f = 0; f < gfCount; ++f) {
        auto* edit = new TEditInteger(this);
        edit->setObjectName(QString::fromLatin1(names[f]));
        // Empty is a legal state: a way of addressing that is not used leaves its fields blank.
        edit->MayBeEmpty = true;
        edit->DisplayMask = QStringLiteral("0");
        edit->ErrorMessage = QString::fromUtf8("Ungültiger Wert!");
        edits_[size_t(f)] = edit;
        const TGotoField field = TGotoField(f);
        connect(edit, &QLineEdit::textChanged, this, [this, field] { FieldChanged(field); });
    }
    // The named pointers are second names for the array's edits, and NewPage below needs them set.
    EditMagazineTableMagNo = edits_[gfMagazineMagNo];
    EditMagazineTableMagNoArch = edits_[gfMagazineMagNoArch];
    EditSlideTableMagNo = edits_[gfSlideMagNo];
    EditSlideTableSlideNo = edits_[gfSlideSlideNo];
    EditTimelineTableProgNo = edits_[gfTimelineProgNo];
    EditTimelineTableMagNo = edits_[gfTimelineMagNo];
    EditTimelineTableSlideNo = edits_[gfTimelineSlideNo];
    EditTimelineTableSlideNoAbs = edits_[gfTimelineSlideNoAbs];

    PageControlGoto = new QTabWidget(this);
    PageControlGoto->setObjectName(QStringLiteral("PageControlGoto"));
    TabSheetMagazine = NewPage(PageControlGoto, "TabSheetMagazine", "&Magazin-Editor",
                               {{"M&agazin-Nummer:", EditMagazineTableMagNo},
                                {"Archi&v-Nummer:", EditMagazineTableMagNoArch}});
    TabSheetSlide = NewPage(PageControlGoto, "TabSheetSlide", "&Dia-Editor",
                            {{"Maga&zin-Nummer:", EditSlideTableMagNo}, {"Dia-&Fach-Nummer:", EditSlideTableSlideNo}});
    TabSheetTimeline = NewPage(PageControlGoto, "TabSheetTimeline", "&Timeline-Editor",
                               {{"&Programm-Nummer:", EditTimelineTableProgNo},
                                {"Magaz&in-Nummer:", EditTimelineTableMagNo},
                                {"Dia-Fa&ch-Nummer:", EditTimelineTableSlideNo},
                                {"Dia-Nummer ab&solut:", EditTimelineTableSlideNoAbs}});
    // All three tabs stay in sight.
    PageControlGoto->tabBar()->setUsesScrollButtons(false);
    // Connected after the pages exist: the first addTab already changes the current page, and
    // PrepareActivePage compares against the page pointers.
    connect(PageControlGoto, &QTabWidget::currentChanged, this, [this] { PrepareActivePage(); });

    ButtonGoto = NewButton("ButtonGoto", QStringLiteral("&Gehe zu ..."), QString::fromUtf8("Zum gewählten Datensatz gehen"));
    ButtonOK = NewButton("ButtonOK", QStringLiteral("O&K"));
    // Enter therefore closes the dialog without moving an editor; the move is made by ButtonGoto.
    ButtonOK->setDefault(true);
    ButtonHelp = NewHelpButton(51);
    connect(ButtonGoto, &QPushButton::clicked, this, &TFormGoto::ButtonGotoClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormGoto::ButtonOKClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonGoto);
    buttons->addStretch(1);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControlGoto);
    layout->addLayout(buttons);

    AdjustFormToScreen(this);
    // Has to come after the edits and pages are created, as it writes to both.
    ClearInputs();
}

// Compares the page widgets, so the result does not depend on tab positions. Whatever is neither
// the timeline nor the slide page counts as the magazine page.
TGotoPage TFormGoto::ActivePage() const
{
    const QWidget* page = PageControlGoto->currentWidget();
    return page == TabSheetTimeline ? gpTimeline : page == TabSheetSlide ? gpSlide : gpMagazine;
}

TGotoFields TFormGoto::Fields() const
{
    TGotoFields f;
    for (int i = 0; i < gfCount; ++i) {
        f.Text[size_t(i)] = edits_[size_t(i)]->text();
        f.Enabled[size_t(i)] = edits_[size_t(i)]->isEnabled();
    }
    return f;
}

void TFormGoto::ApplyFields(const TGotoFields& f)
{
    // setText emits textChanged, which would call FieldChanged and apply the exclusion again in
    // the middle of the loop. FieldChanged returns at once while the flag is set.
    applying_ = true;
    for (int i = 0; i < gfCount; ++i) {
        TEditInteger* edit = edits_[size_t(i)];
        // Unchanged texts are skipped because setText moves the cursor to the end, which would
        // disturb the user typing in the middle of a number.
        if (edit->text() != f.Text[size_t(i)])
            edit->setText(f.Text[size_t(i)]);
        if (edit->isEnabled() != f.Enabled[size_t(i)])
            edit->SetEnabled(f.Enabled[size_t(i)]);
    }
    applying_ = false;
}

// Runs for a change of text that does not come from ApplyFields. The exclusion works on a snapshot
// in which the changed field already holds its new text, and the result goes back in one pass.
void TFormGoto::FieldChanged(TGotoField field)
{
    if (applying_)
        return;
    TGotoFields f = Fields();
    ApplyGotoExclusion(f, field, limits_);
    ApplyFields(f);
    // A slot's upper limit depends on the magazine typed beside it, so a new magazine number needs
    // a new limit. It is read from the edit after the exclusion has been applied.
    if (field == gfSlideMagNo)
        SetSlotLimit(gfSlideMagNo, gfSlideSlideNo);
    else if (field == gfTimelineMagNo)
        SetSlotLimit(gfTimelineMagNo, gfTimelineSlideNo);
}

// Changes the upper limit alone; a slot number already entered stays as it is, even if it is now
// above the limit.
void TFormGoto::SetSlotLimit(TGotoField magField, TGotoField slotField)
{
    Edit(slotField)->MaxValue = GotoSlotLimit(Window.Session->ShowTables, Edit(magField)->text(), limits_.MagazineCount);
}

void TFormGoto::ClearInputs()
{
    TGotoFields f; // all empty and enabled
    ApplyFields(f);
    PageControlGoto->setCurrentWidget(TabSheetMagazine);
}

void TFormGoto::FormShow()
{
    // Starts each opening afresh: unless a go-to passes or OK is pressed this time, closing
    // empties the inputs, including those kept from the last opening.
    keepInputs_ = false;
    TShowTables& tables = Window.Session->ShowTables;
    limits_ = TGotoLimits::Of(tables);
    const bool timeline = limits_.StepCount > 0;
    auto range = [this](TGotoField field, int low, int high) {
        Edit(field)->MinValue = low;
        Edit(field)->MaxValue = high;
    };
    range(gfMagazineMagNo, 1, limits_.MagazineCount);
    range(gfMagazineMagNoArch, limits_.LowestMagNoArch, limits_.HighestMagNoArch);
    range(gfSlideMagNo, 1, limits_.MagazineCount);
    // The general range comes first and SetSlotLimit then replaces its upper end with the limit
    // for the magazine number still in the edit. In the other order, 100 would overwrite that
    // limit.
    range(gfSlideSlideNo, 1, 100);
    SetSlotLimit(gfSlideMagNo, gfSlideSlideNo);
    // A show without program steps gives no ranges for these fields; their page is hidden below.
    if (timeline) {
        range(gfTimelineProgNo, 1, limits_.StepCount);
        range(gfTimelineMagNo, 1, limits_.MagazineCount);
        range(gfTimelineSlideNo, 1, 100);
        SetSlotLimit(gfTimelineMagNo, gfTimelineSlideNo);
        range(gfTimelineSlideNoAbs, limits_.LowestSlideNoAbs, limits_.HighestSlideNoAbs);
    }

    // Each step below may change the page; the page is made ready once, at the end.
    {
        const QSignalBlocker quiet(PageControlGoto);
        // The dialog may still stand on the timeline page from an earlier opening, so it leaves
        // that page before the tab is hidden.
        if (!timeline && PageControlGoto->currentWidget() == TabSheetTimeline)
            PageControlGoto->setCurrentWidget(TabSheetMagazine);
        // The active editor picks the page, with the magazine editor tested first. If none is
        // active, the page of the last opening stays.
        const TGridEditors& editors = *Window.GridEditors;
        if (editors.MagazineEditorActive)
            PageControlGoto->setCurrentWidget(TabSheetMagazine);
        else if (editors.SlideEditorActive)
            PageControlGoto->setCurrentWidget(TabSheetSlide);
        else if (editors.TimelineEditorActive && timeline)
            PageControlGoto->setCurrentWidget(TabSheetTimeline);
        PageControlGoto->setTabVisible(PageControlGoto->indexOf(TabSheetTimeline), timeline);
    }
    // Called directly because the blocker swallowed the page change signals, and also needed if
    // the page did not change at all.
    PrepareActivePage();
}

void TFormGoto::PrepareActivePage()
{
    TGotoFields f = Fields();
    const TGotoField focus = PrepareGotoPage(f, ActivePage(), limits_);
    // Applied before the focus is set, since the field to focus may still be disabled and could
    // not take it.
    ApplyFields(f);
    FocusField(focus);
}

void TFormGoto::FocusField(TGotoField field)
{
    // gfNone stands for no edit, so it must not reach Edit(), which indexes the array without a
    // check. The focus then stays where it is.
    if (field == gfNone)
        return;
    TEditInteger* edit = Edit(field);
    edit->setFocus(Qt::OtherFocusReason);
    // With the old number selected, typing replaces it.
    edit->selectAll();
}

void TFormGoto::ButtonGotoClick()
{
    const TGotoResult result = ExecuteGoto(Window.Session->ShowTables, ActivePage(), Fields());
    if (!result.Error.isEmpty())
        MessageDlgEx(result.Error, mtError, mbOK);
    // The focus is set after the message, so it ends in the field the result names and not where
    // the message box left it.
    FocusField(result.Focus);
    // Only ever set here, not cleared: a failed go-to after a passed one in the same opening still
    // keeps the inputs.
    if (result.Passed)
        keepInputs_ = true;
}

void TFormGoto::ButtonOKClick()
{
    // Must precede accept(), which calls done(), where the flag is read.
    keepInputs_ = true;
    accept();
}

// accept(), reject() and the window's close button end here, so this one place decides about the
// inputs. Closing by the close button without a passed go-to leaves the edits empty and enabled.
void TFormGoto::done(int result)
{
    if (!keepInputs_) {
        TGotoFields f;
        ApplyFields(f);
    }
    QDialog::done(result);
}

void TFormGoto::keyPressEvent(QKeyEvent* event)
{
    // OK is also the cancel button: Escape presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would answer Escape with reject(), and done() would then empty inputs that no
        // go-to had passed. Going through OK keeps them.
        ButtonOKClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
