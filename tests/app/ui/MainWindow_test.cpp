#include "app/Vector.h"
#include "app/ui/Carvelin.h"
#include "app/ui/MessageDlgWidget.h"
#include "app/ui/TypedAheadKeys.h"
#include "common/DialogScript.h"
#include "common/ui/PaintedText.h"
#include "common/ui/Settle.h"
#include "common/ui/ShowMessageBox.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QtMath>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

TEST(MainWindow, ShowsWithTheApplicationTitle)
{
    TCarvelin window;
    EXPECT_EQ(Carvelin, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(),
              QString::fromUtf8("Carvelin - Steuerprogramm für Rolleivision Twin Projektoren"));
}

TEST(MainWindow, RangeErrorStopsTimersReportsAndEnds)
{
    TCarvelin window;
    auto* timer = new QTimer(&window);
    timer->start(1000);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Index-Bereichs-Fehler!");
    dialogs.Answer(mrOk, "Carvelin wird beendet!");

    Vector<int> steps(1, 3);
    (void)steps[4];

    EXPECT_TRUE(window.FatalError);
    EXPECT_FALSE(timer->isActive());
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].Caption, "Carvelin");
    EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
    ResetFatalErrorForTests();
}

// The real dialog: German buttons from Qt's translations, and the answer of the button pressed.
TEST(MessageDlgWidget, GermanButtonsAndAnswers)
{
    struct Case {
        TMsgDlgButtons buttons;
        QStringList texts;
        QString press;
        int expected;
    };
    const Case cases[] = {
        {mbYesNoCancel, {"&Ja", "&Nein", "Abbrechen"}, "&Nein", mrNo},
        {mbYesNo, {"&Ja", "&Nein"}, "&Ja", mrYes},
        {mbOK, {"OK"}, "OK", mrOk},
        {mbYesNoCancel, {"&Ja", "&Nein", "Abbrechen"}, "Abbrechen", mrCancel},
        {mbYesNo | mbNoToAll | mbYesToAll, {"&Ja", "&Nein", "Ja, &alle", "N&ein, keine"}, "Ja, &alle", mrYesToAll},
        {mbYesNo | mbNoToAll | mbYesToAll, {"&Ja", "&Nein", "Ja, &alle", "N&ein, keine"}, "N&ein, keine", mrNoToAll},
    };
    for (const Case& c : cases) {
        QStringList seen;
        QString caption;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                seen << b->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == c.press)
                    b->click();
        });
        TMessageDlgRequest request;
        request.Text = QString::fromUtf8("Daten wurden geändert! Speichern?");
        request.Type = mtConfirmation;
        request.Buttons = c.buttons;
        request.Caption = MessageDlgCaption(mtConfirmation);
        EXPECT_EQ(ShowMessageDlgWidget(request), c.expected);
        seen.sort();
        QStringList texts = c.texts;
        texts.sort();
        EXPECT_EQ(seen, texts);
        EXPECT_EQ(caption, QString::fromUtf8("Bestätigen"));
    }
}

// Enter presses the default button: Yes where offered, else OK, unless the caller names another
// (the question before replacing the user's files names No).
TEST(MessageDlgWidget, EnterPressesTheDefaultButton)
{
    const struct {
        TMsgDlgButtons buttons, defaultButton;
        int expected;
    } cases[] = {
        {mbYesNo, 0, mrYes},        {mbYesNoCancel, 0, mrYes}, {mbOK, 0, mrOk},
        {mbOKCancel, 0, mrOk},      {mbYesNo, mbNo, mrNo},     {mbYesNoCancel, mbCancel, mrCancel},
        {mbOK, mbNo, mrOk},  // a default that is not offered is no default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << ", default " << c.defaultButton);
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        });
        TMessageDlgRequest request;
        request.Text = QStringLiteral("Sollen sie ersetzt werden?");
        request.Type = mtConfirmation;
        request.Buttons = c.buttons;
        request.DefaultButton = c.defaultButton;
        request.Caption = MessageDlgCaption(mtConfirmation);
        EXPECT_EQ(ShowMessageDlgWidget(request), c.expected);
    }
    // The caller's choice reaches the dialog.
    ScriptedDialogs dialogs;
    dialogs.Answer(mrNo);
    MessageDlgEx(QStringLiteral("Sollen sie ersetzt werden?"), QStringList{"/a"}, mtConfirmation, mbYesNo, mbNo);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].DefaultButton, mbNo);
}

