/*
 * Builds a row of tool buttons that move the current row of a DataGrid. First, previous and next
 * walk the rows and skip any row whose setCurrentRow returns false. Last is handed to the grid's
 * moveToLastRow, and refresh is passed on as refreshRequested. Post and cancel are shown but
 * disabled, and nothing here enables them.
 */
#include "ui/plan/Navigator.h"

#include "ui/Icons.h"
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
    auto button = [&](const char* name, Icon icon, const QString& tip) {
        QToolButton* b = navigatorButton(this, QString::fromLatin1(name), tip, icon);
        layout->addWidget(b);
        return b;
    };
    auto* first = button("navFirstButton", Icon::First, QStringLiteral("Pierwszy"));
    auto* prev = button("navPriorButton", Icon::Previous, QStringLiteral("Poprzedni"));
    auto* next = button("navNextButton", Icon::Next, QStringLiteral("Następny"));
    auto* last = button("navLastButton", Icon::Last, QStringLiteral("Ostatni"));
    auto* post = button("navPostButton", Icon::Confirm, QStringLiteral("Zapisz"));
    auto* cancel = button("navCancelButton", Icon::Cancel, QStringLiteral("Anuluj"));
    auto* refresh = button("navRefreshButton", Icon::Refresh, QStringLiteral("Odśwież"));
    post->setEnabled(false);
    cancel->setEnabled(false);
    layout->addStretch();

    // Walks from the current row in the direction of delta, with at most rowCount tries. A current
    // row below zero starts the walk at row 0 whatever the delta is. Example with 5 rows, current
    // row 2 and delta +1: row 3 is tried; if it is refused, row 4 is tried; then row 5 is out of
    // range and the walk stops with the current row unchanged.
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
    // Scans upward from row 0 and stops at the first row the grid accepts. If no row is accepted,
    // the loop simply ends.
    connect(first, &QToolButton::clicked, this, [this] {
        for (int row = 0; row < m_grid->rowCount(); ++row)
            if (m_grid->setCurrentRow(row))
                return;
    });
    connect(prev, &QToolButton::clicked, this, [step] { step(-1); });
    connect(next, &QToolButton::clicked, this, [step] { step(1); });
    connect(last, &QToolButton::clicked, this, [this] { m_grid->moveToLastRow(); });
    // Connects the button signal straight to the navigator's own signal, so each click re-emits
    // refreshRequested.
    connect(refresh, &QToolButton::clicked, this, &Navigator::refreshRequested);
}

} // namespace azotrix::ui::plan
