/*
 * Sets up Qt's own open dialog for one existing ".bin" file with German captions.
 */
#include "editor/TFirmwareFileDialog.h"

#include <QFileInfo>

namespace vexa {

TFirmwareFileDialog::TFirmwareFileDialog(const QString& lastFile, QWidget* parent) : QFileDialog(parent)
{
    setObjectName(QStringLiteral("OpenDialog_FirmUpload"));
    // The desktop's own dialog would ignore the German button captions.
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowTitle(QStringLiteral("Firmware Datei öffnen"));
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilter(QStringLiteral("*.bin"));
    setLabelText(QFileDialog::Accept, QStringLiteral("&Öffnen"));
    setLabelText(QFileDialog::Reject, QStringLiteral("Abbruch"));
    // With a last file, the dialog opens in that file's folder with its name already selected;
    // with none, at the default directory.
    if (!lastFile.isEmpty()) {
        const QFileInfo last(lastFile);
        setDirectory(last.absolutePath());
        selectFile(last.fileName());
    }
}

} // namespace vexa
