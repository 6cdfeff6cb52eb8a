#pragma once
#include <QWidget>
#include <memory>

class QButtonGroup;

namespace tessary {

class Profile;

// The account-menu row that switches the current profile's sidebar between its active and its
// archived clients.
class AccountMenuClientGroupCell : public QWidget {
    Q_OBJECT
public:
    explicit AccountMenuClientGroupCell(QWidget* parent = nullptr);

    // Segment 0 the active clients, 1 the archived ones.
    QButtonGroup* clientGroupControl() const { return m_clientGroupControl; }
    int selectedSegment() const;

    std::shared_ptr<Profile> profile() const { return m_profile; }
    void setProfile(std::shared_ptr<Profile> profile) { m_profile = std::move(profile); }
    // Shows the profile's stored group.
    void updateSelectedSegment();
    void clientGroupAction(int segment);

private:
    QButtonGroup* m_clientGroupControl;
    std::shared_ptr<Profile> m_profile;
};

} // namespace tessary