// A prompt whose closing cancels: its button goes on, every way of closing it without the button
// answers Cancel (Escape, its close box, a close key it names); other keys do nothing. A close key
// typed just after the button leaves the button's answer: it goes on to the window that takes over
// (app/ui/TypedAheadKeys.h), which stops what the button began. Without the option Escape and the
// close box answer as before.
TEST(MessageDlgWidget, APromptWhoseClosingCancels)
{
    const auto onFocus = [](QMessageBox* box, Qt::Key key) { QTest::keyClick(box->focusWidget(), key); };
    const auto post = [](QWidget* to, Qt::Key key) {
        QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    };
    const struct {
        const char* what;
        bool closingCancels;
        std::function<void(QMessageBox*)> act;
        int expected;
    } cases[] = {
        {"Enter", true, [&](QMessageBox* b) { onFocus(b, Qt::Key_Return); }, mrOk},
        {"a click on OK", true, [](QMessageBox* b) { QTest::mouseClick(b->button(QMessageBox::Ok), Qt::LeftButton); },
         mrOk},
        {"Escape", true, [&](QMessageBox* b) { onFocus(b, Qt::Key_Escape); }, mrCancel},
        {"the close box", true, [](QMessageBox* b) { b->close(); }, mrCancel},
        {"End", true, [&](QMessageBox* b) { onFocus(b, Qt::Key_End); }, mrCancel},
        {"another key, then Enter", true,
         [&](QMessageBox* b) {
             onFocus(b, Qt::Key_Home);
             EXPECT_TRUE(b->isVisible());
             onFocus(b, Qt::Key_Return);
         },
         mrOk},
        {"End typed just after Enter", true,
         [&](QMessageBox* b) {
             post(b->focusWidget(), Qt::Key_Return);
             post(b->focusWidget(), Qt::Key_End);
         },
         mrOk},
        {"Escape, not cancelling", false, [&](QMessageBox* b) { onFocus(b, Qt::Key_Escape); }, mrOk},
        {"the close box, not cancelling", false, [](QMessageBox* b) { b->close(); }, mrOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool acted = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            acted = true;
            c.act(box);
        });
        TMessageDlgRequest request;
        request.Text = QStringLiteral("Bitte Magazin-Nr. 1 ansetzen!");
        request.Type = mtInformation;
        request.Buttons = mbOK;
        request.Caption = MessageDlgCaption(mtInformation);
        request.ClosingCancels = c.closingCancels;
        request.CloseKeys = {Qt::Key_End};
        EXPECT_EQ(ShowMessageDlgWidget(request), c.expected);
        EXPECT_TRUE(acted);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // A key typed ahead has gone on before the next box opens.
        EXPECT_TRUE(QTest::qWaitFor([] { return !TypedAheadKeysPending(); }));
    }
}

namespace {

// Whether a modal window stood while `ask` ran (each one is closed at once).
bool AModalWindowStoodWhile(const std::function<void()>& ask)
{
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = true;
            box->close();
        }
    });
    poll.start(5);
    ask();
    return shown;
}

} // namespace

// A message whose content no longer holds closes by itself, answered as closed; one that no
// longer holds before it is shown does not show.
TEST(MessageDlgWidget, AWithdrawnMessageCloses)
{
    bool over = false;
    bool stood = false;
    QTimer::singleShot(0, [&] {
        stood = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        over = true;
    });
    TMessageDlgRequest request;
    request.Text = QStringLiteral("Ende der Dia-Show!");
    request.Type = mtInformation;
    request.Buttons = mbOK;
    request.Caption = MessageDlgCaption(mtInformation);
    request.Withdrawn = [&] { return over; };
    EXPECT_EQ(ShowMessageDlgWidget(request), mrOk);
    EXPECT_TRUE(stood);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Already over: nothing stands, nothing waits.
    EXPECT_FALSE(AModalWindowStoodWhile([&] { EXPECT_EQ(ShowMessageDlgWidget(request), mrOk); }));
}

