#pragma once

namespace tessary {

// The software-update component. Ours keeps only the preference: packages update the
// application, and nothing is downloaded or run.
class Updater {
public:
    virtual ~Updater() = default;
    virtual void setAutomaticallyChecksForUpdates(bool check) { m_automaticallyChecks = check; }
    bool automaticallyChecksForUpdates() const { return m_automaticallyChecks; }

private:
    bool m_automaticallyChecks = false;
};

} // namespace tessary
