/*
 * Dialog that shows the animal-type coefficient catalogue in a DataGrid and allows editing only
 * after a hidden maintenance shortcut. reload fills m_types and the model rows from the same load
 * in the same order, so a row index addresses both. Each housing system's columns are governed by
 * a flag field (G_c, P_c, Bz_c, So_c). A flag of 0 blanks those cells at load, greys them, and
 * keeps them locked. Commits copy the cached AnimalType, set the edited field, save it through the
 * herd store, and only then update the cache.
 */
#include "ui/herd/CoefficientCatalogDialog.h"

#include "herd/HerdTurnoverStore.h"
#include "ui/GuardedAction.h"
#include "ui/grid/DataGrid.h"

#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace azotrix::ui {
namespace {

// Columns the maintenance command unlocks: from the type name up to the deep-litter flag.
const QStringList kMaintainedFields = {
    QStringLiteral("name"),          QStringLiteral("coef_DJP"),        QStringLiteral("war_kon"),
    QStringLiteral("time_p"),        QStringLiteral("gl_ob_prod_sz"),   QStringLiteral("gl_ob_zaw"),
    QStringLiteral("pl_ob_prod_sz"), QStringLiteral("pl_ob_zaw"),       QStringLiteral("pl_ob_g_prod_sz"),
    QStringLiteral("pl_ob_g_zaw"),   QStringLiteral("bz_gpo_sz"),       QStringLiteral("bz_gpo_zaw"),
    QStringLiteral("So_od_prod_sz"), QStringLiteral("So_od_zaw"),       QStringLiteral("G_c")};

// Keys match the column fields; id, stored as qlonglong, is the grid's key field and has no
// visible column.
QVariantMap typeRow(const herd::AnimalType& t)
{
    QVariantMap m;
    m.insert(QStringLiteral("id"), qlonglong(t.id));
    m.insert(QStringLiteral("group_animal_name"), QString::fromStdString(t.groupName));
    m.insert(QStringLiteral("name"), QString::fromStdString(t.name));
    m.insert(QStringLiteral("coef_DJP"), t.coefDJP);
    m.insert(QStringLiteral("war_kon"), t.warKon);
    m.insert(QStringLiteral("time_p"), t.timeP);
    m.insert(QStringLiteral("gl_ob_prod_sz"), t.glObProdSz);
    m.insert(QStringLiteral("gl_ob_zaw"), t.glObZaw);
    m.insert(QStringLiteral("pl_ob_prod_sz"), t.plObProdSz);
    m.insert(QStringLiteral("pl_ob_zaw"), t.plObZaw);
    m.insert(QStringLiteral("pl_ob_g_prod_sz"), t.plObGProdSz);
    m.insert(QStringLiteral("pl_ob_g_zaw"), t.plObGZaw);
    m.insert(QStringLiteral("bz_gpo_sz"), t.bzGpoSz);
    m.insert(QStringLiteral("bz_gpo_zaw"), t.bzGpoZaw);
    m.insert(QStringLiteral("So_od_prod_sz"), t.soOdProdSz);
    m.insert(QStringLiteral("So_od_zaw"), t.soOdZaw);
    m.insert(QStringLiteral("G_c"), t.gC);
    m.insert(QStringLiteral("P_c"), t.pC);
    m.insert(QStringLiteral("Bz_c"), t.bzC);
    m.insert(QStringLiteral("So_c"), t.soC);
    m.insert(QStringLiteral("w_og"), t.wOg);
    m.insert(QStringLiteral("w_op"), t.wOp);
    m.insert(QStringLiteral("w_opg"), t.wOpg);
    m.insert(QStringLiteral("w_bz"), t.wBz);
    m.insert(QStringLiteral("w_so"), t.wSo);
    return m;
}

// The housing flag that governs a production or content column, empty for other columns.
QString housingFlagOf(const QString& field)
{
    // Matches by prefix, so pl_ob_g_prod_sz and pl_ob_g_zaw also start with "pl_ob" and are
    // governed by P_c.
    if (field.startsWith(QLatin1String("gl_ob")))
        return QStringLiteral("G_c");
    if (field.startsWith(QLatin1String("pl_ob")))
        return QStringLiteral("P_c");
    if (field.startsWith(QLatin1String("bz_gpo")))
        return QStringLiteral("Bz_c");
    if (field.startsWith(QLatin1String("So_od")))
        return QStringLiteral("So_c");
    return {};
}

// Sets the catalogue value of a maintained column.
void setTypeField(herd::AnimalType& t, const QString& field, const QVariant& value)
{
    // A cleared cell arrives as a null QVariant, which converts to 0, so the type gets 0. A field
    // not listed here leaves the type unchanged.
    const double v = value.toDouble();
    if (field == QLatin1String("name"))
        t.name = value.toString().toStdString();
    else if (field == QLatin1String("coef_DJP"))
        t.coefDJP = v;
    else if (field == QLatin1String("war_kon"))
        t.warKon = v;
    else if (field == QLatin1String("time_p"))
        t.timeP = v;
    else if (field == QLatin1String("gl_ob_prod_sz"))
        t.glObProdSz = v;
    else if (field == QLatin1String("gl_ob_zaw"))
        t.glObZaw = v;
    else if (field == QLatin1String("pl_ob_prod_sz"))
        t.plObProdSz = v;
    else if (field == QLatin1String("pl_ob_zaw"))
        t.plObZaw = v;
    else if (field == QLatin1String("pl_ob_g_prod_sz"))
        t.plObGProdSz = v;
    else if (field == QLatin1String("pl_ob_g_zaw"))
        t.plObGZaw = v;
    else if (field == QLatin1String("bz_gpo_sz"))
        t.bzGpoSz = v;
    else if (field == QLatin1String("bz_gpo_zaw"))
        t.bzGpoZaw = v;
    else if (field == QLatin1String("So_od_prod_sz"))
        t.soOdProdSz = v;
    else if (field == QLatin1String("So_od_zaw"))
        t.soOdZaw = v;
    else if (field == QLatin1String("G_c"))
        t.gC = value.toInt();
}

} // namespace