// Once nobody is there to answer (a signal, the session's end), the message standing closes as
// one closed without a button, and a message that comes then is answered so without being shown.
TEST(MessageDlgWidget, OnceNobodyAnswersTheMessageStandingClosesAndNoneIsShown)
{
    const TMessageDlgPresenter before = SetMessageDlgPresenter(ShowMessageDlgWidget);
    bool stood = false;
    QTimer::singleShot(0, [&] {
        stood = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        SetMessagesUnattended(true);
    });
    EXPECT_EQ(MessageDlgEx(QStringLiteral("Daten wurden geändert! Speichern?"), mtConfirmation, mbYesNoCancel),
              mrCancel);
    EXPECT_TRUE(stood);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    EXPECT_FALSE(AModalWindowStoodWhile([] {
        EXPECT_EQ(MessageDlgEx(QStringLiteral("Der Befehl konnte nicht ausgeführt werden!"), mtError, mbOK), mrOk);
        EXPECT_EQ(MessageDlgEx(QStringLiteral("Speichern?"), mtConfirmation, mbYesNo), mrNo);
    }));
    SetMessagesUnattended(false);
    SetMessageDlgPresenter(before);
}

namespace {

// The message box on the screen and the label of its text, read once the box is shown and its
// layout has run to its end.
void ShownMessageText(QMessageBox*& box, QLabel*& label)
{
    box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
    Settle();
}

} // namespace

// A text that wraps above a list of details is shown whole: the box grows for every line of it.
TEST(MessageDlgWidget, AWrappedTextAboveDetailsIsShownWhole)
{
    const QString sentence = QString::fromUtf8("Neben \"/tmp/trial-files/home/Documents/Carvelin/DiaShows/trip.cvl\" liegen "
                                               "Dateien, die nicht zur Dia-Show gehören; das Speichern würde sie "
                                               "überschreiben oder löschen (Liste unten).");
    for (const QString& text : QStringList{sentence, sentence + "\n\n" + sentence + "\n\nSollen sie ersetzt werden?"}) {
        int shown = 0, needed = -1;
        QTimer::singleShot(0, [&] {
            QMessageBox* box = nullptr;
            QLabel* label = nullptr;
            ASSERT_NO_FATAL_FAILURE(ShownMessageText(box, label));
            shown = label->height();
            needed = label->heightForWidth(label->width());
            auto* list = box->findChild<QListWidget*>(QStringLiteral("MessageDetails"));
            ASSERT_NE(list, nullptr);
            EXPECT_LE(label->mapTo(box, QPoint(0, label->height())).y(), list->mapTo(box, QPoint()).y());
            box->button(QMessageBox::No)->click();
        });
        TMessageDlgRequest request;
        request.Text = text;
        request.Details = QStringList{"/shows/trip.txt", "/shows/trip/Audio/mine.wav"};
        request.Type = mtConfirmation;
        request.Buttons = mbYesNo;
        request.Caption = MessageDlgCaption(mtConfirmation);
        EXPECT_EQ(ShowMessageDlgWidget(request), mrNo);
        EXPECT_GE(shown, needed) << text.toStdString();
    }
}

