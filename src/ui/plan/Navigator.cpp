#include "ui/plan/Navigator.h"

#include "ui/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace azotrix::ui::plan {

Navigator::Navigator(DataGrid* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("navigator"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto button = [&](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        layout->addWidget(b);
        return b;
    };
    auto* first = button("navFirstButton", QStyle::SP_MediaSkipBackward, QStringLiteral("Pierwszy"));
    auto* prev = button("navPriorButton", QStyle::SP_MediaSeekBackward, QStringLiteral("Poprzedni"));
    auto* next = button("navNextButton", QStyle::SP_MediaSeekForward, QStringLiteral("Następny"));
    auto* last = button("navLastButton", QStyle::SP_MediaSkipForward, QStringLiteral("Ostatni"));
    auto* post = button("navPostButton", QStyle::SP_DialogApplyButton, QStringLiteral("Zapisz"));
    auto* cancel = button("navCancelButton", QStyle::SP_DialogCancelButton, QStringLiteral("Anuluj"));
    auto* refresh = button("navRefreshButton", QStyle::SP_BrowserReload, QStringLiteral("Odśwież"));
    post->setEnabled(false);
    cancel->setEnabled(false);
    layout->addStretch();

    auto step = [this](int delta) {
        const int rows = m_grid->rowCount();
        if (rows == 0)
            return;
        int row = m_grid->currentRow();
        for (int tries = 0; tries < rows; ++tries) {
            row = row < 0 ? 0 : row + delta;
            if (row < 0 || row >= rows)
                return;
            if (m_grid->setCurrentRow(row))
                return;
        }
    };
    connect(first, &QToolButton::clicked, this, [this] {
        for (int row = 0; row < m_grid->rowCount(); ++row)
            if (m_grid->setCurrentRow(row))
                return;
    });
    connect(prev, &QToolButton::clicked, this, [step] { step(-1); });
    connect(next, &QToolButton::clicked, this, [step] { step(1); });
    connect(last, &QToolButton::clicked, this, [this] { m_grid->moveToLastRow(); });
    connect(refresh, &QToolButton::clicked, this, &Navigator::refreshRequested);
}

} // namespace azotrix::ui::plan
