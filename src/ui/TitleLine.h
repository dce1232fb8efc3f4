#pragma once

#include <QLabel>

namespace azotrix::ui {

// One line of text that takes the width it needs; when the window leaves it less, the middle of the
// text gives way to "…" and the whole text shows as the tooltip.
class TitleLine : public QLabel {
    Q_OBJECT
public:
    explicit TitleLine(QWidget* parent = nullptr);

    void setText(const QString& text);
    // The whole text, also while it is shown shortened.
    QString text() const { return m_text; }
    bool isElided() const { return QLabel::text() != m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_text;
};

} // namespace azotrix::ui
