/*
 * Edits the master data, address, economic year and manure options of one farm as a form, and
 * writes them back through the farm logic. load fills every widget from a farm while m_loading
 * makes the change handlers ignore the programmatic updates, then leaves editing. Any later user
 * change goes through markEdited, which enables the save button only while a farm is loaded.
 * edited() overlays the widget values on the stored row, and store saves that row, reloads it from
 * the database and emits saved. The year combo keeps each year's id as item data and its stored
 * label in a second role, which updatePeriod and edited read back.
 */
#include "ui/farms/FarmInfoTab.h"

#include "ui/GuardedAction.h"
#include "ui/MessageBox.h"
#include "ui/reports/ReportActions.h"
#include "ui/farms/FarmDialogs.h"
#include "ui/grid/FormNavigation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace azotrix::ui {
namespace {
// Conversions between the std::string used by the farm logic and the QString used by the widgets.
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// The year list shows "2027 (2026/2027)"; the stored label "2027" rides along in this role.
constexpr int kYearLabelRole = Qt::UserRole + 1;

// A masked field's text without the mask's blanks ("__-___" reads as "").
QString maskedText(const QLineEdit* edit)
{
    const QString text = edit->text();
    // Only a digit marks the field as filled; everything else in the text can come from the mask
    // itself. An untouched postal code therefore yields an empty string, while a typed one is
    // returned trimmed.
    bool anyDigit = false;
    for (QChar c : text)
        anyDigit = anyDigit || c.isDigit();
    if (!anyDigit)
        return {};
    return text.trimmed();
}
} // namespace

