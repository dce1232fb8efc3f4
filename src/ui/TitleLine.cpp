/*
 * The full text lives in m_text, and the QLabel shows only what fits. Both setText and every
 * resize call elide(), which shortens the middle of the text to the room left and sets the tooltip
 * only when the text was cut. sizeHint asks for the full width so layouts can grow the line.
 * minimumSizeHint lets it shrink to about twelve average characters.
 */
#include "ui/TitleLine.h"

#include <QResizeEvent>

namespace azotrix::ui {

TitleLine::TitleLine(QWidget* parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TitleLine::setText(const QString& text)
{
    m_text = text;
    // Asks the layout for the new width first; the resize that follows elides again.
    updateGeometry();
    elide();
}

QSize TitleLine::sizeHint() const
{
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(m_text) + m.left() + m.right() + 2 * margin() + 4,
            QLabel::sizeHint().height()};
}

QSize TitleLine::minimumSizeHint() const { return {fontMetrics().averageCharWidth() * 12, sizeHint().height()}; }

void TitleLine::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void TitleLine::elide()
{
    // This room matches sizeHint exactly: the width there is the advance plus the margins plus 4.
    // So a label given its size hint shows the whole text, and the <= check keeps it unelided.
    const int room = contentsRect().width() - 2 * margin() - 4;
    const QString shown = fontMetrics().horizontalAdvance(m_text) <= room
                              ? m_text
                              : fontMetrics().elidedText(m_text, Qt::ElideMiddle, room);
    QLabel::setText(shown);
    setToolTip(shown == m_text ? QString() : m_text);
}

} // namespace azotrix::ui
