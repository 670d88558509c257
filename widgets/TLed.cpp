/*
 * Draws a lamp by choosing one of eight pictures, all loaded in the constructor, from the current
 * colour and lit state; each setter stores its value and schedules a repaint.
 */
#include "widgets/TLed.h"

#include <QPainter>

namespace vexa {

namespace {
constexpr std::array<const char*, 8> PictureNames = {
    "RedOn", "RedOff", "GrOn", "GrOff", "YwOn", "YwOff", "BlOn", "BlOff",
};
constexpr int DefaultSize = 15;
} // namespace

TLed::TLed(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Led"));
    resize(DefaultSize, DefaultSize);
    for (size_t i = 0; i < PictureNames.size(); ++i)
        m_Pictures[i] = LoadPicture(QString::fromLatin1(PictureNames[i]));
}

void TLed::setLedCondition(bool lit)
{
    m_LedCondition = lit;
    update();
}

void TLed::setLedColor(TLedColor color)
{
    m_LedColor = color;
    update();
}

QPixmap TLed::LoadPicture(const QString& name)
{
    // The resources are stored under upper-case aliases, so any spelling of a name finds its picture.
    return QPixmap(QStringLiteral(":/leds/") + name.toUpper());
}

void TLed::paintEvent(QPaintEvent*)
{
    // Lit pictures sit at even slots, dark ones at odd slots, so lcYellow dark gives 2*2+1 = 5,
    // "YwOff".
    const size_t index = static_cast<size_t>(m_LedColor) * 2 + (m_LedCondition ? 0 : 1);
    // A colour value outside the enum's range leaves the widget unpainted.
    if (index >= m_Pictures.size())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), m_Pictures[index]);
}

} // namespace vexa
