#include "ui/MainWindow.h"

#include <QLabel>

namespace azotrix::ui {

MainWindow::MainWindow(db::Database* database, QWidget* parent) : QMainWindow(parent), m_database(database)
{
    setWindowTitle(QStringLiteral("Plan nawozowy i rejestr nawożenia azotem"));
    setCentralWidget(new QLabel(QStringLiteral("Azotrix"), this));
}

} // namespace azotrix::ui
