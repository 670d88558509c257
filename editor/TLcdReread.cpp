#include "TLcdReread.h"

#include "LineFormat.h"
#include "LinkMessages.h"
#include "TDeviceRequests.h"
#include "TWindowState.h"

#include <QCheckBox>
#include <QTimer>

void TLcdReread::AnswerTaken(const TRequest& request)
{
    auto* box = qobject_cast<QCheckBox*>(request.Sender);
    const bool pairOption = box == &m_Lcd4 || box == &m_Lcd6;
    // Only a write starts it; the re-read's own answers must not start the timer again.
    if (pairOption && box->isChecked() && request.Answer != RefusedAnswer &&
        request.Kind == TRequestKind::Write) {
        m_Timer.stop();
        m_Timer.start();
    }
}

void TLcdReread::Timer_LCDOnTimer(QObject*)
{
    m_Timer.stop();
    for (QCheckBox* box : {&m_Lcd4, &m_Lcd6})
        m_State.Link->ReadParam(box, m_State.BindingOf(box)->Tag, QString());
}
