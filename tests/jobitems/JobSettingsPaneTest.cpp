/*
 * Drives the job settings pane through its controls and checks what reaches the stored job and
 * what the fields then show. Model state is prepared inside write(), makePane() shows a job, and
 * type(), choose() or click() acts as the user. Typed text is stored on a later turn of the main
 * queue, while popups and the checkbox store at once, so tests drain MainQueue before expecting a
 * typed value. m_commits tells how many commits an edit caused.
 */
#include "SettingsPaneTest.h"
#include "controls/CurrencyTextField.h"
#include "controls/PanelTextField.h"
#include "controls/RefusalMark.h"
#include "controls/TextButton.h"
#include "jobitems/JobSettingsViewController.h"
#include "model/Invoice.h"
#include <QComboBox>

namespace tessary::test {
namespace {

using Pane = JobSettingsViewController;

class JobSettingsPaneTest : public SettingsPaneTest {
protected:
    std::unique_ptr<Pane> makePane(const auto& object) { return showing<Pane>(object, &Pane::setJob); }
};

TEST_F(JobSettingsPaneTest, EachControlWritesItsPropertyOnceWithoutReloadingThePane)
{
    struct Row {
        const char* control;
        // True for text fields, which write a turn after the edit; false for popups and the
        // checkbox, which write before the call returns.
        bool deferred;
        std::function<void(Pane&)> edit;
        // Has to be false for a freshly added job, or the check before the drain would fail for
        // deferred rows and prove nothing for the others.
        std::function<bool(const Job&)> stored;
    };
    const Row rows[] = {
        {"nameTextField", true, [](Pane& p) { type(p.nameTextField(), " Website Redesign"); },
         [](const Job& j) { return j.title() == " Website Redesign" && j.lowercaseTitle() == " website redesign"; }},
        {"hourlyRateTextField", true, [](Pane& p) { type(p.hourlyRateTextField(), "85.5"); },
         [](const Job& j) { return j.hourlyRate().toStdString() == "85.5"; }},
        {"mileageTextField", true, [](Pane& p) { type(p.mileageTextField(), "0.58"); },
         [](const Job& j) { return j.mileageRate().toStdString() == "0.58"; }},
        {"mileageUnitPopup", false, [](Pane& p) { choose(p.mileageUnitPopup(), 1); },
         [](const Job& j) { return j.mileageUnit(); }},
        {"roundTimeCheckbox", false, [](Pane& p) { p.roundTimeCheckbox()->click(); },
         [](const Job& j) { return j.shouldRoundHours(); }},
        {"roundingPopup", false, [](Pane& p) { choose(p.roundingPopup(), 2); },
         [](const Job& j) { return j.roundMethod() == RoundMethod::nearest; }},
        {"roundingTextField", true, [](Pane& p) { type(p.roundingTextField(), "-15"); },
         [](const Job& j) { return j.roundMinutes() == -15; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        std::shared_ptr<Job> job;
        write([&] {
            job = addJob(*m_client);
            job->setTitle("Job");
            // The rounding popup and minutes field are enabled while rounding is on, so their rows
            // start with it on. The checkbox row has to start with it off, because its click
            // toggles the value.
            job->setShouldRoundHours(row.control == std::string_view("roundingPopup")
                                     || row.control == std::string_view("roundingTextField"));
        });
        auto pane = makePane(job);
        EXPECT_EQ(m_commits, 0) << "filling the controls writes nothing";
        Observer other(*job);
        // A field the row does not edit gets text the job does not hold. A reload would overwrite
        // it, so its survival shows that none took place.
        QLineEdit* sentinel = row.control == std::string_view("nameTextField") ? static_cast<QLineEdit*>(pane->mileageTextField())
                                                                            : pane->nameTextField();
        sentinel->setText("unchanged");

        row.edit(*pane);
        EXPECT_EQ(row.stored(*job), !row.deferred) << "written at once, or only on the next turn";
        MainQueue::drain();
        EXPECT_TRUE(row.stored(*job));
        EXPECT_EQ(m_commits, 1);
        EXPECT_EQ(other.changes, 1) << "other observers hear of the commit";
        EXPECT_EQ(sentinel->text(), "unchanged") << "the pane does not reload itself";
    }
}

// Amounts keep their typed digits and are rounded when billed. An exact half cent goes to the even
// digit: 10.135 bills as 10.14, but 10.125 as 10.12.
TEST_F(JobSettingsPaneTest, TypedAmountsAreStoredAsTypedAndUnreadableTextIsRefused)
{
    struct Case {
        const char* typed;
        std::optional<std::string> stored; // none: refused, the rate stays
        const char* billedHour;
    };
    const Case cases[] = {
        {"10.135", "10.135", "10.14"},
        {"10.125", "10.125", "10.12"},
        {"12abc", std::nullopt, nullptr},
        {"1e400", std::nullopt, nullptr},
        {"nan", std::nullopt, nullptr},
        {"12,50", std::nullopt, nullptr}, // a comma where English groups no digits
        {"", "0", "0"},
        {"1,250", "1250", "1250"},
    };
    // One hour, so the item's cost is the hourly rate itself, rounded to cents.
    write([&] { m_item->setDuration(3600); });
    auto pane = makePane(m_job);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Gives a refusal a known rate to fall back to. The drain lets the pane show it, and the
        // count is cleared afterwards so that this commit is not taken for the edit's.
        write([&] { m_job->setHourlyRate(7); });
        MainQueue::drain();
        m_commits = 0;
        type(pane->hourlyRateTextField(), c.typed);
        MainQueue::drain();
        const RefusalMark* mark = RefusalMark::of(pane->hourlyRateTextField());
        if (!c.stored) {
            EXPECT_EQ(m_commits, 0);
            EXPECT_EQ(m_job->hourlyRate().toStdString(), "7");
            EXPECT_EQ(pane->hourlyRateTextField()->text(), "$7.00") << "the stored rate is shown again";
            ASSERT_TRUE(mark) << "the refusal is shown on the field";
            EXPECT_TRUE(mark->reason().contains(QString::fromUtf8(c.typed))) << mark->reason().toStdString();
            EXPECT_EQ(pane->hourlyRateTextField()->toolTip(), mark->reason());
            continue;
        }
        // The pane is kept between cases, so the empty text comes right after four refusals and
        // must leave no mark behind.
        EXPECT_FALSE(mark) << "an edit that reads takes the mark away";
        EXPECT_EQ(m_job->hourlyRate().toStdString(), *c.stored);
        if (!*c.typed) {
            EXPECT_EQ(pane->hourlyRateTextField()->text(), "$0.00") << "an emptied field shows the 0 it stored";
        }
        EXPECT_EQ(m_item->cost(std::nullopt, std::nullopt).toStdString(), c.billedHour);
    }
}

TEST_F(JobSettingsPaneTest, UnreadableMinutesAreRefusedAndAnyWholeNumberIsStored)
{
    write([&] {
        m_job->setShouldRoundHours(true);
        m_job->setRoundMinutes(6);
    });
    auto pane = makePane(m_job);
    for (const char* typed : {"12abc", "1e400", "nan"}) {
        type(pane->roundingTextField(), typed);
        MainQueue::drain();
        EXPECT_EQ(m_job->roundMinutes(), 6) << typed;
        EXPECT_EQ(pane->roundingTextField()->text(), "6") << typed;
        const RefusalMark* mark = RefusalMark::of(pane->roundingTextField());
        ASSERT_TRUE(mark) << typed;
        EXPECT_TRUE(mark->reason().contains(QString::fromLatin1(typed))) << mark->reason().toStdString();
    }
    EXPECT_EQ(m_commits, 0);
    // The order matters: -30 comes between the two zeros, so the 0 from the empty text is a real
    // change and not left over from the first pair.
    for (auto [typed, minutes] : {std::pair{"0", 0}, std::pair{"-30", -30}, std::pair{"", 0}}) {
        type(pane->roundingTextField(), typed);
        MainQueue::drain();
        EXPECT_EQ(m_job->roundMinutes(), minutes) << typed;
        EXPECT_FALSE(RefusalMark::of(pane->roundingTextField())) << typed;
    }
    EXPECT_EQ(pane->roundingTextField()->text(), "0") << "an emptied field shows the 0 it stored";
}

// Both jobs have the same minutes, so the field's text does not change with the job. The mark has
// to go all the same, and within setJob(), as nothing is drained before the check.
TEST_F(JobSettingsPaneTest, AnotherJobShownTakesTheRefusalAwayAlsoWhereItsMinutesReadTheSame)
{
    std::shared_ptr<Job> other;
    write([&] {
        other = addJob(*m_client);
        for (const std::shared_ptr<Job>& job : {m_job, other})
            job->setShouldRoundHours(true);
    });
    auto pane = makePane(m_job);
    type(pane->roundingTextField(), "12abc");
    MainQueue::drain();
    ASSERT_TRUE(RefusalMark::of(pane->roundingTextField()));
    pane->setJob(other);
    EXPECT_FALSE(RefusalMark::of(pane->roundingTextField()));
}

TEST_F(JobSettingsPaneTest, LockAndRoundingDecideWhatIsEnabled)
{
    struct Case {
        bool locked;
        bool rounding;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "locked " << c.locked << ", rounding " << c.rounding);
        std::shared_ptr<Job> job;
        write([&] {
            job = addJob(*m_client);
            job->setLocked(c.locked);
            job->setShouldRoundHours(c.rounding);
        });
        auto pane = makePane(job);
        for (QWidget* control : std::initializer_list<QWidget*>{pane->nameTextField(), pane->hourlyRateTextField(),
                                                                pane->mileageTextField(), pane->mileageUnitPopup(),
                                                                pane->roundTimeCheckbox()})
            EXPECT_EQ(control->isEnabled(), !c.locked) << control->metaObject()->className();
        EXPECT_EQ(pane->roundingPopup()->isEnabled(), !c.locked && c.rounding);
        EXPECT_EQ(pane->roundingTextField()->isEnabled(), !c.locked && c.rounding);
        // Here the click turns rounding on. Nothing is drained, so the click itself has to enable
        // the two controls.
        if (!c.locked && !c.rounding) {
            pane->roundTimeCheckbox()->click();
            EXPECT_TRUE(pane->roundingPopup()->isEnabled()) << "turning rounding on enables its controls at once";
            EXPECT_TRUE(pane->roundingTextField()->isEnabled());
        }
    }
}

// The popup reads as 0 for the stored 9, yet filling it must not write that 0 back. The raw
// integer is read to see what is really stored.
TEST_F(JobSettingsPaneTest, UnknownRoundingMethodShowsUpAndIsKeptUntilChosen)
{
    write([&] { m_job->setRoundMethod(static_cast<RoundMethod>(9)); });
    auto pane = makePane(m_job);
    EXPECT_EQ(pane->roundingPopup()->currentData().toInt(), 0);
    EXPECT_EQ(m_job->getInt(SettingsObject::F::roundMethod_data), 9);
}

TEST_F(JobSettingsPaneTest, RenamesElsewhereReachThePaneAlsoForAJobWithoutClient)
{
    std::shared_ptr<Job> orphan;
    write([&] {
        orphan = std::make_shared<Job>();
        m_db->add(orphan);
    });
    for (const auto& job : {m_job, orphan}) {
        auto pane = makePane(job);
        EXPECT_EQ(pane->hourlyRateTextField()->client(), job->client());
        // Changed outside the pane, so this has to reach the name field through observation, a
        // turn later.
        write([&] { job->setTitle("Renamed in the sidebar"); });
        MainQueue::drain();
        EXPECT_EQ(pane->nameTextField()->text(), "Renamed in the sidebar");
    }
}

TEST_F(JobSettingsPaneTest, ABlankNameIsRefusedAndTheStoredNameShowsAgain)
{
    auto pane = makePane(m_job);
    expectBlankTitlesRefused(*m_job, pane->nameTextField());
}

TEST_F(JobSettingsPaneTest, DeferredWritesOfAReleasedPaneOrADeletedJobWriteNothing)
{
    auto released = makePane(m_job);
    type(released->nameTextField(), "Never stored");
    // Releases the pane while its title write is still queued; the write must do nothing when its
    // turn comes.
    released.reset();
    MainQueue::drain();
    EXPECT_NE(m_job->title(), "Never stored");

    auto pane = makePane(m_job);
    type(pane->nameTextField(), "Never stored either");
    // Here the job goes before the queued write runs. The pane lets go of it, so job() is null
    // afterwards.
    write([&] { m_job->deleteFromDatabase(*m_db); });
    MainQueue::drain();
    EXPECT_EQ(pane->job(), nullptr);
    EXPECT_EQ(pane->nameTextField()->text(), "Never stored either") << "the controls keep their last values";
    // Counts afresh for the two edits below, which write at once when a job is shown but have
    // nothing to write to here.
    m_commits = 0;
    pane->roundTimeCheckbox()->click();
    choose(pane->mileageUnitPopup(), 1);
    MainQueue::drain();
    EXPECT_EQ(m_commits, 0);
}

} // namespace
} // namespace tessary::test
