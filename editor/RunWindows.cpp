/*
 * Runs one editor window after another. Each pass builds a window and its dialogs, starts it with
 * a link opener bound to these dialogs, and runs Qt's event loop until it closes. The loop goes on
 * only when the window names a next port, and it carries the window's position over.
 */
#include "editor/RunWindows.h"

#include "editor/TRahmen.h"
#include "link/VexaComm.h"
#include "startup/Dialogs.h"
#include "startup/StartupValues.h"

#include <QApplication>

namespace vexa {

void RunWindows(TStartupValues& values, const TDialogsMaker& makeDialogs, const TLinkOpener& openLink,
                const QString& settingsPath)
{
    std::optional<QPoint> place;
    for (;;) {
        TRahmen window;
        const std::unique_ptr<TDialogs> dialogs = makeDialogs(&window);
        window.Rahmen_OnCreate(
            values, *dialogs, [&](TMessageSink& sink) { return openLink(values, sink, *dialogs); },
            settingsPath);
        // The next window takes the place of the one before, as if it were the same.
        if (place)
            window.move(*place);
        window.show();
        QApplication::exec();
        // No next port means the window closed for good.
        const std::optional<QString> next = window.NextPort();
        if (!next)
            return;
        place = window.pos();
        values.PortName = *next;
    }
}

} // namespace vexa