CoefficientCatalogDialog::CoefficientCatalogDialog(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Katalog współczynników do obliczania nawozów naturalnych"));
    setObjectName(QStringLiteral("TInfoCalcNaw"));
    resize(1100, 600);
    auto* layout = new QVBoxLayout(this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid_type_animal"));
    layout->addWidget(m_grid);

    // Shared title prefixes for each housing system's pair of columns; each ends in "|" so the
    // column's own caption follows.
    const QString gl = QStringLiteral("Głęboka ściółka|Obornik z głębokiej ściółki|");
    const QString pl = QStringLiteral("Płytka ściółka|Obornik z płytkiej ściółki|");
    const QString plg = QStringLiteral("Płytka ściółka|Gnojówka|");
    const QString bz = QStringLiteral("Bezściółkowo|Gnojowica/pomiot/ odchody|");
    const QString so = QStringLiteral("System otwarty|Odchody (obornik / pomiot)|");
    QVector<GridColumn> columns = {
        GridColumn::text(QStringLiteral("group_animal_name"), QStringLiteral("Grup zwierząt"), 130),
        GridColumn::text(QStringLiteral("name"), QStringLiteral("Rodzaj zwierząt"), 220),
        GridColumn::number(QStringLiteral("coef_DJP"), QStringLiteral("Wsp. przelicznia na DJP")),
        GridColumn::number(QStringLiteral("war_kon"), QStringLiteral("Wartość współczynnika odliczania koncentracji")),
        GridColumn::number(QStringLiteral("time_p"), QStringLiteral("Ilość miesięcy przeby wania")),
        GridColumn::number(QStringLiteral("gl_ob_prod_sz"), gl + QStringLiteral("Produkcja od sztuki (t/rok)")),
        GridColumn::number(QStringLiteral("gl_ob_zaw"), gl + QStringLiteral("Zawartość (kgN/t)")),
        GridColumn::number(QStringLiteral("pl_ob_prod_sz"), pl + QStringLiteral("Produkcja od sztuki (t/rok)")),
        GridColumn::number(QStringLiteral("pl_ob_zaw"), pl + QStringLiteral("Zawartość (kgN/t)")),
        GridColumn::number(QStringLiteral("pl_ob_g_prod_sz"), plg + QStringLiteral("Produkcja od sztuki (m3/rok)")),
        GridColumn::number(QStringLiteral("pl_ob_g_zaw"), plg + QStringLiteral("Zawartość (kgN/m3)")),
        GridColumn::number(QStringLiteral("bz_gpo_sz"),
                           bz + QStringLiteral("Produkcja od sztuki (m3/rok lub t/rok)")),
        GridColumn::number(QStringLiteral("bz_gpo_zaw"), bz + QStringLiteral("Zawartość (kgN/m3 lub kgN/t)")),
        GridColumn::number(QStringLiteral("So_od_prod_sz"),
                           so + QStringLiteral("Produkcja od sztuki (m3/rok lub t/rok)")),
        GridColumn::number(QStringLiteral("So_od_zaw"), so + QStringLiteral("Zawartość (kgN/m3 lub kgN/t)")),
        GridColumn::integer(QStringLiteral("G_c"), QStringLiteral("G_c")).hiddenColumn(),
    };
    // The housing flags and use markers are kept as hidden columns next to the visible
    // coefficients.
    for (const char* field : {"P_c", "Bz_c", "So_c"})
        columns.push_back(GridColumn::integer(QString::fromLatin1(field), QString::fromLatin1(field)).hiddenColumn());
    for (const char* field : {"w_og", "w_op", "w_opg", "w_bz", "w_so"})
        columns.push_back(GridColumn::check(QString::fromLatin1(field), QStringLiteral("Używać")).hiddenColumn());
    m_grid->setColumns(columns);
    m_grid->setKeyField(QStringLiteral("id"));
    m_grid->setTitleLines(2);
    m_grid->setSearchPanelVisible(true);

    GridModel* model = m_grid->model();
    // Cells are locked until maintenance is enabled and outside kMaintainedFields. A field
    // governed by a housing flag also needs that flag to be nonzero: pl_ob_g_zaw with P_c = 0
    // stays locked.
    model->setEditableRule([this](int, const QString& field, const GridRow& row) {
        if (!m_maintenance || !kMaintainedFields.contains(field))
            return false;
        const QString flag = housingFlagOf(field);
        return flag.isEmpty() || row.value(flag).toInt() != 0;
    });
    model->setCellStyler([](int, const QString& field, const GridRow& row) {
        CellStyle style;
        const QString flag = housingFlagOf(field);
        if (!flag.isEmpty() && row.value(flag).toInt() == 0)
            style.background = gridColors::readOnlyCell;
        // The w_ markers are greyed when the concentration coefficient war_kon is exactly zero.
        if (field.startsWith(QLatin1String("w_")) && row.value(QStringLiteral("war_kon")).toDouble() == 0)
            style.background = gridColors::readOnlyCell;
        return style;
    });
    model->setCommitHandler([this](int row, const QString& field, const QVariant& value) {
        // Bounds are checked against m_types because the handler indexes the cache, not the model.
        if (row < 0 || row >= m_types.size())
            return false;
        herd::AnimalType type = m_types[row];
        setTypeField(type, field, value);
        // If saving throws, commit's runGuarded catches it and refuses the edit; the cache is
        // assigned only afterwards, so it stays as it was.
        herd::saveAnimalType(m_db, type);
        m_types[row] = type;
        return true;
    });

    auto* shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace), m_grid);
    // Active whenever the focus is in the grid or one of its children, such as an open editor.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &CoefficientCatalogDialog::enableMaintenance);
    reload();
    m_grid->setCurrentRow(0);
}