// The start's message of records it cannot read: a sentence wider than the box above a detail line
// wider still (a record's path and why it is not read). The sentence breaks within the box and
// shows whole above the list; on a laptop's screen it ran on one line past the box's right edge
// (ctest runs these on the screens of app_ui_message_boxes_*, offscreen and on a desktop).
TEST(MessageDlgWidget, ASentenceAboveAWideDetailBreaksWithinTheBox)
{
    const QString text = QString::fromUtf8(
        "Folgende Protokolle abgebrochener Arbeitsschritte kann das Programm nicht lesen; es lässt sie "
        "und ihre Dateien unverändert. Beiseitegelegte Dateien liegen in den genannten Ordnern:");
    const QString detail = QString::fromUtf8(
        "/home/anna/.local/share/Hollowmere/Carvelin/Journal/FilesAside-00001765886000000-000001-4242.rec"
        " — von einer neueren Programmversion; beiseitegelegte Dateien in: /home/anna/Shows/.Carvelin-aside-1234");
    QRect box, label, list;
    int shown = 0, needed = -1, widest = 0;
    QTimer::singleShot(0, [&] {
        QMessageBox* message = nullptr;
        QLabel* text = nullptr;
        ASSERT_NO_FATAL_FAILURE(ShownMessageText(message, text));
        box = message->rect();
        label = QRect(text->mapTo(message, QPoint()), text->size());
        auto* details = message->findChild<QListWidget*>(QStringLiteral("MessageDetails"));
        ASSERT_NE(details, nullptr);
        list = QRect(details->mapTo(message, QPoint()), details->size());
        shown = text->height();
        needed = text->heightForWidth(text->width());
        for (const QString& word : text->text().split(u' '))
            widest = std::max(widest, text->fontMetrics().horizontalAdvance(word));
        message->button(QMessageBox::Ok)->click();
    });
    TMessageDlgRequest request;
    request.Text = text;
    request.Details = QStringList{detail};
    request.Type = mtError;
    request.Buttons = mbOK;
    request.Caption = MessageDlgCaption(mtError);
    EXPECT_EQ(ShowMessageDlgWidget(request), mrOk);
    EXPECT_TRUE(box.contains(label)) << "text at " << label.x() << ',' << label.y() << ' ' << label.width() << 'x'
                                     << label.height() << " in a box " << box.width() << " wide";
    EXPECT_TRUE(box.contains(list));
    EXPECT_GE(shown, needed);
    EXPECT_LE(label.bottom(), list.top());
    EXPECT_LT(widest, label.width());
}

// A message naming a path with a file name of 255 bytes wraps it within the box: no piece of the
// text is wider than the label that shows it, and the box stays on the screen.
TEST(MessageDlgWidget, ALongPathWrapsInsteadOfRunningOverTheEdge)
{
    const QString path = "/tmp/trial-files/home/Documents/Carvelin/DiaShows/" + QString(247, u'x') + ".cvl.bak";
    const QString text = "Die Datei \"" + path + "\" konnte nicht weggeschrieben werden!";
    QStringList tooWide;
    QRect frame, screen;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        QLabel* label = nullptr;
        ASSERT_NO_FATAL_FAILURE(ShownMessageText(box, label));
        const int room = label->contentsRect().width();
        for (const QString& piece : label->text().split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]+"))))
            if (label->fontMetrics().horizontalAdvance(piece) > room)
                tooWide << piece;
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        screen = box->screen()->availableGeometry();
        frame = box->frameGeometry();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ShowMessageBox(text), mrOk);
    EXPECT_TRUE(tooWide.isEmpty()) << tooWide.join(" | ").toStdString();
    EXPECT_TRUE(screen.contains(frame));
}

// A message of many lines, or with many details, stays on the screen: its text or its details
// scroll, and the OK button can be reached.
TEST(MessageDlgWidget, LongMessagesFitTheScreen)
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QString::fromUtf8("Konnte Daten für 'Wert%1' nicht holen").arg(i);
    struct Case {
        QString text;
        QStringList details;
    };
    const Case cases[] = {
        {lines.join(u'\n'), {}},
        {QString::fromUtf8("Von 98 Voreinstellungen wurden 97 nicht übernommen."), lines},
        {lines.mid(0, 60).join(u'\n'), lines},
    };
    for (const Case& c : cases) {
        QRect frame, screen, ok;
        int listed = -1;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            screen = box->screen()->availableGeometry();
            frame = box->frameGeometry();
            QAbstractButton* button = box->button(QMessageBox::Ok);
            ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            if (auto* list = box->findChild<QListWidget*>(QStringLiteral("MessageDetails")))
                listed = list->count();
            button->click();
        });
        TMessageDlgRequest request;
        request.Text = c.text;
        request.Details = c.details;
        request.Type = mtError;
        request.Buttons = mbOK;
        request.Caption = MessageDlgCaption(mtError);
        EXPECT_EQ(ShowMessageDlgWidget(request), mrOk);
        EXPECT_TRUE(screen.contains(frame)) << frame.height() << " on " << screen.height();
        EXPECT_TRUE(screen.contains(ok));
        EXPECT_EQ(listed, c.details.isEmpty() ? -1 : int(c.details.size()));
    }
}

