/*
 * Ties a window's widgets to the setting catalogue through their "tag" property. SettingOf looks
 * up a widget's tag in the catalogue, and FillLists refills each tagged choice list with the
 * catalogue's words, translated by Shown. CatalogueFaults checks the whole window: every tag must
 * be known, and every control must be of the kind its setting needs. Lists and field lengths must
 * match the device's rules, and every setting must have a control. Because list items are compared
 * with the words in the current language, lists filled under another language show up as faults.
 */
#include "editor/FormCatalogue.h"

#include "link/ParamTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

namespace vexa {

namespace {

bool IsCommandTag(int32_t tag)
{
    // Command tags fill the range from FirstCommandTag up to, but not including, FirstCommandTag
    // plus the size of CommandTable.
    return tag >= FirstCommandTag && tag < FirstCommandTag + static_cast<int32_t>(CommandTable.size());
}

QString SettingName(const TSettingEntry& setting)
{
    // A setting without a Name is named by its Label.
    return QString::fromUtf8(setting.Name.empty() ? setting.Label : setting.Name);
}

// What is wrong with control as the control of setting; empty when it fits.
QString Misfit(const QObject& control, const TSettingEntry& setting)
{
    switch (setting.Kind) {
    case TSettingKind::Choice: {
        const auto* list = qobject_cast<const QComboBox*>(&control);
        if (!list)
            return QStringLiteral("needs a list");
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        QStringList words;
        for (std::string_view word : setting.Rule.Items)
            words << Shown(word);
        // Items must match the translated words in number, order and text.
        return items == words ? QString()
                              : QStringLiteral("lists %1, not %2").arg(items.join(u'/'), words.join(u'/'));
    }
    case TSettingKind::Flag:
    case TSettingKind::Switch:
        return qobject_cast<const QCheckBox*>(&control) ? QString() : QStringLiteral("needs a check box");
    case TSettingKind::Sum:
    case TSettingKind::Clear:
        return qobject_cast<const QPushButton*>(&control) ? QString() : QStringLiteral("needs a button");
    case TSettingKind::Text:
    case TSettingKind::OwnNumber:
    case TSettingKind::CodeWord: {
        const auto* field = qobject_cast<const QLineEdit*>(&control);
        if (!field)
            return QStringLiteral("needs a field");
        // A QLineEdit left at Qt's default maximum length of 32767 shows up here unless the rule
        // allows that many.
        return field->maxLength() == setting.Rule.MaxLength
                   ? QString()
                   : QStringLiteral("takes %1 characters, the device %2")
                         .arg(field->maxLength())
                         .arg(setting.Rule.MaxLength);
    }
    }
    // Reached for a Kind outside the listed cases, which reports no fault.
    return {};
}

} // namespace

const TSettingEntry* SettingOf(const QObject& control)
{
    const QVariant tag = control.property("tag");
    // A widget without a tag has no setting; a tag that is not a number is looked up as 0.
    return tag.isValid() ? SettingOfTag(tag.toInt()) : nullptr;
}

QString Shown(std::string_view text)
{
    // The copy gives translate the null-terminated string it needs; the "TSetting" context must
    // match the one in the translation files.
    return QCoreApplication::translate("TSetting",
                                       QByteArray(text.data(), qsizetype(text.size())).constData());
}

void FillLists(QWidget& window)
{
    for (QComboBox* list : window.findChildren<QComboBox*>()) {
        const TSettingEntry* setting = SettingOf(*list);
        if (!setting || setting->Kind != TSettingKind::Choice)
            continue;
        // Clearing first keeps a refill, such as one after a language change, from adding the
        // items a second time.
        list->clear();
        for (std::string_view word : setting->Rule.Items)
            list->addItem(Shown(word));
    }
}

QStringList CatalogueFaults(const QWidget& window)
{
    QStringList faults;
    QObjectList tagged = window.findChildren<QObject*>();
    // findChildren leaves out the window itself, which may carry a tag too.
    tagged.prepend(const_cast<QWidget*>(&window));
    std::array<bool, SettingCount> held{};
    for (const QObject* object : tagged) {
        const QVariant tag = object->property("tag");
        // Command tags are not settings, so they are neither checked nor counted as holding one.
        if (!tag.isValid() || IsCommandTag(tag.toInt()))
            continue;
        const TSettingEntry* setting = SettingOfTag(tag.toInt());
        // A tag the catalogue does not know would be refused when its request is queued, leaving its
        // control waiting for good.
        if (!setting) {
            faults << QStringLiteral("%1: tag %2").arg(object->objectName()).arg(tag.toInt());
            continue;
        }
        // The index comes from pointer arithmetic, so SettingOfTag must return an element of
        // Settings.
        held[static_cast<std::size_t>(setting - Settings.data())] = true;
        if (const QString misfit = Misfit(*object, *setting); !misfit.isEmpty())
            faults << QStringLiteral("%1: %2 %3").arg(object->objectName(), SettingName(*setting), misfit);
    }
    // A setting with no control is a fault; two controls of the same setting are not reported.
    for (std::size_t i = 0; i < Settings.size(); ++i)
        if (!held[i])
            faults << SettingName(Settings[i]) + QStringLiteral(": no control");
    return faults;
}

} // namespace vexa
