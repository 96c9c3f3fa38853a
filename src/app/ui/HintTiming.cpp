#include "app/ui/HintTiming.h"

#include "app/ui/ProgramStyle.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

// A control about to show its hint gets the hide pause, unless it has a time of its own.
class THintHidePause : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->toolTipDuration() < 0)
                widget->setToolTipDuration(HintHidePauseMs);
        return false;
    }
};

} // namespace

void ApplyHintPauses()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const QString name = QStringLiteral("HintHidePause");
    if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    // The program's style gives the pause.
    ApplyProgramStyle();
    auto* watcher = new THintHidePause(app);
    watcher->setObjectName(name);
    app->installEventFilter(watcher);
}
