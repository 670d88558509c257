#pragma once
// A one-line label for a text that may be longer than the label is wide (a device path): it shows
// the text shortened in the middle, so that both ends stay readable, and the whole text as tool tip.
#include <QLabel>

namespace vexa {

class TElidedLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    // The text as the label shows it at its present width.
    QString ShownText() const;

    // A long text must not make the frame around the label wider.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace vexa
