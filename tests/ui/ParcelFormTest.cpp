/*
 * Tests the parcel form. Twelve required fields, five edits and seven combos, gate the save button
 * and its tooltip. The tests also check that the fertilized area cannot exceed the parcel area and
 * that areas typed with either decimal separator are stored. Further cases cover editing an
 * existing parcel, cancelling, moving between fields with Enter, and filtering the manure list.
 * fillRequired fills every required field but one, so each case can start from an almost complete
 * form.
 */
#include "PlanFixture.h"
#include "support/PolishLocale.h"

#include "ui/MessageBox.h"
#include "ui/plan/ParcelForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QFormLayout>
#include <QLabel>
#include <QtTest>

using namespace azotrix;
using namespace azotrix::ui;
using namespace azotrix::ui::plan;

namespace {

// Five edits and seven combos make up the twelve required fields named in the test below.
const char* const kRequiredEdits[] = {"rolDzEdit", "nomDzEdit", "powHRealEdit", "powHEdit", "plonEdit"};
const char* const kRequiredCombos[] = {"cropComboBox", "plantTypeComboBox", "soilCategoryComboBox",
                                       "acidityComboBox", "p2o5ComboBox", "k2oComboBox", "mgComboBox"};

// Fills every required field except `skip` (an object name, or nothing).
void fillRequired(ParcelForm& form, const QString& skip = {}, const QString& powHReal = "2,5",
                  const QString& powH = "2,5")
{
    for (const char* name : kRequiredEdits) {
        if (skip == QLatin1String(name))
            continue;
        auto* edit = form.findChild<QLineEdit*>(name);
        QVERIFY(edit);
        // Plain edits get "A1", plonEdit gets "6", and the two area edits get the passed texts,
        // 2,5 by default. Passing empty strings leaves the area edits empty.
        QString text = QStringLiteral("A1");
        if (QLatin1String(name) == QLatin1String("powHRealEdit"))
            text = powHReal;
        else if (QLatin1String(name) == QLatin1String("powHEdit"))
            text = powH;
        else if (QLatin1String(name) == QLatin1String("plonEdit"))
            text = QStringLiteral("6");
        edit->setText(text);
    }
    for (const char* name : kRequiredCombos) {
        if (skip == QLatin1String(name))
            continue;
        auto* combo = form.findChild<QComboBox*>(name);
        QVERIFY(combo);
        // count is checked first so that index 0 surely exists.
        QVERIFY(combo->count() > 0);
        combo->setCurrentIndex(0);
    }
}

QPushButton* saveButton(ParcelForm& form) { return form.findChild<QPushButton*>("saveButton"); }

} // namespace

class ParcelFormTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::setTestMode(true); }

    // The data has one row per required field, named after it, and the test leaves that field
    // empty.
    void saveButtonNeedsAllTwelveFields_data()
    {
        QTest::addColumn<QString>("missing");
        for (const char* name : kRequiredEdits)
            QTest::newRow(name) << QString::fromLatin1(name);
        for (const char* name : kRequiredCombos)
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void saveButtonNeedsAllTwelveFields()
    {
        QFETCH(QString, missing);
        test::PlanFixture f;
        ParcelForm form(*f.db, {f.farm, f.year}, 0);
        QVERIFY(!saveButton(form)->isEnabled());
        fillRequired(form, missing);
        // After all the other fields are filled, save must still be disabled because of the one
        // that is missing.
        QVERIFY2(!saveButton(form)->isEnabled(), qPrintable(missing));
        // The field is marked required and the disabled button names it, and only it.
        QWidget* field = form.findChild<QWidget*>(missing);
        QLabel* label = nullptr;
        // The field's caption label is found in whichever form layout holds it. Chopping the
        // trailing " *" yields the caption that the tooltip must name on its own.
        for (auto* layout : form.findChildren<QFormLayout*>())
            if (!label)
                label = qobject_cast<QLabel*>(layout->labelForField(field));
        QVERIFY(label && label->text().endsWith(QStringLiteral(" *")));
        const QString caption = label->text().chopped(2);
        QCOMPARE(saveButton(form)->toolTip(), QStringLiteral("Aby zapisać, uzupełnij: ") + caption);
        // Filling the last one enables it; emptying a text again disables it.
        if (auto* edit = form.findChild<QLineEdit*>(missing)) {
            edit->setText(QStringLiteral("7"));
            QVERIFY(saveButton(form)->isEnabled());
            QVERIFY(saveButton(form)->toolTip().isEmpty());
            edit->clear();
            QVERIFY(!saveButton(form)->isEnabled());
        } else {
            form.findChild<QComboBox*>(missing)->setCurrentIndex(0);
            QVERIFY(saveButton(form)->isEnabled());
        }
    }

    void parcelWithoutPreviousCropSaves()
    {
        test::PlanFixture f;
        ParcelForm form(*f.db, {f.farm, f.year}, 0);
        fillRequired(form);
        QVERIFY(saveButton(form)->isEnabled());
        // The previous crop is left empty, and saving must still succeed and store no
        // id_rod_przed.
        QCOMPARE(form.findChild<QComboBox*>("previousCropComboBox")->currentText(), QString());
        // A real mouse click exercises the button's connection rather than calling save directly.
        QTest::mouseClick(saveButton(form), Qt::LeftButton);
        QVERIFY(form.saved());
        QCOMPARE(f.parcelCount(), 1);
        const auto parcel = azotrix::plan::loadParcel(*f.db, form.parcelId());
        QVERIFY(parcel);
        QCOMPARE(parcel->pow_h_real, std::optional<double>(2.5));
        QVERIFY(!parcel->id_rod_przed);
    }

    void fertilizedAreaAboveParcelAreaIsRefused_data()
    {
        QTest::addColumn<QString>("powH");
        QTest::addColumn<bool>("accepted");
        // An equal area is accepted and a smaller one is accepted. 0.01 ha more is refused,
        // whether typed with a comma or a point.
        QTest::newRow("equal") << QStringLiteral("2,5") << true;
        QTest::newRow("0.01 ha more") << QStringLiteral("2,51") << false;
        QTest::newRow("0.01 ha more, point") << QStringLiteral("2.51") << false;
        QTest::newRow("smaller") << QStringLiteral("2,49") << true;
    }

    void fertilizedAreaAboveParcelAreaIsRefused()
    {
        QFETCH(QString, powH);
        QFETCH(bool, accepted);
        test::PlanFixture f;
        ParcelForm form(*f.db, {f.farm, f.year}, 0);
        // The form is shown so that focusWidget is meaningful after a refusal.
        form.show();
        fillRequired(form, {}, QStringLiteral("2,5"), powH);
        form.save();
        QCOMPARE(form.saved(), accepted);
        QCOMPARE(f.parcelCount(), accepted ? 1 : 0);
        if (!accepted) {
            QCOMPARE(MessageBox::lastText(),
                     QStringLiteral("Powierzchnia, na której zastosowano nawóz nie może być większa powierzchnia "
                                    "samej działki!!!"));
            // After a refusal, focus is on powHEdit, the typed text is kept and the dialog is not
            // accepted.
            QCOMPARE(form.focusWidget(), form.findChild<QLineEdit*>("powHEdit"));
            QCOMPARE(form.findChild<QLineEdit*>("powHEdit")->text(), powH); // the entered values stay
            QCOMPARE(form.result(), int(QDialog::Rejected));
        }
    }

    void areaTypedWithCommaOrPointIsStored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("comma") << QStringLiteral("2,5");
        QTest::newRow("point") << QStringLiteral("2.5");
    }

    // Polish users type both separators; the form runs under the Polish locale, as on their desktops.
    void areaTypedWithCommaOrPointIsStored()
    {
        QFETCH(QString, typed);
        // The locale object lives for the whole test, so the form is built and parsed under it.
        test::PolishLocale polish;
        test::PlanFixture f;
        ParcelForm form(*f.db, {f.farm, f.year}, 0);
        fillRequired(form, {}, QString(), QString());
        for (const char* name : {"powHRealEdit", "powHEdit"}) {
            auto* edit = form.findChild<QLineEdit*>(name);
            edit->clear();
            // keyClicks types each character as key input, so the edit must accept both separators
            // unchanged.
            QTest::keyClicks(edit, typed);
            QCOMPARE(edit->text(), typed);
        }
        form.save();
        QVERIFY2(form.saved(), qPrintable(MessageBox::lastText()));
        const auto parcel = azotrix::plan::loadParcel(*f.db, form.parcelId());
        QVERIFY(parcel);
        QCOMPARE(parcel->pow_h_real, std::optional<double>(2.5));
        QCOMPARE(parcel->pow_h, std::optional<double>(2.5));
    }

    void areaThatIsNoNumberStoresNothing()
    {
        test::PlanFixture f;
        ParcelForm form(*f.db, {f.farm, f.year}, 0);
        // A fertilized area that is not a number must block the save, and the message must quote
        // the input.
        fillRequired(form, {}, QStringLiteral("2,5"), QStringLiteral("abc"));
        form.save();
        QVERIFY(!form.saved());
        QCOMPARE(f.parcelCount(), 0);
        QVERIFY(MessageBox::lastText().contains(QStringLiteral("abc")));
    }

    void existingParcelEnablesSaveOnFirstChange()
    {
        test::PlanFixture f;
        // The parcel is named B. An unchanged existing parcel starts with save disabled, and the
        // first change, even to a field that is not required, enables it.
        const auto id = f.addParcel("B", 3.0, 2.0);
        ParcelForm form(*f.db, {f.farm, f.year}, id);
        QCOMPARE(form.findChild<QLineEdit*>("rolDzEdit")->text(), QStringLiteral("B"));
        QVERIFY(!saveButton(form)->isEnabled());
        form.findChild<QLineEdit*>("manureDoseEdit")->setText(QStringLiteral("20"));
        QVERIFY(saveButton(form)->isEnabled());
        form.save();
        QVERIFY(form.saved());
        // The manure dose of 20 is stored in col_tn_przed.
        QCOMPARE(azotrix::plan::loadParcel(*f.db, id)->col_tn_przed, std::optional<double>(20.0));
        QCOMPARE(f.parcelCount(), 1);
    }

    void existingParcelWithAnEmptyYieldStillSaves()
    {
        test::PlanFixture f;
        const auto id = f.addParcel("B", 3.0, 2.0);
        // The yield is emptied directly in the database to reach a state the form itself would
        // refuse.
        f.db->exec("update t_plan_nawozovy set plon_t = null where id = ?1", {id});
        {
            // A change of a required field re-evaluates the rule: the empty yield keeps it disabled.
            ParcelForm form(*f.db, {f.farm, f.year}, id);
            form.findChild<QLineEdit*>("nomDzEdit")->setText(QStringLiteral("7/1"));
            QVERIFY(!saveButton(form)->isEnabled());
        }
        // A second form opens after the first is destroyed. Changing only the manure dose enables
        // save, and the stored yield stays null.
        ParcelForm form(*f.db, {f.farm, f.year}, id);
        form.findChild<QLineEdit*>("manureDoseEdit")->setText(QStringLiteral("10"));
        QVERIFY(saveButton(form)->isEnabled()); // entering editing enables it
        form.save();
        QVERIFY(form.saved());
        const auto parcel = azotrix::plan::loadParcel(*f.db, id);
        QCOMPARE(parcel->col_tn_przed, std::optional<double>(10.0));
        QVERIFY(!parcel->plon_t);
    }

    void closingWithoutSavingKeepsTheDatabase()
    {
        test::PlanFixture f;
        const auto id = f.addParcel("C", 3.0, 2.0);
        {
            ParcelForm form(*f.db, {f.farm, f.year}, id);
            form.findChild<QLineEdit*>("rolDzEdit")->setText(QStringLiteral("Zmieniona"));
            // Rejecting, then leaving the scope, must leave rol_dz as C in the database.
            form.reject();
        }
        QCOMPARE(azotrix::plan::loadParcel(*f.db, id)->rol_dz, std::string("C"));
    }

    void enterMovesToTheNextField()
    {
        test::PlanFixture f;
        ParcelForm form(*f.db, {f.farm, f.year}, 0);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* rolDz = form.findChild<QLineEdit*>("rolDzEdit");
        rolDz->setFocus();
        // Return in rolDzEdit moves the focus to nomDzEdit instead of pressing a button.
        QTest::keyClick(rolDz, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.findChild<QLineEdit*>("nomDzEdit"));
        QVERIFY(form.isVisible()); // Enter does not close the form
    }

    void manureListIsRestrictedToManureWhenItDropsDown()
    {
        test::PlanFixture f;
        // Two natural fertilizers with different id_group_ob_przed values, 3 and 4, are inserted
        // for the farm.
        f.db->exec("insert into t_list_natural (id, id_info, id_year, name, id_group_ob_przed) values "
                   "(1101, ?1, ?2, 'Obornik bydlęcy', 3), (1301, ?1, ?2, 'Gnojowica bydlęca', 4)",
                   {f.farm, f.year});
        ParcelForm form(*f.db, {f.farm, f.year}, 0);
        auto* manure = form.findChild<QComboBox*>("manureComboBox");
        QCOMPARE(manure->count(), 3); // empty entry and both fertilizers
        // Opening the popup narrows the list to two items, with the group 3 entry at index 1.
        manure->showPopup();
        QCOMPARE(manure->count(), 2);
        QCOMPARE(manure->itemText(1), QStringLiteral("Obornik bydlęcy"));
        manure->hidePopup();
    }
};

QTEST_MAIN(ParcelFormTest)
#include "ParcelFormTest.moc"
