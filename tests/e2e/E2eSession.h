#pragma once
#include "platform/db/Database.h"
#include <QPoint>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace tessary::e2e {

// Polls until the condition holds or the deadline passes; true when it held.
bool waitUntil(const std::function<bool()>& condition, int milliseconds);

// How long a step may take to show its effect: generous, as a loaded machine runs the
// application and the X server slowly.
inline constexpr int kPatience = 30000;

// The template editor window's title.
inline const QString kTemplateEditorTitle = QStringLiteral("Invoice Template Editor");

// One virtual X server with fresh data, config and runtime folders, and the Tessary processes
// started on it. Everything it starts is killed by pid when the session ends.
class E2eSession {
public:
    // screen: the virtual screen's size in pixels.
    explicit E2eSession(QSize screen = QSize(1280, 800));
    ~E2eSession();
    E2eSession(const E2eSession&) = delete;
    E2eSession& operator=(const E2eSession&) = delete;

    bool isReady() const { return !m_display.isEmpty(); }
    QString error() const { return m_error; }
    const QString& dataFolder() const { return m_dataFolder; }
    QString databasePath() const { return m_dataFolder + QStringLiteral("/Tessary.sqlite"); }
    // The application's database file, opened through the model library while no copy runs
    // (version: the schema version to open it with, the build number unless given).
    db::OpenResult openDatabase(uint64_t version = buildNumber()) const;
    // Writes the database file before a launch, in one write, and closes it; false with the
    // reason in error when it cannot be opened.
    bool prepareDatabase(const std::function<void(db::Database&)>& fill, uint64_t version = buildNumber(),
                         QString* error = nullptr) const;
    static uint64_t buildNumber();
    // Stores the template the editor opens with at the next launch, as choosing it would.
    void selectTemplateForLaunch(const QString& templateID) const;

    // Starts the application; it is also the session's current one.
    QProcess& launch();
    // Starts another program on the session's display and folders, as launch() does.
    QProcess& launchProgram(const QString& program, const QStringList& arguments = {});
    QProcess& current() { return *m_apps.back(); }

    // The id of a visible top-level window titled exactly so, or empty.
    QString visibleWindow(const QString& title = QStringLiteral("Tessary")) const;
    bool waitForWindow(int milliseconds = kPatience, const QString& title = QStringLiteral("Tessary")) const;
    bool waitForNoWindow(int milliseconds = kPatience) const;
    // Moves the pointer onto the window and gives it the keyboard, then types the keys
    // (xdotool names, e.g. "ctrl+q").
    bool pressKeys(const QString& windowId, const QString& keys) const;
    // Runs xdotool for an input step. showsChange: then waits, as actAndSettle, until the screen
    // shows the step's effect; false for a step with nothing to see, which only goes in line
    // after the steps before it. True when xdotool ran and the effect showed in time.
    bool input(const QStringList& arguments, bool showsChange = true) const;
    // A click at the screen point (button 1 the left, 3 the right), waiting as input() does until
    // the screen shows it.
    bool clickAt(QPoint at, int button = 1) const;
    // Types the keys (xdotool names) 80 ms apart, waiting as input() does.
    bool typeKeys(const QStringList& names) const;
    // Runs xdotool; its output.
    QString xdotool(const QStringList& arguments, bool* ok = nullptr) const;

    // Ctrl+T in the main window once it shows; the template editor's window once that shows (and,
    // with untilStill, once the screen holds still), else empty.
    enum class Settling { none, untilStill };
    QString openTemplateEditor(Settling settling = Settling::none);

    // The whole screen through the grab program.
    QImage grabScreen() const;
    // Waits until two grabs in a row show the same screen, a blinking caret aside.
    bool waitForStillScreen(int milliseconds = kPatience) const;
    // Runs the input action, then waits until the screen shows its effect (it differs from
    // before the action) and holds still: the step after it then finds the focus, the pane or
    // the row it needs. False when the action failed or nothing changed in time.
    bool actAndSettle(const std::function<bool()>& action, int milliseconds = kPatience) const;
    // True when the window's area of the screen shows more than one colour.
    bool windowShowsContent(const QString& windowId) const;
    // Waits until it does: a window is mapped before it is painted.
    bool waitForContent(const QString& windowId, int milliseconds = kPatience) const;

    // What a failed wait should say about a process: its state, exit and output so far.
    static QString describe(QProcess& process);
    // Waits for the process to end; false (and the process killed) when it does not in time.
    static bool waitForExit(QProcess& process, int milliseconds = kPatience);
    // Quits the current application with its key and requires it to exit normally in time.
    bool quitWithKey();

private:
    std::unique_ptr<QTemporaryDir> m_rootHolder;
    QString m_root;
    QString m_dataFolder;
    QString m_configFolder;
    QString m_runtimeFolder;
    QString m_display;
    QString m_error;
    std::unique_ptr<QProcess> m_xvfb;
    std::vector<std::unique_ptr<QProcess>> m_apps;
};

// The ids of the visible windows whose title matches the pattern (any title by default; ".*"
// also finds untitled windows).
QStringList visibleWindows(const E2eSession& session, const QString& titlePattern = QStringLiteral("."));
// A visible window other than the given ones, once one is mapped; empty when none comes in time.
QString newWindow(const E2eSession& session, const QStringList& known, const QString& titlePattern = QStringLiteral("."));
// The window's frame on the screen, as xdotool reports it.
QRect windowArea(const E2eSession& session, const QString& windowId);
// The account button: the white tile at the strip's trailing end, found on the screen within the
// area that the strip's layout gives it; a null point when none shows.
QPoint accountButtonCentre(const E2eSession& session, const QRect& window);
// The account button once the screen holds still and shows it; a null point when it does not in time.
QPoint waitForAccountButton(const E2eSession& session, const QString& windowId);
// The account menu's panel: a visible window of the application as wide as the menu.
QString accountMenuWindow(const E2eSession& session);
// The top of the first row of the sidebar drawn in the selection's accent colour, -1 when none
// shows. The window gets the keyboard first: only an active window draws its selection in the
// accent colour.
int selectionTop(const E2eSession& session, const QString& windowId, const QRect& area);

// How many colours the screen shows within the area.
int colourCount(const QImage& screen, const QRect& area);

// The template editor's strip of tiles in a window: the built-in templates, a divider, then the
// user's templates.
struct TemplateStrip {
    QRect window;
    int builtIns = 0;
    // section 0 holds the built-ins, 1 the user's templates.
    QRect tileArea(int section, int item) const;
    QPoint tileCentre(int section, int item) const;
    // Waits until the tile shows a drawn page, not a blank tile.
    bool waitForPage(const E2eSession& session, int section, int item) const;
};

// A drag with the left button: pressed at from, moved to `to` in small steps with short pauses
// (Qt starts a drag only once the pointer has passed the start distance, and drops only where a
// move event reached the target), then released there unless release is false. heldKey (an
// xdotool name such as "ctrl") is held from the press to the release.
bool dragPointer(const E2eSession& session, QPoint from, QPoint to, bool release = true, const QString& heldKey = {});
// Ends a drag left held by dragPointer.
bool releasePointer(const E2eSession& session, const QString& heldKey = {});
// Saves a screenshot for a look, in TESSARY_E2E_SHOTS when set, else in the temporary folder; its path.
QString keepScreenshot(const QImage& shot, const QString& name);

} // namespace tessary::e2e