// Messages that list files at font 16: the kept files after the start's question (three rows)
// and a longer list. Each row shows its path whole, the file name at its end included: it wraps
// within the list (nothing scrolls sideways), its row as high as its lines, and rows that do not
// fit are reached by a vertical scroll bar. On a laptop's screen the rows showed the common
// folder and hid the names behind a sideways scroll, and the third row was cut with no bar
// (ctest runs these on the screens of app_ui_message_boxes_*, offscreen and on a desktop).
TEST(MessageDlgWidget, EachListedFileShowsItsNameWhole)
{
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(16);
    QApplication::setFont(large);
    const QString folder = QStringLiteral("/home/anna/Dokumente/Carvelin/DiaShows/Behaltene Dateien "
                                          "2024-05-17 14-03-59/Unbenannt-1/Audio/");
    for (const int count : {3, 14}) {
        SCOPED_TRACE(count);
        QStringList files;
        for (int i = 1; i <= count; ++i)
            files << folder + QStringLiteral("Aufnahme vom 17. Mai 2024 im Dom zu Speyer, Teil %1.ogg").arg(i);
        QStringList faults;
        QRect frame, screen;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            auto* list = box->findChild<QListWidget*>(QStringLiteral("MessageDetails"));
            ASSERT_NE(list, nullptr);
            // The box laid out around its list, the list around its rows.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return box->rect().contains(QRect(list->mapTo(box, QPoint()), list->size())) &&
                       list->viewport()->width() + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() >=
                           list->width();
            }));
            screen = box->screen()->availableGeometry();
            // On a desktop the window manager frames and places the box after it shows.
            (void)QTest::qWaitFor([&] {
                frame = box->frameGeometry();
                return screen.contains(frame);
            });
            // The box settles (the window manager's placing sizes it anew): the rows are measured
            // until they stand as they should, or until the wait ends with what was found last.
            const auto* delegate = qobject_cast<QStyledItemDelegate*>(list->itemDelegate());
            ASSERT_NE(delegate, nullptr);
            const auto measure = [&] {
                QStringList found;
                const int viewportWidth = list->viewport()->width();
                const int viewportHeight = list->viewport()->height();
                const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
                int bottom = 0;
                for (int i = 0; i < list->count(); ++i) {
                    const QRect row = list->visualItemRect(list->item(i));
                    bottom = std::max(bottom, row.bottom() + list->verticalScrollBar()->value());
                    // The row's text as the list draws it, laid out in the row's width.
                    QTextLayout layout(delegate->displayText(list->item(i)->text(), list->locale()), list->font());
                    QTextOption option;
                    option.setWrapMode(QTextOption::WordWrap);
                    layout.setTextOption(option);
                    layout.beginLayout();
                    qreal height = 0;
                    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                        line.setLineWidth(row.width() - 2 * margin);
                        height += line.height();
                        if (line.naturalTextWidth() > row.width() - 2 * margin)
                            found << QStringLiteral("row %1 runs past its width").arg(i + 1);
                    }
                    layout.endLayout();
                    if (row.right() >= viewportWidth)
                        found << QStringLiteral("row %1 reaches past the list (%2 of %3)")
                                     .arg(i + 1)
                                     .arg(row.right())
                                     .arg(viewportWidth);
                    if (row.height() < qCeil(height))
                        found << QStringLiteral("row %1 is cut (%2 of %3 pixels)")
                                     .arg(i + 1)
                                     .arg(row.height())
                                     .arg(qCeil(height));
                }
                if (list->horizontalScrollBar()->maximum() > 0)
                    found << QStringLiteral("the rows scroll sideways");
                const int hidden = bottom + 1 - viewportHeight;
                const QScrollBar* bar = list->verticalScrollBar();
                if (hidden > 0 && (!bar->isVisible() || bar->maximum() < hidden))
                    found << QStringLiteral("%1 pixels of rows below the list, no bar to reach them").arg(hidden);
                // Three rows stand whole at once.
                if (list->count() >= 3 && list->visualItemRect(list->item(2)).bottom() >= viewportHeight)
                    found << QStringLiteral("the third row is cut");
                return found;
            };
            (void)QTest::qWaitFor([&] {
                faults = measure();
                return faults.isEmpty();
            });
            box->button(QMessageBox::Ok)->click();
        });
        TMessageDlgRequest request;
        request.Text = QStringLiteral("Die behaltenen Dateien liegen jetzt in \"") + folder + QStringLiteral("\" (Liste unten).");
        request.Details = files;
        request.Type = mtInformation;
        request.Buttons = mbOK;
        request.Caption = MessageDlgCaption(mtInformation);
        EXPECT_EQ(ShowMessageDlgWidget(request), mrOk);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        EXPECT_TRUE(screen.contains(frame)) << frame.height() << " on " << screen.height();
    }
    QApplication::setFont(before);
}

