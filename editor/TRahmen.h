#pragma once
// The program's one window: a notebook of nine pages, the status lamp over it, two timers.
// The form file says which control is bound to which device value and which handlers it carries.
#include <QDialog>
#include <memory>

class QTimer;

namespace Ui {
class Rahmen;
}

class TRahmen : public QDialog
{
    Q_OBJECT

public:
    explicit TRahmen(QWidget* parent = nullptr);
    ~TRahmen() override;

    // Font size for a screen of this width: small screens get a larger font.
    static int FontPointSize(int screenWidth);

protected:
    // Escape belongs to the edit fields (it restores the confirmed value) and must not close the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InstallValidators();

    std::unique_ptr<Ui::Rahmen> m_Ui;
    QTimer* m_Timer_LCD;
    QTimer* m_Timer_Summen;
};
