#pragma once
#include <QAbstractListModel>
#include <memory>
#include <vector>

namespace tessary {

class Account;
class Profile;

// The rows of the account menu: the current profile, the client-group switch, "Profile Settings",
// the "ALL PROFILES" header, every profile by name and "Create New Profile". A snapshot taken at
// each reload; the rows change only there.
class AccountMenuModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class RowKind { CurrentProfile, ClientGroup, ProfileSettings, SectionHeader, Profile, CreateProfile };
    enum Role {
        KindRole = Qt::UserRole + 1,
        ProfileIDRole,
        // The row's profile is the account's selected one (its checkmark shows).
        CheckedRole,
        // The row tints itself under the pointer.
        HighlightsRole
    };

    static constexpr int rowHeight = 42;
    static constexpr int settingsRowHeight = 30;

    explicit AccountMenuModel(QObject* parent = nullptr);
    ~AccountMenuModel() override;

    // The selected profile first, then every live profile of the account by name; none of them
    // for a missing account.
    void reload(const std::shared_ptr<Account>& account);

    RowKind kind(int row) const;
    // The row's profile as taken at the reload; may have been deleted since.
    std::shared_ptr<Profile> profile(int row) const;
    const std::vector<std::shared_ptr<Profile>>& profiles() const { return m_profiles; }
    static int heightOfRow(int row);
    int totalHeight() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::shared_ptr<Profile>> m_profiles;
    std::shared_ptr<Profile> m_selected;
};

} // namespace tessary
