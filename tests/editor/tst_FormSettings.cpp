// The window's controls against the catalogue of the device's settings: each setting has a control of
// its kind on the form, a list shows the catalogue's words in its order, and a field takes no more
// characters than the device does.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "editor/TRahmen.h"
#include "link/DeviceSettings.h"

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
};

QTEST_MAIN(TestFormSettings)
#include "tst_FormSettings.moc"
