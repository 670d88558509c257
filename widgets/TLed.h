#pragma once
// A small signal lamp: one of four colours, lit or dark, drawn from eight compiled-in pictures.
#include <QPixmap>
#include <QWidget>
#include <array>

namespace vexa {

class TLed : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool LedCondition READ LedCondition WRITE setLedCondition)
    Q_PROPERTY(TLedColor LedColor READ LedColor WRITE setLedColor)

public:
    enum TLedColor
    {
        lcRed = 0,
        lcGreen = 1,
        lcYellow = 2,
        lcBlue = 3
    };
    Q_ENUM(TLedColor)

    explicit TLed(QWidget* parent = nullptr);

    bool LedCondition() const { return m_LedCondition; }
    // Every write repaints, even when the value does not change.
    void setLedCondition(bool lit);

    TLedColor LedColor() const { return m_LedColor; }
    void setLedColor(TLedColor color);

    // One of the eight lamp pictures ("RedOn" ... "BlOff"), found by name without regard to case;
    // a null pixmap for an unknown name.
    static QPixmap LoadPicture(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_LedCondition = false;
    TLedColor m_LedColor = lcRed;
    // Lit and dark picture of each colour, in the order of TLedColor.
    std::array<QPixmap, 8> m_Pictures;
};

} // namespace vexa
