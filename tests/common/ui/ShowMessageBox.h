#pragma once
// A message of the program's own kind shown as a box by the widget presenter, with the caption
// MessageDlgEx gives its type: for tests that look at the box while it is up.

#include "app/MessageDlg.h"
#include "app/ui/MessageDlgWidget.h"

inline int ShowMessageBox(const QString& text, TMsgDlgType type = mtError, TMsgDlgButtons buttons = mbOK)
{
    TMessageDlgRequest request;
    request.Text = text;
    request.Type = type;
    request.Buttons = buttons;
    request.Caption = MessageDlgCaption(type);
    return ShowMessageDlgWidget(request);
}