void CoefficientCatalogDialog::reload()
{
    QVector<GridRow> rows;
    // The cache is cleared first so it holds exactly the rows passed to the grid.
    m_types.clear();
    std::vector<herd::AnimalType> types;
    // On a failed load the message is shown and types stays empty, so the grid is emptied.
    runGuarded(this, [&] { types = herd::loadAnimalTypes(m_db, herd::TypeOrder::ByGroup); },
               QStringLiteral("Nie udało się wczytać katalogu współczynników."));
    for (const auto& type : types) {
        m_types.push_back(type);
        QVariantMap row = typeRow(type);
        // Cells of a system the type cannot use show nothing.
        for (const QString& field : kMaintainedFields) {
            const QString flag = housingFlagOf(field);
            // Only the displayed row is blanked; m_types keeps the stored values, and the editable
            // rule keeps these cells locked.
            if (!flag.isEmpty() && row.value(flag).toInt() == 0)
                row.insert(field, QVariant());
        }
        rows.push_back(row);
    }
    m_grid->setRows(rows);
}

void CoefficientCatalogDialog::enableMaintenance()
{
    m_maintenance = true;
    // The editable rule reads m_maintenance on each call, so no data changes; a repaint refreshes
    // the backgrounds that depend on editability.
    m_grid->view()->viewport()->update();
}

} // namespace azotrix::ui
