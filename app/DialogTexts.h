#pragma once
// Titles and button captions of the program's message boxes, shared by every TDialogs implementation.
// A "~" marks the mnemonic letter of a caption.
#include "Dialogs.h"
#include <QList>
#include <QString>

// A plain box carries the program's path as its title.
QString BoxTitle(TBoxKind kind, const QString& programPath);
QString ButtonCaption(TButton button);
// The buttons of a set, in the order they are shown; the first is the default.
QList<TButton> SetButtons(TButtonSet buttons);
