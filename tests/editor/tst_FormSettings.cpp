// The window's controls against the catalogue of the device's settings: each setting has a control of
// its kind on the form, a list shows the catalogue's words in its order, and a field takes no more
// characters than the device does. The window refuses a form that does not, at start.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "editor/TControlNames.h"
#include "editor/TRahmen.h"
#include "link/DeviceSettings.h"

#include <functional>

using namespace vexa;

class TestFormSettings : public QObject
{
    Q_OBJECT

private slots:
    void controlsFollowTheCatalogue()
    {
        TRahmen rahmen;
        for (const TSettingEntry& setting : Settings) {
            const QString name = QString::fromLatin1(setting.Name.data(), qsizetype(setting.Name.size()));
            int controls = 0;
            for (QWidget* control : rahmen.findChildren<QWidget*>()) {
                if (control->property("tag").toInt() != setting.Tag)
                    continue;
                ++controls;
                const QString what = name + u' ' + control->objectName();
                switch (setting.Kind) {
                case TSettingKind::Choice: {
                    const auto* list = qobject_cast<QComboBox*>(control);
                    QVERIFY2(list, qPrintable(what));
                    QCOMPARE(qsizetype(list->count()), qsizetype(setting.Rule.Items.size()));
                    for (int i = 0; i < list->count(); ++i)
                        QCOMPARE(list->itemText(i),
                                 QString::fromUtf8(setting.Rule.Items[std::size_t(i)].data(),
                                                   qsizetype(setting.Rule.Items[std::size_t(i)].size())));
                    break;
                }
                case TSettingKind::Flag:
                case TSettingKind::Switch:
                    QVERIFY2(qobject_cast<QCheckBox*>(control), qPrintable(what));
                    break;
                case TSettingKind::Sum:
                case TSettingKind::Clear:
                    QVERIFY2(qobject_cast<QPushButton*>(control), qPrintable(what));
                    break;
                case TSettingKind::Text:
                case TSettingKind::OwnNumber:
                case TSettingKind::CodeWord: {
                    const auto* field = qobject_cast<QLineEdit*>(control);
                    QVERIFY2(field, qPrintable(what));
                    QVERIFY2(field->maxLength() == setting.Rule.MaxLength, qPrintable(what));
                    break;
                }
                }
            }
            QVERIFY2(controls > 0, qPrintable(name + QStringLiteral(" has no control")));
        }
    }

    // The label the catalogue gives a setting is the one the window shows beside its control. A sum's
    // button shows the amount instead, and its label is the page's "Summe".
    void labelsAreTheWindows()
    {
        TRahmen rahmen;
        for (const TSettingEntry& setting : Settings) {
            if (setting.Kind == TSettingKind::Sum)
                continue;
            QStringList shown;
            for (QWidget* control : rahmen.findChildren<QWidget*>())
                if (control->property("tag").toInt() == setting.Tag)
                    shown << ShownName(*control, {});
            const QString label = QString::fromUtf8(setting.Label);
            QVERIFY2(shown.contains(label), qPrintable(label + QStringLiteral(" / ") + shown.join(u'|')));
        }
    }

    // A control that drifts from its setting is named at start.
    void formFaultsNameWhatDrifted()
    {
        struct TPlant
        {
            const char* Control;
            std::function<void(QWidget&)> Plant;
            QStringList Faults;
        };
        const TPlant plants[] = {
            {"Edit_Port1_isMSN",
             [](QWidget& c) { static_cast<QLineEdit&>(c).setMaxLength(13); },
             {"Edit_Port1_isMSN: port1.msn takes 13 characters, the device 12"}},
            {"Combo_Kennung",
             [](QWidget& c) { static_cast<QComboBox&>(c).setItemText(2, QStringLiteral("Italia")); },
             {"Combo_Kennung: isdn.variant lists ETSI/Belgien/Italia, not ETSI/Belgien/Italien"}},
            {"CheckBox_LCD0",
             [](QWidget& c) { c.setProperty("tag", 1000); },
             {"CheckBox_LCD0: port1.permission needs a list", "lcd.forwarding: no control"}},
            {"Button_RulAus",
             [](QWidget& c) { c.setProperty("tag", QVariant()); },
             {"RUL: alle aus: no control"}},
            {"Edit_Vorwahl",
             [](QWidget& c) { c.setProperty("handlers", QStringLiteral("K")); },
             {"Edit_Vorwahl: set K needs a QCheckBox"}},
        };
        for (const TPlant& plant : plants) {
            TRahmen rahmen;
            auto* control = rahmen.findChild<QWidget*>(QLatin1String(plant.Control));
            QVERIFY(control);
            plant.Plant(*control);
            QCOMPARE(rahmen.FormFaults(), plant.Faults);
        }
    }
};

QTEST_MAIN(TestFormSettings)
#include "tst_FormSettings.moc"