namespace {

// The details list of the box standing, once its rows are laid out for the width it shows.
QListWidget* ShownDetails()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !QTest::qWaitForWindowExposed(box))
        return nullptr;
    auto* list = box->findChild<QListWidget*>(QStringLiteral("MessageDetails"));
    if (!list)
        return nullptr;
    // The box laid out around its list, the list around its rows.
    const bool laidOut = QTest::qWaitFor([&] {
        const QScrollBar* bar = list->verticalScrollBar();
        return box->rect().contains(QRect(list->mapTo(box, QPoint()), list->size())) &&
               list->viewport()->width() + 2 * list->frameWidth() + (bar->isVisible() ? bar->width() : 0) == list->width() &&
               (list->count() == 0 || list->visualItemRect(list->item(0)).width() == list->viewport()->width());
    });
    return laidOut ? list : nullptr;
}

// The width of a text on one line, as a row lays it out.
qreal OneLineWidth(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return line.naturalTextWidth();
}

// What the user does not see of the rows standing whole in the list: a row whose painted text
// lacks a part of its own, and a line that stands beyond its row or the area it is clipped to.
QStringList RowsNotPaintedWhole(QListWidget* list)
{
    const auto bare = [](QString text) {
        text.remove(QChar(0x200B));
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        return text;
    };
    const std::vector<TPaintedText> painted = PaintedTexts(list->viewport());
    const QRect viewport = list->viewport()->rect();
    // What of the list the window shows: the list's holders may cut it off.
    const QRect visible = list->viewport()->visibleRegion().boundingRect();
    QStringList faults;
    for (int i = 0; i < list->count(); ++i) {
        const QRectF row = list->visualItemRect(list->item(i));
        if (!QRectF(viewport).contains(row))
            continue;
        QString shown;
        for (const TPaintedText& t : painted) {
            if (!row.contains(QPointF(row.center().x(), t.Extent.center().y())))
                continue;
            shown += t.Text;
            const QRectF area = (t.Clip.isEmpty() ? row : row.intersected(t.Clip)).intersected(QRectF(visible));
            const qreal over = std::max({area.top() - t.Extent.top(), t.Extent.bottom() - area.bottom(),
                                         area.left() - t.Extent.left(), t.Extent.right() - area.right()});
            if (over > 0.5)
                faults << QStringLiteral("row %1: the line \"%2\" stands %3 pixels beyond its row")
                              .arg(i + 1)
                              .arg(bare(t.Text))
                              .arg(over, 0, 'f', 1);
        }
        if (bare(shown) != bare(list->item(i)->text()))
            faults << QStringLiteral("row %1 shows \"%2\" of \"%3\"").arg(i + 1).arg(bare(shown), bare(list->item(i)->text()));
    }
    return faults;
}

} // namespace

