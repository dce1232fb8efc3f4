#pragma once

#include <QWidget>

class QToolButton;

namespace azotrix::ui {
class DataGrid;
}

namespace azotrix::ui::plan {

// Record navigator over a read-only grid: first, previous, next, last, store, cancel, refresh.
// Store and cancel stay disabled: rows are changed through forms, never in the grid.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(DataGrid* grid, QWidget* parent = nullptr);

signals:
    void refreshRequested();

private:
    DataGrid* m_grid;
};

} // namespace azotrix::ui::plan
