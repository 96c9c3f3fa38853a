#include "app/ui/HintTiming.h"

#include <QApplication>
#include <QEvent>
#include <QProxyStyle>
#include <QStyle>
#include <QWidget>

namespace {

class THintTimingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return HintPauseMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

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
    // The style the application has, with the program's pause.
    QApplication::setStyle(new THintTimingStyle(QApplication::style()->name()));
    auto* watcher = new THintHidePause(app);
    watcher->setObjectName(name);
    app->installEventFilter(watcher);
}
