#pragma once
// The application's style: the platform's style with the program's hint pause (HintTiming.h)
// and scroll bar thumbs drawn darker than their track, as the user knows them from Windows. The
// platform style draws the thumb lighter than the track, so that the track read as the thumb:
// a view showing its first column seemed to have its thumb at the right end.

#include <QProxyStyle>

class TProgramStyle : public QProxyStyle {
public:
    explicit TProgramStyle(const QString& baseStyle);
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
};

// Gives the application the program's style (once; later calls change nothing).
void ApplyProgramStyle();
