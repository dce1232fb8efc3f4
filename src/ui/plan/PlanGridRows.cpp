/*
 * Turns the plan logic's parcel, register, dose and mineral-fertilizer records into GridRow maps
 * keyed by the field names that the plan grids declare as their columns, and converts dates and
 * typed numbers between the logic's types and Qt's. Absent optional values become invalid
 * QVariants, so the grids show empty cells rather than zeros. Register rows are built on top of
 * parcel rows and add "mark_" flags that RegisterTab's cell styler reads, and dose rows carry
 * chk_fact_data as 1 or 0 for its date colouring. balanceCellStyle colours only the two balance
 * fields and leaves every other field with a default CellStyle.
 */
#include "ui/plan/PlanGridRows.h"

#include "db/Numbers.h"
#include "fertilizers/Balances.h"


namespace azotrix::ui::plan {

namespace qp = azotrix::plan;

// An empty optional becomes an invalid QVariant, which the grid shows as an empty cell rather than
// 0.
QVariant toVariant(const std::optional<double>& value) { return value ? QVariant(*value) : QVariant(); }

QVariant toVariant(const std::optional<std::int64_t>& value)
{
    // The value is stored as qlonglong because key columns are read back with toLongLong().
    return value ? QVariant::fromValue<qlonglong>(*value) : QVariant();
}

// The chrono month and day convert only to unsigned, so each goes through unsigned before int; for
// example 2024-03-05 becomes QDate(2024, 3, 5).
QDate toQDate(const qp::Date& date)
{
    return QDate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                 static_cast<int>(static_cast<unsigned>(date.day())));
}

qp::Date toDate(const QDate& date)
{
    // QDate's month and day are ints, so they are cast to unsigned to build the chrono parts.
    return qp::Date{std::chrono::year(date.year()), std::chrono::month(static_cast<unsigned>(date.month())),
                    std::chrono::day(static_cast<unsigned>(date.day()))};
}

// Each key must equal a column field declared in PlanTab or RegisterTab, or that column stays
// empty.
GridRow parcelGridRow(const qp::ParcelRow& r)
{
    const qp::Parcel& p = r.parcel;
    GridRow g;
    g.insert("id", QVariant::fromValue<qlonglong>(p.id));
    g.insert("rol_dz", QString::fromStdString(p.rol_dz));
    g.insert("nom_dz", QString::fromStdString(p.nom_dz));
    g.insert("pow_h_real", toVariant(p.pow_h_real));
    g.insert("pow_h", toVariant(p.pow_h));
    g.insert("uprawa_file", QString::fromStdString(p.uprawa_file));
    g.insert("plon_t", toVariant(p.plon_t));
    g.insert("col_tn_przed", toVariant(p.col_tn_przed));
    g.insert("uprawa", QString::fromStdString(r.uprawa));
    g.insert("rodz_rosliny", QString::fromStdString(r.type_plant));
    g.insert("kat_gleby", QString::fromStdString(r.kat_gleby));
    g.insert("Zaw_P2O5", QString::fromStdString(r.Zaw_P2O5));
    g.insert("Zaw_K2O", QString::fromStdString(r.Zaw_K2O));
    g.insert("Zaw_Mg", QString::fromStdString(r.Zaw_Mg));
    g.insert("Kwas_pH", QString::fromStdString(r.Kwas_pH));
    g.insert("rod_przed", QString::fromStdString(r.rod_przed));
    g.insert("ob_przed", QString::fromStdString(r.ob_przed));
    // Table of name and pointer pairs, so each computed optional column goes through the same
    // insert loop below instead of one line per field; a name added here appears only in grids
    // that declare a column with that field.
    const std::pair<const char*, const std::optional<double>*> computed[] = {
        {"Field_1", &r.Field_1},         {"Field_2", &r.Field_2},         {"Field_3", &r.Field_3},
        {"Field_4", &r.Field_4},         {"Field_5", &r.Field_5},         {"Field_6", &r.Field_6},
        {"Field_7", &r.Field_7},         {"Field_8", &r.Field_8},         {"N_bilans", &r.N_bilans},
        {"P2O5_t", &r.P2O5_t},           {"K2O_t", &r.K2O_t},             {"MgO_t", &r.MgO_t},
        {"CaO_t", &r.CaO_t},             {"Daw_nn_N_st", &r.Daw_nn_N_st}, {"Daw_nn_N_pl", &r.Daw_nn_N_pl},
        {"Daw_nn_N_all", &r.Daw_nn_N_all}, {"Daw_nm_N_all", &r.Daw_nm_N_all}, {"N_nm_rosl", &r.N_nm_rosl},
        {"N_nn_s_rosl", &r.N_nn_s_rosl}, {"N_nn_p_rosl", &r.N_nn_p_rosl}, {"rn_p_P2O5", &r.rn_p_P2O5},
        {"rn_p_K2O", &r.rn_p_K2O},       {"rn_p_Mg", &r.rn_p_Mg},         {"rn_p_CaO", &r.rn_p_CaO},
    };
    for (const auto& [name, value] : computed)
        g.insert(QString::fromLatin1(name), toVariant(*value));
    return g;
}

