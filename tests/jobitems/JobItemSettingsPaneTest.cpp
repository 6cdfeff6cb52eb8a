/*
 * Tests the settings pane of a job item in both directions: edits in its controls must reach the
 * stored item, and stored values must show in its controls. A test prepares the item inside
 * write(), builds the pane with makePane(), edits a control, then reads the item back or counts
 * commits. Text fields write on the next turn of the main queue, while check boxes, the type popup
 * and the note write at once, so a text edit is followed by MainQueue::drain() before its result
 * is read. Refused input, locks, and missing or deleted items are covered as well.
 */
#include "SettingsPaneTest.h"
#include "controls/CurrencyTextField.h"
#include "controls/PanelTextField.h"
#include "controls/RefusalMark.h"
#include "controls/TextButton.h"
#include "jobitems/JobItemSettingsViewController.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace tessary::test {
namespace {

using Pane = JobItemSettingsViewController;

class JobItemSettingsPaneTest : public SettingsPaneTest {
protected:
    // The object may be a null pointer, which builds a pane without an item.
    std::unique_ptr<Pane> makePane(const auto& object) { return showing<Pane>(object, &Pane::setJobItem); }
};

TEST_F(JobItemSettingsPaneTest, EachControlWritesItsPropertyOnceWithoutReloadingThePane)
{
    // One control with its edit and the check of the stored result. A control marked deferred
    // writes on the next queue turn, and prepare, where given, brings the item into the state the
    // control needs before the pane is built.
    struct Row {
        const char* control;
        bool deferred;
        std::function<void(JobItem&)> prepare; // inside a write
        std::function<void(Pane&)> edit;
        std::function<bool(const JobItem&)> stored;
    };
    // Turning a custom rate on copies the job's rate, so those two check boxes expect 80 and 0.7
    // from the setup below. Other rows pin down what is stored as typed: a negative quantity is
    // kept, the unit name keeps its outer spaces, and a title also updates its lowercase copy.
    const Row rows[] = {
        {"itemTypePopup", false, {}, [](Pane& p) { choose(p.itemTypePopup(), 3); },
         [](const JobItem& i) { return i.taskType() == JobItemTaskType::quantity; }},
        {"customHourlyRateCheckbox", false, {}, [](Pane& p) { p.customHourlyRateCheckbox()->click(); },
         [](const JobItem& i) { return i.usesCustomHourlyRate() && i.hourlyRate().toStdString() == "80"; }},
        {"customHourlyRateTextField", true, [](JobItem& i) { i.setUsesCustomHourlyRate(true); },
         [](Pane& p) { type(p.customHourlyRateTextField(), "12.5"); },
         [](const JobItem& i) { return i.hourlyRate().toStdString() == "12.5"; }},
        {"fixedCostTextField", true, [](JobItem& i) { i.setTaskType(JobItemTaskType::fixedCost); },
         [](Pane& p) { type(p.fixedCostTextField(), "30"); },
         [](const JobItem& i) { return i.fixedCost().toStdString() == "30"; }},
        {"quantityCostTextField", true, [](JobItem& i) { i.setTaskType(JobItemTaskType::quantity); },
         [](Pane& p) { type(p.quantityCostTextField(), "4.25"); },
         [](const JobItem& i) { return i.costPerUnit().toStdString() == "4.25"; }},
        {"quantityQtyTextField", true, [](JobItem& i) { i.setTaskType(JobItemTaskType::quantity); },
         [](Pane& p) { type(p.quantityQtyTextField(), "-2.5"); }, [](const JobItem& i) { return i.quantity() == -2.5; }},
        {"quantityUnitNameTextField", true, [](JobItem& i) { i.setTaskType(JobItemTaskType::quantity); },
         [](Pane& p) { type(p.quantityUnitNameTextField(), " boxes "); },
         [](const JobItem& i) { return i.unitName() == " boxes "; }},
        {"mileageDistanceTextField", true, [](JobItem& i) { i.setTaskType(JobItemTaskType::mileage); },
         [](Pane& p) { type(p.mileageDistanceTextField(), "42"); },
         [](const JobItem& i) { return i.mileageDistance() == 42; }},
        {"mileageCustomRateCheckbox", false, {}, [](Pane& p) { p.mileageCustomRateCheckbox()->click(); },
         [](const JobItem& i) { return i.usesCustomMileageRate() && i.mileageRate().toStdString() == "0.7"; }},
        {"mileageCustomRateTextField", true, [](JobItem& i) { i.setUsesCustomMileageRate(true); },
         [](Pane& p) { type(p.mileageCustomRateTextField(), "0.55"); },
         [](const JobItem& i) { return i.mileageRate().toStdString() == "0.55"; }},
        {"descriptionTextField", true, {}, [](Pane& p) { type(p.descriptionTextField(), "Design Review"); },
         [](const JobItem& i) { return i.title() == "Design Review" && i.lowercaseTitle() == "design review"; }},
        {"noteTextView", false, {}, [](Pane& p) { QTest::keyClicks(p.noteTextView(), "x"); },
         [](const JobItem& i) { return i.note() == "x"; }},
        {"taxableCheckbox", false, [](JobItem& i) { i.setTaxable(false); }, [](Pane& p) { p.taxableCheckbox()->click(); },
         [](const JobItem& i) { return i.taxable(); }},
        {"includedCheckbox", false, [](JobItem& i) { i.setIncluded(true); }, [](Pane& p) { p.includedCheckbox()->click(); },
         [](const JobItem& i) { return !i.included(); }},
        {"lockedCheckbox", false, {}, [](Pane& p) { p.lockedCheckbox()->click(); },
         [](const JobItem& i) { return i.locked(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        std::shared_ptr<JobItem> item;
        // Each row gets a new item, so no value stored by an earlier row can satisfy a later
        // check.
        write([&] {
            m_job->setHourlyRate(80);
            m_job->setMileageRate(dec("0.7"));
            item = addItem(*m_job->firstSection(*m_db));
            if (row.prepare)
                row.prepare(*item);
        });
        auto pane = makePane(item);
        EXPECT_EQ(m_commits, 0) << "filling the controls writes nothing";
        // Stands for another view of the same item, which must hear of the write even though the
        // pane that made it does not reload.
        Observer other(*item);
        // Settles what the setup queued, so that the one change counted below comes from the edit.
        MainQueue::drain();
        // A reload would put the job's distance unit back here.
        pane->mileageUnitsLabel()->setText("unchanged");

        row.edit(*pane);
        // Checks both ways: a control that writes at once must have stored its value by now, and a
        // deferred one must not have.
        EXPECT_EQ(row.stored(*item), !row.deferred) << "written at once, or only on the next turn";
        MainQueue::drain();
        EXPECT_TRUE(row.stored(*item));
        // Still one commit after the drain, so the write did not set off a second one.
        EXPECT_EQ(m_commits, 1);
        EXPECT_EQ(other.changes, 1) << "other observers hear of the commit";
        // The custom-rate check boxes refill the pane after their write, by design.
        const bool refills = std::string_view(row.control).starts_with("custom") || std::string_view(row.control).starts_with("mileageCustom");
        // The name test matches four rows, the two custom-rate check boxes and their two text
        // fields. The fields are deferred and do not refill the pane, so just the two check boxes
        // skip this check.
        if (!refills || row.deferred) {
            EXPECT_EQ(pane->mileageUnitsLabel()->text(), "unchanged") << "the pane does not reload itself";
        }
    }
}

TEST_F(JobItemSettingsPaneTest, ShowsTheItemsValuesInItsControls)
{
    write([&] {
        m_job->setMileageUnit(false);
        m_item->setTitle("Site Visit");
        m_item->setNote("Bring the plans");
        m_item->setTaxable(true);
        m_item->setIncluded(false);
        m_item->setTaskType(JobItemTaskType::mileage);
        m_item->setMileageDistance(12.5);
        m_item->setUsesCustomMileageRate(true);
        m_item->setMileageRate(dec("0.45"));
        // Stored but not in use, as the item has no custom hourly rate: the field must show the
        // job's $0.00 and not this 99.
        m_item->setHourlyRate(dec("99"));
    });
    auto pane = makePane(m_item);
    EXPECT_EQ(pane->descriptionTextField()->text(), "Site Visit");
    EXPECT_EQ(pane->noteTextView()->toPlainText(), "Bring the plans");
    EXPECT_TRUE(pane->taxableCheckbox()->isChecked());
    EXPECT_FALSE(pane->includedCheckbox()->isChecked());
    // The popup carries the type's stored number as its data; 4 is mileage here.
    EXPECT_EQ(pane->itemTypePopup()->currentData().toInt(), 4);
    // isVisibleTo() asks whether the stack would show if the pane did, so the answer does not
    // depend on the pane being on screen.
    EXPECT_TRUE(pane->mileageStackView()->isVisibleTo(pane.get()));
    EXPECT_FALSE(pane->timedStackView()->isVisibleTo(pane.get()));
    EXPECT_EQ(pane->mileageDistanceTextField()->text(), "12.5");
    EXPECT_EQ(pane->mileageUnitsLabel()->text(), "mi");
    EXPECT_EQ(pane->mileageCustomRateTextField()->text(), "$0.45");
    EXPECT_TRUE(pane->mileageCustomRateTextField()->isEnabled());
    // Without a custom hourly rate the disabled field shows the job's.
    EXPECT_EQ(pane->customHourlyRateTextField()->text(), "$0.00");
    EXPECT_FALSE(pane->customHourlyRateTextField()->isEnabled());
}

TEST_F(JobItemSettingsPaneTest, NegativeFixedCostStoresItsSizeAndSwitchesBetweenCostAndDeduction)
{
    struct Case {
        const char* typed;
        JobItemTaskType expected;
    };
    write([&] {
        m_item->setTaskType(JobItemTaskType::fixedCost);
        m_item->setFixedCost(5);
    });
    auto pane = makePane(m_item);
    // The cases run on the same pane, so their order matters. The first "-25" turns the cost into
    // a deduction, the second turns the deduction back into a cost, and a plain "25" leaves the
    // type alone. The stored amount is 25 each time, with the sign kept in the type.
    for (const Case c : {Case{"-25", JobItemTaskType::fixedDeduction}, Case{"-25", JobItemTaskType::fixedCost},
                         Case{"25", JobItemTaskType::fixedCost}}) {
        type(pane->fixedCostTextField(), c.typed);
        MainQueue::drain();
        EXPECT_EQ(m_item->fixedCost().toStdString(), "25") << c.typed;
        EXPECT_EQ(m_item->taskType(), c.expected) << c.typed;
        // The popup has to follow the type although the edit was made in the cost field.
        EXPECT_EQ(pane->itemTypePopup()->currentData().toInt(), static_cast<int>(c.expected)) << c.typed;
        EXPECT_EQ(pane->fixedCostTextField()->text(), "$25.00") << c.typed;
    }
}

TEST_F(JobItemSettingsPaneTest, CustomRatesStartFromTheJobsAndKeepTheOwnRateWhenTurnedOff)
{
    write([&] {
        m_job->setHourlyRate(80);
        // An own rate set earlier, there to show that turning the custom rate on overwrites it.
        m_item->setHourlyRate(dec("12"));
    });
    auto pane = makePane(m_item);
    pane->customHourlyRateCheckbox()->click();
    EXPECT_EQ(m_item->hourlyRate().toStdString(), "80") << "the job's rate replaces one typed before";
    EXPECT_TRUE(pane->customHourlyRateTextField()->isEnabled());
    type(pane->customHourlyRateTextField(), "95");
    MainQueue::drain();
    // Turning it off clears just the flag. The item keeps its 95, while the disabled field goes
    // back to showing the job's 80.
    pane->customHourlyRateCheckbox()->click();
    EXPECT_FALSE(m_item->usesCustomHourlyRate());
    EXPECT_EQ(m_item->hourlyRate().toStdString(), "95");
    EXPECT_EQ(pane->customHourlyRateTextField()->text(), "$80.00");
    EXPECT_FALSE(pane->customHourlyRateTextField()->isEnabled());
}

TEST_F(JobItemSettingsPaneTest, ItemWithoutAJobHasEmptyRatesKilometresAndStartsCustomRatesAtZero)
{
    std::shared_ptr<JobItem> loose;
    write([&] {
        // The section is never added to a job, so an item created in it has no job to take rates
        // or a unit from.
        auto section = std::make_shared<JobItemSection>();
        m_db->add(section);
        loose = JobItem::create(*section, *m_db, 0);
        // Set to something other than zero, so that the zeros at the end show that the check boxes
        // wrote them.
        loose->setHourlyRate(7);
        loose->setMileageRate(7);
    });
    auto pane = makePane(loose);
    // Blank rather than "$0.00", which is what an item shows when its job has a rate of zero.
    EXPECT_EQ(pane->customHourlyRateTextField()->text(), "");
    EXPECT_EQ(pane->mileageCustomRateTextField()->text(), "");
    EXPECT_EQ(pane->mileageUnitsLabel()->text(), "km");
    pane->customHourlyRateCheckbox()->click();
    pane->mileageCustomRateCheckbox()->click();
    EXPECT_TRUE(loose->hourlyRate().isZero());
    EXPECT_TRUE(loose->mileageRate().isZero());
}

TEST_F(JobItemSettingsPaneTest, UnknownStoredTypeShowsTimedUntilATypeIsChosen)
{
    // A number without a known type: taskType() gives no value for it, and the popup falls back to
    // entry 0 with the timed controls.
    write([&] { m_item->setTaskType(static_cast<JobItemTaskType>(7)); });
    auto pane = makePane(m_item);
    EXPECT_EQ(pane->itemTypePopup()->currentData().toInt(), 0);
    EXPECT_TRUE(pane->timedStackView()->isVisibleTo(pane.get()));
    // Filling the popup must not write its fallback into the item, or opening the pane would
    // change stored data.
    EXPECT_FALSE(m_item->taskType().has_value()) << "showing it changes nothing";
    choose(pane->itemTypePopup(), 2);
    EXPECT_EQ(m_item->taskType(), JobItemTaskType::fixedCost);
    EXPECT_TRUE(pane->fixedCostStackView()->isVisibleTo(pane.get()));
}

TEST_F(JobItemSettingsPaneTest, LocksAndMissingItemsDisableTheListedControls)
{
    write([&] { m_item->setLocked(true); });
    auto locked = makePane(m_item);
    auto none = makePane(std::shared_ptr<JobItem>());
    // The lock's own check box and the note are left out because they behave differently: the
    // first stays enabled so that the item can be unlocked, and the note becomes read-only instead
    // of disabled.
    const std::vector<QWidget*> thirteen = {
        locked->itemTypePopup(), locked->customHourlyRateCheckbox(), locked->customHourlyRateTextField(),
        locked->fixedCostTextField(), locked->quantityCostTextField(), locked->quantityQtyTextField(),
        locked->quantityUnitNameTextField(), locked->mileageDistanceTextField(), locked->mileageCustomRateCheckbox(),
        locked->mileageCustomRateTextField(), locked->descriptionTextField(), locked->taxableCheckbox(),
        locked->includedCheckbox()};
    for (QWidget* control : thirteen)
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_TRUE(locked->lockedCheckbox()->isEnabled());
    EXPECT_TRUE(locked->noteTextView()->isReadOnly());
    // Unlocking here leaves the others as they are until a new pane is built.
    locked->lockedCheckbox()->click();
    // The unlock itself is stored, although this pane's controls were set up for a locked item and
    // stay disabled.
    EXPECT_FALSE(m_item->locked());
    EXPECT_FALSE(locked->descriptionTextField()->isEnabled());

    // With no item there is nothing to unlock, so here the lock's check box is disabled too.
    EXPECT_FALSE(none->lockedCheckbox()->isEnabled());
    EXPECT_FALSE(none->itemTypePopup()->isEnabled());
    EXPECT_TRUE(none->noteTextView()->isReadOnly());
}

TEST_F(JobItemSettingsPaneTest, EveryNoteKeystrokeWritesTheWholeNote)
{
    auto pane = makePane(m_item);
    QTest::keyClicks(pane->noteTextView(), "abc");
    // Read before the drain, since the note is written with each key and not on the next turn.
    EXPECT_EQ(m_item->note(), "abc");
    MainQueue::drain();
    // One commit for each of the three letters, and the drain adds none.
    EXPECT_EQ(m_commits, 3);
}

TEST_F(JobItemSettingsPaneTest, ChangesMadeElsewhereReachThePane)
{
    auto pane = makePane(m_item);
    // The write goes to the item directly, past the pane, which learns of it through its
    // observation once the queue is drained.
    write([&] { m_item->setTitle("Renamed in the outline"); });
    MainQueue::drain();
    EXPECT_EQ(pane->descriptionTextField()->text(), "Renamed in the outline");
}

TEST_F(JobItemSettingsPaneTest, QuantitiesAndDistancesNoAmountCanHoldAreRefusedLikeUnreadableText)
{
    write([&] {
        m_item->setTaskType(JobItemTaskType::quantity);
        m_item->setCostPerUnit(Decimal::fromDouble(12.5));
        m_item->setQuantity(3);
        m_item->setMileageDistance(40);
    });
    auto pane = makePane(m_item);
    // These fail for different reasons: "abc" is no number, "1e400" is beyond the range of a
    // double, and "1e300" and "-1e200" fit a double but not the decimal amount that a cost is
    // computed in.
    for (const char* typed : {"abc", "1e400", "1e300", "-1e200"}) {
        SCOPED_TRACE(typed);
        // The distance field belongs to another task type than the item has, yet the same rule
        // holds for it.
        for (QLineEdit* field : {pane->quantityQtyTextField(), pane->mileageDistanceTextField()}) {
            type(field, typed);
            MainQueue::drain();
            const RefusalMark* mark = RefusalMark::of(field);
            ASSERT_TRUE(mark) << "the refusal is shown on the field";
            // The reason quotes the typed text, because the field itself has gone back to the
            // stored value.
            EXPECT_TRUE(mark->reason().contains(QString::fromLatin1(typed))) << mark->reason().toStdString();
        }
        EXPECT_EQ(m_item->quantity(), 3);
        EXPECT_EQ(m_item->mileageDistance(), 40);
        EXPECT_EQ(pane->quantityQtyTextField()->text(), "3") << "the stored quantity is shown again";
        // 3 times 12.5, so the refused input has not reached the cost.
        EXPECT_EQ(m_item->cost(std::nullopt, std::nullopt).toStdString(), "37.5");
    }
    type(pane->quantityQtyTextField(), "1e100");
    MainQueue::drain();
    EXPECT_EQ(m_item->quantity(), 1e100) << "a large number that an amount holds is stored";
    // The cost multiplies the quantity by 12.5, and that product must still be a number.
    EXPECT_FALSE(m_item->cost(std::nullopt, std::nullopt).isNaN());
}

TEST_F(JobItemSettingsPaneTest, ABlankTitleIsRefusedAndTheStoredTitleShowsAgain)
{
    auto pane = makePane(m_item);
    expectBlankTitlesRefused(*m_item, pane->descriptionTextField());
}

TEST_F(JobItemSettingsPaneTest, DeletedItemDisablesEverythingAndLaterEditsWriteNothing)
{
    auto pane = makePane(m_item);
    // Leaves a write waiting in the queue; the item is then deleted before the drain, so the write
    // finds no item to change.
    type(pane->descriptionTextField(), "Too late");
    write([&] { m_item->deleteFromDatabase(*m_db); });
    MainQueue::drain();
    // The pane lets go of the deleted item by itself, without another call to setJobItem().
    EXPECT_EQ(pane->jobItem(), nullptr);
    EXPECT_FALSE(pane->lockedCheckbox()->isEnabled());
    EXPECT_TRUE(pane->noteTextView()->isReadOnly());
    // The deletion is a commit of its own, so the count starts again before the late edit.
    m_commits = 0;
    pane->taxableCheckbox()->click();
    MainQueue::drain();
    EXPECT_EQ(m_commits, 0);
}

} // namespace
} // namespace tessary::test
