#include "app/InstanceGuard.h"
#include "app/Paths.h"
#include "db/Database.h"
#include "db/Error.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Azotrix"));

    azotrix::app::InstanceGuard guard;
    if (!guard.isFirstInstance()) {
        QMessageBox::information(nullptr, QStringLiteral("Azotrix"),
                                 QStringLiteral("Program jest już uruchomiony. Bądź ostrożny!"));
        return 0;
    }

    std::unique_ptr<azotrix::db::Database> database;
    try {
        database = azotrix::db::Database::open(azotrix::app::defaultDatabasePath());
    } catch (const azotrix::Error& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Azotrix"), QString::fromStdString(e.what()));
        return 1;
    }
    azotrix::ui::MainWindow window(database.get());
    window.showMaximized();
    return application.exec();
}