GridRow registerGridRow(const qp::RegisterRow& r)
{
    // Starts from the full parcel row so the register grid has every parcel and computed column,
    // including the hidden ones.
    GridRow g = parcelGridRow(r.row);
    // Each flag is stored under "mark_" plus the exact field name, because RegisterTab's styler
    // builds its lookup key as "mark_" + field.
    g.insert("mark_uprawa", r.cropMarked);
    g.insert("mark_Daw_nn_N_all", r.dawNnMarked);
    g.insert("mark_Field_8", r.field8Marked);
    g.insert("mark_rn_p_P2O5", r.rnP2O5Marked);
    g.insert("mark_rn_p_K2O", r.rnK2OMarked);
    g.insert("mark_rn_p_Mg", r.rnMgMarked);
    g.insert("mark_rn_p_CaO", r.rnCaOMarked);
    return g;
}

GridRow naturalDoseGridRow(const qp::NaturalDose& d)
{
    GridRow g;
    g.insert("id", QVariant::fromValue<qlonglong>(d.id));
    g.insert("data_add_natural", QString::fromStdString(d.data_add_natural));
    g.insert("name_term", QString::fromStdString(d.term));
    g.insert("naw_natural", QString::fromStdString(d.naw_natural));
    g.insert("col_naw_natur_tn", toVariant(d.col_naw_natur_tn));
    // Stored as 1 or 0 because RegisterTab's date styler compares toInt() with 1.
    g.insert("chk_fact_data", d.chk_fact_data ? 1 : 0);
    return g;
}

GridRow mineralDoseGridRow(const qp::MineralDose& d)
{
    GridRow g;
    g.insert("id", QVariant::fromValue<qlonglong>(d.id));
    g.insert("data_add_mineral", QString::fromStdString(d.data_add_mineral));
    g.insert("name_term", QString::fromStdString(d.term));
    g.insert("naw_mineral", QString::fromStdString(d.naw_mineral));
    g.insert("col_naw_mineral_tn_ga", toVariant(d.col_naw_mineral_tn_ga));
    g.insert("col_naw_mineral_tn_pow", toVariant(d.col_naw_mineral_tn_pow));
    g.insert("chk_fact_data", d.chk_fact_data ? 1 : 0);
    return g;
}

GridRow mineralFertilizerGridRow(const fertilizers::MineralFertilizer& f)
{
    GridRow g;
    g.insert("id", QVariant::fromValue<qlonglong>(f.id));
    g.insert("Name", QString::fromStdString(f.name));
    g.insert("N", toVariant(f.n));
    g.insert("P2O5", toVariant(f.p2o5));
    g.insert("K20", toVariant(f.k2o));
    g.insert("Mg", toVariant(f.mg));
    g.insert("CaO", toVariant(f.cao));
    g.insert("col", toVariant(f.quantity));
    g.insert("price", toVariant(f.price));
    g.insert("data_buy", QString::fromStdString(f.dateBought));
    g.insert("saller_name", QString::fromStdString(f.seller));
    g.insert("col_inv", toVariant(f.colInv));
    g.insert("saldo", toVariant(f.saldo));
    g.insert("Proc_saldo", toVariant(f.procSaldo));
    return g;
}

// Receives the field name of the cell being drawn and the whole row, and reads the value from the
// row by that name.
CellStyle balanceCellStyle(const QString& field, const GridRow& row)
{
    CellStyle s;
    // The comparison ignores case, so "Saldo" and "saldo" are styled alike.
    const bool isSaldo = field.compare(QLatin1String("saldo"), Qt::CaseInsensitive) == 0;
    const bool isPercent = field.compare(QLatin1String("Proc_saldo"), Qt::CaseInsensitive) == 0;
    // Every other field keeps the default style.
    if (!isSaldo && !isPercent)
        return s;
    const QVariant v = row.value(field);
    // A null or missing cell leaves the default db::Value, and the balance rule decides the colour
    // of that empty value.
    db::Value value;
    if (v.isValid() && !v.isNull())
        value = v.toDouble();
    const fertilizers::BalanceColour colour = isSaldo ? fertilizers::saldoColour(value) : fertilizers::procSaldoColour(value);
    if (colour == fertilizers::BalanceColour::Red)
        s.foreground = gridColors::limitExceeded;
    else if (colour == fertilizers::BalanceColour::Green)
        s.foreground = gridColors::withinTarget;
    // Any colour other than Normal also makes the text bold.
    s.bold = colour != fertilizers::BalanceColour::Normal;
    return s;
}

std::optional<double> fieldNumber(const QString& text) { return parseGridNumber(text); }

QString numberText(const std::optional<double>& value) { return formatEditableNumber(value); }

// The text is quoted inside Polish quotation marks, for example „1,2,3” nie jest poprawną liczbą.
QString notANumberMessage(const QString& text) { return QStringLiteral("„%1” nie jest poprawną liczbą").arg(text); }

} // namespace azotrix::ui::plan
