#pragma once
#include <QDBusVariant>
#include <QObject>
#include <QPalette>
#include <cstdint>

namespace tessary {

// The application's light or dark look. The preference "appearancePreference" picks it: 0 follows
// the desktop, 1 is light, 2 is dark. Views ask isDark() and repaint on changed().
class Appearance : public QObject {
    Q_OBJECT
public:
    static Appearance& shared();

    // Window background darker than mid-grey.
    bool isDark() const;
    static bool isDark(const QPalette& palette);

    // Our own palettes; panes that are always dark use darkPalette().
    static QPalette lightPalette();
    static QPalette darkPalette();

    int64_t preference() const { return m_preference; }
    // Installs our Fusion-based style with the palette the preference asks for; unknown values follow
    // the desktop, as 0 does.
    void setPreference(int64_t preference);

    // What the desktop asks for while the preference is 0 (the settings portal's colour scheme).
    bool desktopPrefersDark() const { return m_desktopPrefersDark; }
    void setDesktopPrefersDark(bool dark);

signals:
    void changed();

private slots:
    // The desktop's settings portal announces a change.
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Appearance();
    void apply();
    void queryDesktopScheme();

    int64_t m_preference = 0;
    bool m_desktopPrefersDark = false;
    bool m_wasDark = false;
    bool m_applying = false;
};

} // namespace tessary
