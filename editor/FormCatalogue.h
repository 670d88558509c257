#pragma once
// The form's bound controls against the catalogue of the device's settings: a tag names the setting, the
// lists take their items from the catalogue, and a control that does not fit its setting is a fault of
// the form, found when the window starts.
#include <QString>
#include <QStringList>

#include "link/DeviceSettings.h"

class QObject;
class QWidget;

namespace vexa {

// The setting a control stands for; nothing for a control without a tag or with a tag of no setting.
const TSettingEntry* SettingOf(const QObject& control);

// A device word or label as the window shows it, translated where the window's language has it.
QString Shown(std::string_view text);

// Gives every list bound to a setting the catalogue's items, in the order the device numbers them.
void FillLists(QWidget& window);

// Every control whose tag no setting has, that is not the control its setting's kind needs (a field for
// a text, a list for a choice, a check box for a flag or switch, a button for a sum), a field that takes
// another length than the device, a list whose items are not the catalogue's, and every setting without
// a control; empty for a sound form. Tags of the device's commands are not settings and are left alone.
QStringList CatalogueFaults(const QWidget& window);

} // namespace vexa
