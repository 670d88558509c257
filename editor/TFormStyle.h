#pragma once
// The desktop's own look for the window's controls, with two changes the form needs: less room beside
// each tab caption, so that all nine tabs fit in one row at the larger font of small screens, and
// lists that open as a short scrolling list, never as a menu of all their items.
#include <QProxyStyle>

namespace vexa {

class TFormStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Gives the window's tab bars and lists this style; the window owns it.
    static void Apply(QWidget* window);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    explicit TFormStyle(const QString& baseStyle);
};

} // namespace vexa
