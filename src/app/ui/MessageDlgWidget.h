#pragma once
// The real message dialog behind MessageDlgEx, and the German translations of Qt's own
// standard buttons ("Ja", "Nein", "Abbrechen").

#include "app/MessageDlg.h"

class QCoreApplication;

// Shows the request in a modal QMessageBox and returns the button pressed.
int ShowMessageDlgWidget(const TMessageDlgRequest& request);

// Makes ShowMessageDlgWidget the presenter of MessageDlgEx.
void InstallMessageDlgWidget();

// Loads Qt's German translations into the application; false when they are not found.
bool InstallGermanTranslations(QCoreApplication& app);