// Each row of the details shows its text whole where the text is a few pixels narrower or wider
// than the row (one line, or two), in a list that scrolls and one that does not, at font 8, 10,7
// and 16 below a text that wraps: the start's list of the untitled folders it leaves, each with
// its reason. Asked of what the list paints (each piece of text, the line it stands in, the area
// it is clipped to) and of what the window shows of the list. Mended: the text above took its
// wrapped lines within a holder too short, which cut the list's last row off ("... — Der
// Datenträger ist" shown, "schreibgeschützt" not).
TEST(MessageDlgWidget, EveryRowOfTheDetailsIsPaintedWhole)
{
    const QFont before = QApplication::font();
    const QString text = QString::fromUtf8(
        "Folgende Ordner unbenannter Dia-Shows kann das Programm nicht aufräumen (der Grund steht jeweils "
        "dabei); es lässt sie und ihre Dateien unverändert und nennt sie beim nächsten Start wieder.");
    const QString folder = QStringLiteral("/home/anna/Journal/NewFile-");
    const QString reason = QString::fromUtf8(" — Der Datenträger ist schreibgeschützt");
    const auto show = [&](const QStringList& details, const std::function<void(QListWidget*)>& look) {
        QTimer::singleShot(0, [&] {
            QListWidget* list = ShownDetails();
            EXPECT_NE(list, nullptr);
            if (list)
                look(list);
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Ok)->click();
        });
        TMessageDlgRequest request;
        request.Text = text;
        request.Details = details;
        request.Type = mtError;
        request.Buttons = mbOK;
        request.Caption = MessageDlgCaption(mtError);
        EXPECT_EQ(ShowMessageDlgWidget(request), mrOk);
    };
    for (const double points : {8.0, 10.7, 16.0}) {
        QFont font = before;
        font.setFamily(QStringLiteral("Arial"));
        font.setPointSizeF(points);
        QApplication::setFont(font);
        // Rows that fit without scrolling, and more than the list shows at once.
        for (const int rows : {4, 14}) {
            SCOPED_TRACE(testing::Message() << "font " << points << ", " << rows << " rows");
            // The width a row's text has, learned from a list of as many short rows.
            qreal room = 0;
            QFont listFont;
            show(QStringList(rows, QStringLiteral("kurz")), [&](QListWidget* list) {
                const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
                room = list->viewport()->width() - 2 * margin;
                listFont = list->font();
            });
            ASSERT_GT(room, 0);
            const qreal base = OneLineWidth(WrappableText(folder + reason), listFont);
            ASSERT_LT(base, room - rows);
            // Texts from `rows / 2` pixels narrower than that width to `rows / 2` wider, a pixel
            // apart: the folder's name is padded with letters of two widths.
            const qreal narrow = OneLineWidth(QStringLiteral("i"), listFont), wide = OneLineWidth(QStringLiteral("f"), listFont);
            QStringList details;
            for (int offset = -rows / 2; offset < rows - rows / 2; ++offset) {
                QString best;
                qreal bestMiss = 1e9;
                for (int w = 0; w <= 12; ++w) {
                    const int n = std::max(0, int((room + offset - base - w * wide) / narrow));
                    for (int k = std::max(0, n - 1); k <= n + 1; ++k) {
                        const QString line = folder + QString(k, u'i') + QString(w, u'f') + reason;
                        const qreal miss = std::abs(OneLineWidth(WrappableText(line), listFont) - (room + offset));
                        if (miss < bestMiss) {
                            bestMiss = miss;
                            best = line;
                        }
                    }
                }
                details << best;
            }
            QStringList faults;
            show(details, [&](QListWidget* list) {
                static_cast<void>(QTest::qWaitFor([&] {
                    faults = RowsNotPaintedWhole(list);
                    return faults.isEmpty();
                }));
            });
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
    }
    QApplication::setFont(before);
}