// Builds every widget, wires each editable one to markEdited, lays out the form and ends by
// loading no farm, so the tab starts disabled with its save button off.
FarmInfoTab::FarmInfoTab(db::Database& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("farmInfoTab"));
    // A maxLength of 0 keeps Qt's default limit. textEdited fires only for user typing, not for
    // setText in load, so loading never marks the tab edited.
    auto line = [this](const char* name, int maxLength = 0) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        connect(e, &QLineEdit::textEdited, this, &FarmInfoTab::markEdited);
        return e;
    };
    // Only the identification number is capped, at farms::kIdentMaxLength characters.
    m_code = line("codeEdit", farms::kIdentMaxLength);
    m_name = line("nameEdit");
    m_adress = line("adressEdit");
    m_codePost = line("codePostEdit");
    // In a Qt input mask each 9 requires a digit, the hyphen is literal, and _ after the semicolon
    // is the blank shown in empty positions.
    m_codePost->setInputMask(QStringLiteral("99-999;_"));
    m_namePost = line("namePostEdit");
    m_phone = line("phoneEdit");
    // The prefix before the first 9 is fixed text of the mask; only the 9 positions take typed
    // digits.
    m_phone->setInputMask(QStringLiteral("+48-999-999-999;_"));
    m_email = line("emailEdit");
    m_woj = new QComboBox(this);
    m_woj->setObjectName(QStringLiteral("wojCombo"));
    m_pow = new QComboBox(this);
    m_pow->setObjectName(QStringLiteral("powCombo"));
    m_gmina = new QComboBox(this);
    m_gmina->setObjectName(QStringLiteral("gminaCombo"));
    // AddressCascade fills and links the three region combos; its changed signal counts as an
    // edit, just like typing.
    m_cascade = new AddressCascade(m_db, m_woj, m_pow, m_gmina, this);
    connect(m_cascade, &AddressCascade::changed, this, &FarmInfoTab::markEdited);

    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("yearCombo"));
    // One entry per year from the database: the caption is the display text, the year id is the
    // item data, and kYearLabelRole holds the label used for the reporting period and for
    // Farm::year.
    for (const auto& y : farms::years(m_db)) {
        m_year->addItem(qs(farms::economicYearCaption(y.year)), QVariant::fromValue<qlonglong>(y.id));
        m_year->setItemData(m_year->count() - 1, qs(y.year), kYearLabelRole);
    }
    // Skipped during load so that filling the form neither marks it edited nor announces a year
    // change. Otherwise the period label is refreshed and yearChanged carries the new id, or 0
    // when no year is selected.
    connect(m_year, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        updatePeriod();
        markEdited();
        emit yearChanged(m_year->currentIndex() < 0 ? 0 : m_year->currentData().toLongLong());
    });

    auto* period = new QGroupBox(QStringLiteral(" Początek okresu   "), this);
    auto* periodLayout = new QHBoxLayout(period);
    m_july = new QRadioButton(QStringLiteral("lipca"), period);
    m_july->setObjectName(QStringLiteral("julyRadio"));
    m_march = new QRadioButton(QStringLiteral("marca"), period);
    m_march->setObjectName(QStringLiteral("marchRadio"));
    periodLayout->addWidget(m_july);
    periodLayout->addWidget(m_march);
    periodLayout->addStretch();
    // The two radio buttons share one parent and are therefore exclusive, so every switch toggles
    // m_march. Listening to this button alone handles each change exactly once.
    connect(m_march, &QRadioButton::toggled, this, [this] {
        if (m_loading)
            return;
        updatePeriod();
        markEdited();
    });
    m_periodLabel = new QLabel(this);
    m_periodLabel->setObjectName(QStringLiteral("periodLabel"));

    // toggled also fires for setChecked in load, which is why the m_loading test is needed here as
    // well.
    auto check = [this](const char* name, const QString& text, QWidget* parent) {
        auto* c = new QCheckBox(text, parent);
        c->setObjectName(QString::fromLatin1(name));
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!m_loading)
                markEdited();
        });
        return c;
    };
    auto* natural = new QGroupBox(QStringLiteral("Informacje o gospodarowaniu nawozami naturalnymi"), this);
    auto* naturalLayout = new QGridLayout(natural);
    m_obMix = check("obMixCheck", QStringLiteral("Obornik mieszany"), natural);
    m_pomiotMix = check("pomiotMixCheck", QStringLiteral("Pomiot mieszany"), natural);
    m_gncaMix = check("gncaMixCheck", QStringLiteral("Gnojowica mieszana"), natural);
    m_odchMix = check("odchMixCheck", QStringLiteral("Odchody mieszane"), natural);
    naturalLayout->addWidget(m_obMix, 0, 0);
    naturalLayout->addWidget(m_pomiotMix, 0, 1);
    naturalLayout->addWidget(m_gncaMix, 1, 0);
    naturalLayout->addWidget(m_odchMix, 1, 1);
    m_obSView = check("obSViewCheck", QStringLiteral("Przetwarzanie informacji o obrote stada w uproszczonej formie"), this);
    m_fullData = check("fullDataCheck", QStringLiteral("Użyj pełnej daty w rejestrze nawożenia"), this);

    m_saveButton = new QPushButton(QStringLiteral("Zapisz informacje"), this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    // Enabled only by markEdited, and switched off again by load and by save.
    m_saveButton->setEnabled(false);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    m_printTitleButton = new QPushButton(QStringLiteral("Wydrukuj stronę tytułową planu nawozów"), this);
    m_printTitleButton->setObjectName(QStringLiteral("printTitleButton"));
    // Prints from the stored row, not from the edited fields; without a stored farm both ids fall
    // back to 0.
    connect(m_printTitleButton, &QPushButton::clicked, this, [this] {
        printReport(this, m_db, "title", m_stored ? m_stored->id : 0, m_stored ? m_stored->idYear : 0);
    });

    auto* master = new QGroupBox(this);
    auto* form = new QFormLayout(master);
    form->addRow(QStringLiteral("Numer identyfikacyjny gospodarstwa"), m_code);
    form->addRow(QStringLiteral("Imię i nazwisko rolnika (Nazwa)"), m_name);
    form->addRow(QStringLiteral("Miejscowość, ulica, numer domu:"), m_adress);
    form->addRow(QStringLiteral("Kod pocztowy:"), m_codePost);
    form->addRow(QStringLiteral("Poczta:"), m_namePost);
    form->addRow(QStringLiteral("Województwo:"), m_woj);
    form->addRow(QStringLiteral("Powiat:"), m_pow);
    form->addRow(QStringLiteral("Gmina:"), m_gmina);
    form->addRow(QStringLiteral("Numer telefonu:"), m_phone);
    form->addRow(QStringLiteral("Adres e-mail:"), m_email);
    m_code->setMaximumWidth(160);
    m_codePost->setMaximumWidth(80);
    m_phone->setMaximumWidth(160);

    auto* yearBox = new QGroupBox(this);
    auto* yearLayout = new QVBoxLayout(yearBox);
    auto* yearRow = new QFormLayout;
    yearRow->addRow(QStringLiteral("Rok gospodarczy"), m_year);
    yearLayout->addLayout(yearRow);
    yearLayout->addWidget(period);
    yearLayout->addWidget(m_periodLabel);
    yearLayout->addWidget(natural);
    yearLayout->addWidget(m_obSView);
    yearLayout->addWidget(m_fullData);
    yearLayout->addStretch();

    auto* columns = new QHBoxLayout;
    // The master data column gets three parts of the width and the year column two.
    columns->addWidget(master, 3);
    columns->addWidget(yearBox, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_printTitleButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    layout->addStretch();
    // The field sequence for form navigation, running from the master data down to the two
    // buttons.
    setFieldOrder({m_code, m_name, m_adress, m_codePost, m_namePost, m_woj, m_pow, m_gmina, m_phone, m_email, m_year,
                   m_july, m_march, m_obMix, m_pomiotMix, m_gncaMix, m_odchMix, m_obSView, m_fullData, m_saveButton,
                   m_printTitleButton});
    installEnterNavigation(this);
    // With no farm loaded, the tab stays disabled until the first load of a real farm.
    load(std::nullopt);
}

// With no farm, every widget shows a default Farm and the whole tab is disabled.
void FarmInfoTab::load(const std::optional<farms::Farm>& farm)
{
    // Set before any setter runs, so the toggled and currentIndexChanged handlers ignore these
    // programmatic changes.
    m_loading = true;
    m_stored = farm;
    const farms::Farm f = farm.value_or(farms::Farm{});
    m_code->setText(qs(f.codeFirm));
    m_name->setText(qs(f.nameFirm));
    m_adress->setText(qs(f.adressFirm));
    m_codePost->setText(qs(f.codePost));
    m_namePost->setText(qs(f.namePost));
    m_phone->setText(qs(f.phone));
    m_email->setText(qs(f.email));
    m_cascade->set(f.idWoj, f.idPow, f.idPlace);
    // A year id of 0 means no year, and index -1 clears the combo. An id that is not in the list
    // also gives -1 from findData.
    m_year->setCurrentIndex(f.idYear == 0 ? -1 : m_year->findData(QVariant::fromValue<qlonglong>(f.idYear)));
    // pOs 1 selects March; any other value, including 0, shows July.
    m_july->setChecked(f.pOs != 1);
    m_march->setChecked(f.pOs == 1);
    m_obMix->setChecked(f.obMix);
    m_pomiotMix->setChecked(f.pomiotMix);
    m_gncaMix->setChecked(f.gncaMix);
    m_odchMix->setChecked(f.odchMix);
    m_obSView->setChecked(f.obSView);
    m_fullData->setChecked(f.fullData);
    // Cleared before updatePeriod, which fills the label from the loaded year.
    m_loading = false;
    updatePeriod();
    // Loading always ends editing, so the save button waits for the next user change.
    m_editing = false;
    m_saveButton->setEnabled(false);
    setEnabled(farm.has_value());
}

farms::Farm FarmInfoTab::edited() const
{
    // Starting from the stored row keeps fields the form does not show, such as the id that store
    // uses, at their stored values.
    farms::Farm f = m_stored.value_or(farms::Farm{});
    // Only the identification number is trimmed; the other texts are taken exactly as typed.
    f.codeFirm = ss(m_code->text().trimmed());
    f.nameFirm = ss(m_name->text());
    f.adressFirm = ss(m_adress->text());
    f.codePost = ss(maskedText(m_codePost));
    f.namePost = ss(m_namePost->text());
    f.phone = ss(maskedText(m_phone));
    f.email = ss(m_email->text());
    f.idWoj = m_cascade->woj();
    f.idPow = m_cascade->pow();
    f.idPlace = m_cascade->gmina();
    // When no year is selected, id 0 is stored and yearLabel gives an empty label.
    f.idYear = m_year->currentIndex() < 0 ? 0 : m_year->currentData().toLongLong();
    f.year = ss(yearLabel());
    // The inverse of load: March gives 1 and July gives 0.
    f.pOs = m_march->isChecked() ? 1 : 0;
    f.obMix = m_obMix->isChecked();
    f.pomiotMix = m_pomiotMix->isChecked();
    f.gncaMix = m_gncaMix->isChecked();
    f.odchMix = m_odchMix->isChecked();
    f.obSView = m_obSView->isChecked();
    f.fullData = m_fullData->isChecked();
    return f;
}

void FarmInfoTab::markEdited()
{
    // Ignored during load and while no farm is shown, so the save button can light up only for a
    // loaded farm.
    if (m_loading || !m_stored)
        return;
    m_editing = true;
    m_saveButton->setEnabled(true);
}

void FarmInfoTab::updatePeriod()
{
    // Without a year there is no period to show. Otherwise the label of the selected year and the
    // start month (1 for March, 0 for July) give the period, its caption and its tooltip.
    if (m_year->currentIndex() < 0) {
        m_periodLabel->clear();
        return;
    }
    // If farms::reportingPeriod throws, the label is emptied, and the message is shown unless a
    // load is in progress.
    try {
        const auto period = farms::reportingPeriod(ss(yearLabel()), m_march->isChecked() ? 1 : 0);
        m_periodLabel->setText(qs(farms::reportingPeriodLabel(period)));
        m_periodLabel->setToolTip(qs(farms::reportingPeriodExplanation(ss(yearLabel()), period)));
    } catch (const std::exception& e) {
        m_periodLabel->clear();
        if (!m_loading)
            MessageBox::critical(this, QString::fromUtf8(e.what()));
    }
}

// Empty when no year is selected, because currentData then holds no value.
QString FarmInfoTab::yearLabel() const { return m_year->currentData(kYearLabelRole).toString(); }

bool FarmInfoTab::store(bool warn)
{
    // Returns false without a loaded farm or when saving fails; true only after the row has been
    // stored and reloaded.
    if (!m_stored)
        return false;
    const farms::Farm f = edited();
    // The warning only informs: storing goes ahead once it has been shown.
    if (warn) {
        const std::string warning = farms::farmInfoWarning(f);
        if (!warning.empty())
            MessageBox::warning(this, qs(warning));
    }
    if (!runGuarded(this, [&] {
        farms::saveFarmInfo(m_db, f);
    }))
        return false;
    // Reloads the row as the database now holds it, which also leaves editing and disables the
    // save button, before saved is emitted.
    load(farms::findFarm(m_db, f.id));
    emit saved(f.id);
    return true;
}

bool FarmInfoTab::save()
{
    // With no pending changes there is nothing to store, so the button is simply switched off and
    // the call counts as success.
    if (!m_editing) {
        m_saveButton->setEnabled(false);
        return true;
    }
    return store(true);
}

// Same as save, but without the warning; when nothing has changed the call counts as success.
bool FarmInfoTab::saveUnchanged() { return m_editing ? store(false) : true; }

// Reloads the stored copy rather than rereading the database, which undoes every edit made since
// the last load.
void FarmInfoTab::discard() { load(m_stored); }

} // namespace azotrix::ui
