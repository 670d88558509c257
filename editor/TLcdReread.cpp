#include "editor/TLcdReread.h"

#include "editor/TControlBinding.h"
#include "editor/TDeviceRequests.h"
#include "editor/TWindowState.h"
#include "link/LineFormat.h"
#include "link/LinkMessages.h"

#include <QCheckBox>
#include <QTimer>

namespace vexa {

bool TLcdReread::Owns(const QObject* control) const
{
    return control == &m_Lcd4 || control == &m_Lcd6;
}

void TLcdReread::WMRequestDone(const TRequest& request)
{
    m_Binding.WMRequestDone(request);
    const QCheckBox& box = request.Sender == &m_Lcd4 ? m_Lcd4 : m_Lcd6;
    // What the device confirmed, not what the box shows: the user may already have chosen "off" again,
    // and the other item went off all the same. Only a write starts it; the re-read's own answers must
    // not start the timer again.
    const TBinding* binding = m_Binding.BindingOf(&box);
    const bool switchedOn = binding && binding->Value == QLatin1String("1");
    if (switchedOn && request.Answer != RefusedAnswer && request.Kind == TRequestKind::Write) {
        m_Timer.stop();
        m_Timer.start();
    }
}

void TLcdReread::Timer_LCDOnTimer(QObject*)
{
    m_Timer.stop();
    for (QCheckBox* box : {&m_Lcd4, &m_Lcd6})
        m_State.Requests->ReadParam(box, m_Binding.BindingOf(box)->Tag, QString());
}

} // namespace vexa
