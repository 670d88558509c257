#pragma once
// Titles and button captions of the program's message boxes, shared by every TDialogs implementation.
// A "~" marks the mnemonic letter of a caption.
#include "startup/Dialogs.h"
#include <QList>
#include <QString>

namespace vexa {

// A plain box carries the program's path as its title.
QString BoxTitle(TBoxKind kind, const QString& programPath);
QString ButtonCaption(TButton button);
// The buttons of a set, in the order they are shown.
QList<TButton> SetButtons(TButtonSet buttons);
// The button Enter presses: the safe one. Every question with two answers asks before something that
// cannot be undone (a factory reset, an update, deleting sums, all forwarding off, ending an upload), so
// Enter answers Cancel or No; in the box about a silent device it is Retry, where a stray Enter on the
// first button would end the program and lose the settings not yet saved. A port that cannot be used
// offers another one first: ending is what nobody at a first start wants.
TButton DefaultButton(TButtonSet buttons);

} // namespace vexa
