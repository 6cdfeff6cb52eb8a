#include "app/AccountMenuModel.h"
#include "app/AppKeys.h"
#include "app/ProfileNameOrder.h"
#include "model/Account.h"
#include "model/Profile.h"
#include <QSize>

namespace tessary {

AccountMenuModel::AccountMenuModel(QObject* parent) : QAbstractListModel(parent) {}

AccountMenuModel::~AccountMenuModel() = default;

void AccountMenuModel::reload(const std::shared_ptr<Account>& account)
{
    beginResetModel();
    m_profiles.clear();
    m_selected = nullptr;
    if (BaseObject::isAlive(account)) {
        m_selected = aliveOrNone(account->selectedProfile());
        if (m_selected)
            m_profiles.push_back(m_selected);
        for (const auto& profile : profilesSortedByName(account->profiles()))
            if (BaseObject::isAlive(profile))
                m_profiles.push_back(profile);
    }
    endResetModel();
}

AccountMenuModel::RowKind AccountMenuModel::kind(int row) const
{
    // The first four rows are fixed, so an empty menu has no create row.
    switch (row) {
    case 0: return RowKind::CurrentProfile;
    case 1: return RowKind::ClientGroup;
    case 2: return RowKind::ProfileSettings;
    case 3: return RowKind::SectionHeader;
    default: break;
    }
    return row == rowCount() - 1 ? RowKind::CreateProfile : RowKind::Profile;
}

std::shared_ptr<Profile> AccountMenuModel::profile(int row) const
{
    size_t index = 0;
    switch (kind(row)) {
    case RowKind::CurrentProfile:
    case RowKind::ClientGroup: index = 0; break;
    case RowKind::Profile: index = static_cast<size_t>(row - 3); break;
    default: return nullptr;
    }
    return index < m_profiles.size() ? m_profiles[index] : nullptr;
}

int AccountMenuModel::heightOfRow(int row)
{
    return row == 2 ? settingsRowHeight : rowHeight;
}

int AccountMenuModel::totalHeight() const
{
    int total = 0;
    for (int row = 0; row < rowCount(); ++row)
        total += heightOfRow(row);
    return total;
}

int AccountMenuModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_profiles.size()) + 4;
}

QVariant AccountMenuModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const RowKind rowKind = kind(row);
    const auto rowProfile = aliveOrNone(profile(row));
    switch (role) {
    case Qt::DisplayRole:
        switch (rowKind) {
        case RowKind::ProfileSettings: return AppKeys::profileSettings;
        case RowKind::SectionHeader: return AppKeys::allProfiles;
        case RowKind::CreateProfile: return AppKeys::createNewProfile;
        case RowKind::CurrentProfile:
        case RowKind::Profile: return rowProfile ? rowProfile->name() : QString();
        case RowKind::ClientGroup: return {};
        }
        return {};
    case Qt::SizeHintRole: return QSize(-1, heightOfRow(row));
    case KindRole: return static_cast<int>(rowKind);
    case ProfileIDRole: return rowProfile ? rowProfile->id() : QString();
    case CheckedRole: return rowKind == RowKind::Profile && rowProfile && rowProfile == m_selected;
    case HighlightsRole:
        // The client-group row is no highlighting cell at all.
        return rowKind != RowKind::CurrentProfile && rowKind != RowKind::SectionHeader
            && rowKind != RowKind::ClientGroup;
    default: return {};
    }
}

} // namespace tessary
