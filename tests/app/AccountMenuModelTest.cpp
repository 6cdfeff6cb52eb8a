#include "app/AccountMenuModel.h"
#include "model/InterfaceState.h"
#include "model/Profile.h"
#include "model/support/AccountModelTest.h"
#include <QAbstractItemModelTester>

namespace tessary::test {
namespace {

using Kind = AccountMenuModel::RowKind;

class AccountMenuModelTest : public AccountModelTest {
protected:
    std::shared_ptr<Profile> addProfile(const QString& name)
    {
        std::shared_ptr<Profile> profile;
        write([&] {
            profile = std::make_shared<Profile>();
            m_db->add(profile);
            profile->setName(name);
            profile->setAccount(m_account);
            m_account->profiles().append(profile);
        });
        return profile;
    }

    struct Row {
        Kind kind;
        QString text;
        bool checked;
        bool highlights;
        int height;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows(const AccountMenuModel& model)
    {
        std::vector<Row> result;
        for (int row = 0; row < model.rowCount(); ++row) {
            const auto index = model.index(row);
            result.push_back({model.kind(row), index.data().toString(),
                              index.data(AccountMenuModel::CheckedRole).toBool(),
                              index.data(AccountMenuModel::HighlightsRole).toBool(),
                              index.data(Qt::SizeHintRole).toSize().height()});
        }
        return result;
    }

    AccountMenuModel m_model;
    QAbstractItemModelTester m_tester{&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(AccountMenuModelTest, CurrentProfileOnTopThenEveryProfileByName)
{
    addProfile(QStringLiteral("Work"));
    const auto home = addProfile(QStringLiteral("Home"));
    const auto work = m_account->profiles().at(0);
    InterfaceState::setSelectedProfileID(*m_account, work->id());
    m_model.reload(m_account);

    const std::vector<Row> expected{
        {Kind::CurrentProfile, "Work", false, false, 42},
        {Kind::ClientGroup, "", false, false, 42},
        {Kind::ProfileSettings, "Profile Settings", false, true, 30},
        {Kind::SectionHeader, "ALL PROFILES", false, false, 42},
        {Kind::Profile, "Home", false, true, 42},
        {Kind::Profile, "Work", true, true, 42},
        {Kind::CreateProfile, "Create New Profile", false, true, 42},
    };
    EXPECT_EQ(rows(m_model), expected);
    EXPECT_EQ(m_model.profile(4), home);
    EXPECT_EQ(m_model.profile(1), work);
    EXPECT_EQ(m_model.totalHeight(), 6 * 42 + 30);
}

TEST_F(AccountMenuModelTest, NoAccountGivesTheFourFixedRowsWithoutCreateRow)
{
    addProfile(QStringLiteral("Work"));
    m_model.reload(m_account);
    m_model.reload(nullptr);
    ASSERT_EQ(m_model.rowCount(), 4);
    EXPECT_EQ(m_model.kind(3), Kind::SectionHeader);
    EXPECT_EQ(m_model.profile(0), nullptr);
    EXPECT_EQ(m_model.index(0).data().toString(), QString());
}

TEST_F(AccountMenuModelTest, AProfileDeletedAfterTheReloadShowsAnEmptyRow)
{
    const auto work = addProfile(QStringLiteral("Work"));
    addProfile(QStringLiteral("Home"));
    m_model.reload(m_account);
    write([&] { m_db->remove(work); });
    // The rows stay as taken; the deleted profile's rows go blank until the next showing.
    ASSERT_EQ(m_model.rowCount(), 7);
    EXPECT_EQ(m_model.index(0).data().toString(), QString());
    EXPECT_EQ(m_model.index(5).data().toString(), QString());
    EXPECT_EQ(m_model.index(4).data().toString(), QStringLiteral("Home"));
}

} // namespace
} // namespace tessary::test
