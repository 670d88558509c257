#include "editor/TQtDialogs.h"

#include "editor/TFirmwareFileDialog.h"
#include "editor/TMessageBox.h"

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

} // namespace vexa
