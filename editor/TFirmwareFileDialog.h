#pragma once
// The file-open dialog for a firmware image, opening at the file chosen last time.
#include <QFileDialog>

namespace vexa {

class TFirmwareFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit TFirmwareFileDialog(const QString& lastFile, QWidget* parent = nullptr);
};

} // namespace vexa
