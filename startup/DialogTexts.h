#pragma once
// Titles and button captions of the program's message boxes, shared by every TDialogs implementation.
// A "~" marks the mnemonic letter of a caption.
#include "startup/Dialogs.h"
#include <QList>
#include <QString>

// A plain box carries the program's path as its title.
QString BoxTitle(TBoxKind kind, const QString& programPath);
QString ButtonCaption(TButton button);
// The buttons of a set, in the order they are shown.
QList<TButton> SetButtons(TButtonSet buttons);
// The button Enter presses: the first of the set, but Retry in the box about a silent device, where a
// stray Enter on the first button would end the program and lose the settings not yet saved.
TButton DefaultButton(TButtonSet buttons);
