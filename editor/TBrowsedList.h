#pragma once
// A closed list whose keys and wheel only browse: the item shown changes, nothing is chosen. Enter
// chooses the item shown, as does a pick from the opened list; leaving the list unchosen shows the
// chosen item again. For a setting where each step would act (the line rate).
#include <QObject>
#include <functional>

class QComboBox;

namespace vexa {

class TBrowsedList : public QObject
{
public:
    // choose gets the item Enter chose; restore shows the chosen item again.
    TBrowsedList(QComboBox& list, std::function<void(int)> choose, std::function<void()> restore);

    // The list's item changes because the user browses it, which chooses nothing.
    bool Browsing() const { return m_Browsing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Open() const;

    QComboBox& m_List;
    std::function<void(int)> m_Choose;
    std::function<void()> m_Restore;
    bool m_Browsing = false;
};

} // namespace vexa
