#pragma once
// Whose window a dialog is. Every modal dialog, message box and file dialog belongs to the window
// the user acted in: it opens as that window's transient (the window system keeps it in front of
// that window, also where "stays on top" means nothing) and floats above the program's other
// windows while it stands (`QuestionFlags`). The windows that only tell the user to wait (the wait
// window, the splash screen) step aside meanwhile and come back when the last question closes.
//
//   QFileDialog dialog(DialogParent(), title, folder);
//   MakeQuestion(dialog);
//   dialog.exec();

#include <Qt>

class QWidget;

// The window a dialog opened now belongs to: the active modal window, else the active window
// (never one that steps aside for questions, nor a balloon or another window that takes no
// activation), else, while the activation passes between windows, the one the user acted in
// last that still stands, else the main window (Carvelin); null only before the main window
// exists.
QWidget* DialogParent();

// What makes a dialog a question: it floats above the program's other windows, the stay-on-top
// ones among them, while it stands.
constexpr Qt::WindowFlags QuestionFlags = Qt::WindowStaysOnTopHint;

// Gives a dialog made on demand (Qt's file, input, colour and print dialogs, the message box) the
// flags of a question; call it before the dialog is shown.
void MakeQuestion(QWidget& dialog);

// A window the program showed by itself while a question stands (a help page that opens by
// itself) stays behind the question: the question keeps the keyboard and is put in front again.
void KeepQuestionInFront(QWidget* question);

// The wait window and the splash screen call this once where they are made: they hide while a
// modal window of the program stands and come back, as they were, when the last one closes.
void StepsAsideForQuestions(QWidget* window);
// True while a window that stepped aside is shown again, so that its show handler keeps its text
// and progress instead of starting afresh.
bool ReturnsFromAside(const QWidget* window);

// Installs the rule on the application (the program's main and the test mains call it once):
// every modal window takes DialogParent() as its transient parent when it opens, the keys typed
// ahead of its opening reach it and those typed ahead of its closing the window that takes over
// (app/ui/TypedAheadKeys.h), the windows that step aside hide while it stands, and when one that
// held the keyboard closes, a window that stood with it (its help) hands the keyboard on to the
// window it came from.
void InstallDialogOwnership();
