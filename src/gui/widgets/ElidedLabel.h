#pragma once
// A one-line label for texts that may be longer than the room they get (a saved file's path
// in the status bar): it asks for the whole text's width, takes less when that is all there
// is, and then shows the text cut in the middle, whole in its tooltip.

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // The whole text (the label's own text() is what it shows).
    void setText(const QString& text);
    QString text() const { return m_full; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fit();
    QString m_full;
};
