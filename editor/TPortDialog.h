#pragma once
// "Anschluss wählen": the serial ports of this machine, stable names first, with what Qt knows about
// each and why one cannot be used now, and a field for any other device path or rfc2217:// address.
#include "startup/SerialPorts.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vexa {

using TPortLister = std::function<QList<TPortListing>()>;

class TPortDialog : public QDialog
{
    Q_OBJECT

public:
    // lister: where the ports come from, asked again by "Erneut suchen".
    TPortDialog(const QString& currentPort, TPortLister lister, QWidget* parent = nullptr);

    // The port to try: the field's text.
    QString Port() const;

    // The causes named when no port is found, with the command that adds the user to group.
    static QString NoPortText(const QString& group);

private:
    void Refresh();
    // The group a serial device of this machine belongs to, for the advice when none is found.
    QString SerialGroup() const;

    QString m_CurrentPort;
    TPortLister m_Lister;
    QListWidget* m_List;
    QLabel* m_NoPort;
    QLineEdit* m_Field;
    QPushButton* m_Connect;
};

} // namespace vexa
