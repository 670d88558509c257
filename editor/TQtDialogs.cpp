/*
 * Implements the program's dialog interface with modal Qt dialogs over m_Parent. Each call runs
 * exec and turns the outcome into the interface's result, with nullopt when the dialog is
 * cancelled or yields no file.
 */
#include "editor/TQtDialogs.h"

#include "editor/TFirmwareFileDialog.h"
#include "editor/TMessageBox.h"
#include "editor/TPortDialog.h"
#include "startup/SerialPorts.h"

namespace vexa {

TButton TQtDialogs::Ask(TBoxKind kind, const QString& text, TButtonSet buttons)
{
    TMessageBox box(kind, text, buttons, m_Parent);
    box.exec();
    return box.Answer();
}

std::optional<QString> TQtDialogs::ChooseFile(const QString& lastFile)
{
    TFirmwareFileDialog dialog(lastFile, m_Parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> TQtDialogs::ChoosePort(const QString& currentPort)
{
    // SerialPorts is handed over as the lister, so the dialog's re-search queries the machine
    // again.
    TPortDialog dialog(currentPort, &SerialPorts, m_Parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Port();
}
} // namespace vexa
